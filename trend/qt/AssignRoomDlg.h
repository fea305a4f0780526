// VexloSoft — assigning records of an archived download to a room: the run (or range) named,
// the rooms that match it proposed, and nothing kept until the user confirms. Records assigned
// already are reassigned only with a reason, as a correction that names the earlier entry.
#pragma once

#include <QDialog>
#include <memory>
#include <string>

#include "trend/Ledger.h"

class CArchiveSession;
#include "trend/RunAssignment.h"

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

class CAssignRoomDlg : public QDialog {
    Q_OBJECT
public:
    // The records of assignment (its download, first and last record, and whether they are a
    // run); pRun: the run's facts, which rooms are proposed by (null for a range).
    CAssignRoomDlg(std::shared_ptr<CArchiveSession> pArchive, const CAssignment& assignment,
                   const CRunToAssign* pRun, QWidget* pParent = nullptr);
    bool Loaded() const { return m_bLoaded; }
    // The rooms proposed, best first.
    const std::vector<std::string>& Proposed() const { return m_proposed; }
    // Once accepted: what was kept, with its entry's number.
    const CAssignment& Kept() const { return m_assignment; }

protected:
    void accept() override;

private:
    std::shared_ptr<CArchiveSession> m_pArchive;
    CAssignment m_assignment;
    std::vector<std::string> m_proposed;
    bool m_bLoaded = false;
    QComboBox* m_pRoom;
    QLineEdit* m_pReason;
    QLineEdit* m_pBatch;
    QDialogButtonBox* m_pButtons;
};
