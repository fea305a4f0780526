// VexloSoft — File > Open: the archived downloads, newest first, filtered by counter and date;
// one is chosen to be opened as a download, or a raw dump is imported.
#pragma once

#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <cstdint>
#include <memory>
#include <string>

class CArchiveSession;

class CArchiveOpenDlg : public QDialog {
    Q_OBJECT
public:
    // The downloads of the window's archive session, whose log-in an import uses.
    CArchiveOpenDlg(std::shared_ptr<CArchiveSession> pArchive, QWidget* pParent = nullptr);

    // The chosen download once accepted, and how the window's title names it.
    std::int64_t ChosenDownload() const { return m_nChosen; }
    QString ChosenTitle() const { return m_strChosenTitle; }

protected:
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    void Refill();
    // Columns as wide as their texts, and together as wide as the table.
    void FitColumns();
    void OnOpen();
    void OnImport();

    std::shared_ptr<CArchiveSession> m_pArchive;
    QLineEdit* m_pCounter;
    QDateEdit* m_pSince;
    QTableWidget* m_pTable;
    QLabel* m_pStatus;
    QPushButton* m_pOpen;
    std::int64_t m_nChosen = 0;
    QString m_strChosenTitle;
};
