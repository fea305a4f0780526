// VexloSoft — View > Trends: a room's samples over weeks and months at one size, for every
// location or one, against the alert and action levels in force at each sample's time; the
// excursions ringed, the levels' changes marked; the adverse-trend flags and excursions listed
// with their acknowledgements. Hovering names a sample, a click opens its download at its record,
// the wheel and drags zoom and pan. The room's trend report is printed or saved as PDF from here,
// and the Rooms and Levels dialogs open from here.
#pragma once

#include <QPrinter>
#include <QThread>
#include <QWidget>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "access/UserRoles.h"
#include "trend/PlanCheck.h"
#include "trend/RoomTrend.h"

class CArchiveSession;
class CChartCanvas;
class CPlanPane;
class QTabWidget;
struct CTrendReading;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
struct CChartHit;

class CTrendsPane : public QWidget {
    Q_OBJECT
public:
    explicit CTrendsPane(QWidget* pParent = nullptr);
    ~CTrendsPane() override;

    const CRoomTrend& Trend() const { return m_trend; }
    // A room's trend is being read on a worker (Cancel stops it); the pane takes input meanwhile.
    bool IsLoading() const { return m_pStop != nullptr; }
    // The trend report is being made and saved as PDF on a worker (Cancel keeps the earlier file).
    bool IsSaving() const { return m_pSaveStop != nullptr; }
    CChartCanvas* Chart() const { return m_pChart; }
    CPlanPane* Plan() const { return m_pPlan; }
    // "Samples: 412 ... 1 flag open", or why nothing is shown.
    // (While a trend is read: what the reading has come to.)
    QString StatusText() const;

public slots:
    // Where the rooms are kept (the archive that keeps the downloads).
    // The window's archive session (null: none), whose log-in the pane and its dialogs use.
    void SetArchiveSession(std::shared_ptr<CArchiveSession> pArchive);
    // The rooms and the chosen room's trend read again, on a worker; the pane shows what it read
    // once it is read.
    void Reload();
    // The reading under way passed over: the pane shows why nothing is shown.
    void CancelLoading();
    void ShowRoom(const QString& strRoom);
    // The selected flag or excursion acknowledged, with a comment asked for.
    void AcknowledgeSelected();
    void OpenRooms();
    void OpenLevels();
    void OpenPlan();
    // The room's trend report: previewed and printed, or saved as a PDF document.
    void PrintReport();
    void SaveReportPdf();

signals:
    // A sample was clicked: record nSlot (from 0) of archived download nDownloadId is to be
    // shown.
    void archivedRecordChosen(qint64 nDownloadId, int nSlot);

private:
    struct CLoaded;
    // On a worker: the rooms, and the trend of strChosen (or of the first room, when it is
    // none).
    static void ReadTrend(CArchiveSession& session, const std::string& strChosen, double tSince,
                          double tUntil, double tNow, const CTrendReading& reading,
                          CLoaded& loaded);
    // The trend as the worker read it, shown.
    void ShowLoaded(const CLoaded& loaded);
    // Nothing shown, and why.
    void ShowNothing(const QString& strWhy);
    // Cancel shown, and what may not run meanwhile greyed, while a trend is read or a report
    // saved.
    void ShowBusy();
    // Where the user's role may not do this, the user told so (strNothing, then why) and true,
    // before a dialog opens or a file is written.
    bool RefusedUpFront(CAction action, const QString& strNothing);
    // The PDF worker's end, on the GUI thread: logged, or the failure told.
    void SavedReportPdf(const std::shared_ptr<std::atomic<bool>>& pStop, bool bWritten,
                        const std::string& strError, const QString& strPath);
    void ShowChart();
    void ShowPlan();
    void FillEvents();
    QString HoverText(const CChartHit& hit) const;
    // The samples the chart shows: the room's, or its runs' location means.
    const std::vector<CTrendSample>& Shown() const { return m_bMeans ? m_means : m_trend.samples; }
    void ChooseSample(const CTrendSample& sample);
    // The period's ends as typed; false, with the user told, when one is no date.
    bool ReadPeriod(double& tSince, double& tUntil, double& tNow) const;
    std::string PeriodText() const;
    // A print or a PDF of the report, in the audit trail.
    void LogReport(const std::string& strWhere);

    std::shared_ptr<CArchiveSession> m_pArchive;
    CRoomTrend m_trend;
    CPlanCheck m_planCheck;             // of m_trend's room and period
    std::vector<CPlannedSample> m_due;  // what the plan asks for from now on (DUE_DAYS)
    bool m_bHasTrend = false;
    bool m_bMeans = false;
    std::vector<CTrendSample> m_means;
    QString m_strWhyEmpty;
    QComboBox* m_pRoom;
    QComboBox* m_pLocation;
    QComboBox* m_pSize;
    QCheckBox* m_pMeans;
    QLineEdit* m_pSince;
    QLineEdit* m_pUntil;
    QPushButton* m_pShow;
    QTabWidget* m_pViews;
    CChartCanvas* m_pChart;
    CPlanPane* m_pPlan;
    QLabel* m_pStatus;
    QTreeWidget* m_pEvents;
    QPushButton* m_pAcknowledge;
    QPushButton* m_pPrint;
    QPushButton* m_pSavePdf;
    QPushButton* m_pCancel;
    QPrinter m_printer;
    // The workers that read trends, each with its own stop flag; the newest one's result alone
    // is shown (m_nLoad), and every one is joined before the pane goes. Qt's threads, not
    // std::thread: a thread that drew text ends its font engines on itself (on Windows an
    // adopted thread's are ended later, by another thread, while the next worker draws).
    struct CLoader {
        std::unique_ptr<QThread> pThread;
        std::shared_ptr<std::atomic<bool>> pDone;
    };
    std::vector<CLoader> m_loaders;
    std::shared_ptr<std::atomic<bool>> m_pStop;      // the newest reading's; null: none under way
    std::shared_ptr<std::atomic<bool>> m_pSaveStop;  // the PDF being saved; null: none
    int m_nLoad = 0;
};
