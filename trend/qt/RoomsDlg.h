// VexloSoft — the Rooms dialog: the rooms of the archive, and a form to add one or change one
// (a change needs a reason). Every room kept goes into the rooms' ledger with its audit event.
#pragma once

#include <QDialog>
#include <memory>
#include <string>

#include "trend/Ledger.h"

class CArchiveSession;

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QComboBox;

class CRoomsDlg : public QDialog {
    Q_OBJECT
public:
    CRoomsDlg(std::shared_ptr<CArchiveSession> pArchive, QWidget* pParent = nullptr);
    // False when the archive could not be read (the user was told).
    bool Loaded() const { return m_bLoaded; }

private:
    void Reload();
    void ShowRoom(int nRow);
    void OnKeep();
    // The form as a room; false, with the reason, for what cannot be one.
    bool FormRoom(CRoom& room, QString& strWhy) const;

    std::shared_ptr<CArchiveSession> m_pArchive;
    CLedgerState m_state;
    bool m_bLoaded = false;
    QTableWidget* m_pTable;
    QLineEdit* m_pName;
    QComboBox* m_pClass;
    QComboBox* m_pOccupancy;
    QDoubleSpinBox* m_pArea;
    QSpinBox* m_pLocations;
    QPlainTextEdit* m_pLabels;
    QSpinBox* m_pRules[4];
    QLineEdit* m_pReason;
    QPushButton* m_pKeep;
    QLabel* m_pStatus;
};
