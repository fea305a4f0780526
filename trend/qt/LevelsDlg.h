// VexloSoft — the Levels dialog: every version of a room's alert and action levels, and a form
// for a new version (a location or all of them, a size, the levels, the moment from which they
// hold and the reason). A version is checked before it is kept; nothing is ever changed in place.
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

class CLevelsDlg : public QDialog {
    Q_OBJECT
public:
    CLevelsDlg(std::shared_ptr<CArchiveSession> pArchive, const QString& strRoom,
               QWidget* pParent = nullptr);
    bool Loaded() const { return m_bLoaded; }

private:
    void Reload();
    void ShowVersions();
    void UpdateLimitHint();
    void OnKeep();

    std::shared_ptr<CArchiveSession> m_pArchive;
    CLedgerState m_state;
    bool m_bLoaded = false;
    QComboBox* m_pRoom;
    QTableWidget* m_pTable;
    QSpinBox* m_pLocation;
    QComboBox* m_pSize;
    QLineEdit* m_pAlert;
    QLineEdit* m_pAction;
    QLineEdit* m_pFrom;
    QLineEdit* m_pReason;
    QLabel* m_pStatus;
};
