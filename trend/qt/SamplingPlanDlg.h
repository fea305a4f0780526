// VexloSoft — View > Sampling Plan...: a room's sampling plan, edited and kept as a new version
// with a reason. A row a location of the room: whether it is planned, its place on the floor,
// the sizes judged there, and its monitoring schedule in each occupancy state (how often, the
// least volume and duration of a sample); the least classification volume there (ISO 14644-1
// A.4.4) beside it. The floor's size, the classification samples at each location and their
// volume above; the room's Table A.1 number of locations named. Nothing is kept until it is
// whole and the plan fits the room; the archive refuses with the reason.
#pragma once

#include <QDialog>
#include <memory>
#include <string>

#include "trend/Ledger.h"

class CArchiveSession;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTableWidget;

class CSamplingPlanDlg : public QDialog {
    Q_OBJECT
public:
    CSamplingPlanDlg(std::shared_ptr<CArchiveSession> pArchive, const QString& strRoom,
                     QWidget* pParent = nullptr);
    bool Loaded() const { return m_bLoaded; }

private:
    void Reload();
    void ShowPlan();
    // The plan as the dialog shows it; false, with the cell that is wrong named in strWhy.
    bool ReadPlan(const CRoom& room, CSamplingPlan& plan, QString& strWhy) const;
    void OnKeep();

    std::shared_ptr<CArchiveSession> m_pArchive;
    CLedgerState m_state;
    bool m_bLoaded = false;
    QComboBox* m_pRoom;
    QLabel* m_pFacts;
    QLineEdit* m_pWidth;
    QLineEdit* m_pDepth;
    QSpinBox* m_pSamples;
    QLineEdit* m_pLitres;
    QTableWidget* m_pTable;
    QLineEdit* m_pReason;
    QLabel* m_pStatus;
};
