// VexloSoft — access control over an archive: who is logged in, what their role lets them write
// (the archive's write guard), log-in and lockout, the users' ledger's changes, and electronic
// signatures. Once an archive has its first administrator it is under access control for good:
// every change needs a user logged in whose role allows it, and every event names that user.
// Until then it works as before, with the operating system's user recorded.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "access/Signatures.h"
#include "access/UserKeys.h"
#include "access/UserLedger.h"
#include "access/UserRoles.h"
#include "archive/WriteGuard.h"

class CArchive;
struct CEventRow;
struct CChainHeads;
struct CVerifyReport;

// The log-in of one user on the connections that share it: the write guard of each. A session
// installs one on its connection, and every connection opened again from it carries the same.
class CAccessControl : public CWriteGuard {
public:
    // The access control that judges archive's writes; one is installed when it has none.
    static CAccessControl& Of(CArchive& archive);

    std::string Refusal(CDatabase& db, CArchiveWrite what, const std::string& strKind,
                        std::int64_t nDownloadId) override;
    // The user logged in; empty for none.
    std::string Writer() const override;
    // The rows written on these connections are signed by the key of the user logged in.
    std::string SigningKey() const override;
    std::string SignRow(const std::string& strText) const override;
    // The user logged in, with the signing key unsealed at the log-in (kept in guarded memory
    // until log-out or lock: SetUser("") wipes it) and its fingerprint.
    void SetUser(const std::string& strUserId, std::shared_ptr<CSecret> pKey = nullptr,
                 const std::string& strKey = "");
    // The key of the user logged in (null: none) and its fingerprint.
    std::shared_ptr<const CSecret> Key(std::string& strKey) const;
    // Inside a transaction: why the user logged in may not do this now (empty: may; pAction
    // null: anything that a user logged in may do).
    std::string RefusalOf(CDatabase& db, const CAction* pAction);

private:
    mutable std::mutex m_mutex;
    std::string m_strUserId;
    std::shared_ptr<CSecret> m_pKey;
    std::string m_strKey;
};

// What a user must be allowed to write this; none for anything that a user logged in may do.
// An erase names its backup: without one, it is an erase without a backup.
std::optional<CAction> ActionOfWrite(CArchiveWrite what, const std::string& strKind,
                                     std::int64_t nDownloadId);

enum class CLogIn {
    LoggedIn,
    Refused,     // an unknown id or a wrong password (which of them is not told)
    LockedOut,   // too many failures in a row: an administrator unlocks
    Disabled,    // the user is disabled
    MustChange,  // the password expired, or an administrator set it: ChangeOwnPassword
    Failed,      // the archive could not be read or written
};

// Logs strUserId in on archive (and every connection that shares its access control), with its
// audit event (every failure too, which count towards the lockout); strText says what happened,
// for the user.
CLogIn LogIn(CArchive& archive, const std::string& strUserId, const std::string& strPassword,
             std::string& strText);
// The user logged in on archive; empty for none.
std::string LoggedInUser(CArchive& archive);
// Ends the log-in on archive (and every connection that shares it), with its signed "logout"
// event saying why; the key is wiped. False, with the reason, when the event could not be kept
// (the log-in ends all the same).
bool LogOut(CArchive& archive, const std::string& strWhy, std::string& strError);
// Whether the user logged in may do this now (anyone may in an archive without users); false
// with the reason for the user.
bool May(CArchive& archive, CAction action, std::string& strWhy);
// The users and the rules, as the ledger states them.
bool ReadUsers(CArchive& archive, CUserLedger& ledger, std::string& strError);
// A change of the users or rules by the administrator logged in, with its event; an archive
// without users takes only its first administrator, by whoever runs the program. The reason is
// required; strNewPassword with USER_ADDED and USER_PASSWORD (checked against the rules,
// hashed; never kept).
bool ChangeUsers(CArchive& archive, CUserEntryRow& row, const std::string& strNewPassword,
                 std::string& strError);
// PostgreSQL: a new administrator (row: USER_ADDED, its id, full name and reason) added by the
// tables' owner when no administrator can log in any more: it needs the owner's rights (this
// connection may write the owner's table of anchors, where the entry's hash is kept), signs
// itself, and leaves its own event. Refused with the reason elsewhere (on SQLite, whoever may
// write the file could do the same: keep a second administrator).
bool RecoverAdministrator(CArchive& archive, CUserEntryRow& row, const std::string& strNewPassword,
                          std::string& strError);
// A user's own new password, the old one proving who asks (a failure counts towards the
// lockout); the user is logged in afterwards.
bool ChangeOwnPassword(CArchive& archive, const std::string& strUserId,
                       const std::string& strOldPassword, const std::string& strNewPassword,
                       std::string& strError);
// Signs as the user logged in, whose password is asked again (a failure is logged and counts
// towards the lockout). Nobody approves what they performed: a download they made, or a record
// they signed as Performed. The records that the row names are read and hashed here; row's
// number, time, name and content hash are filled in.
bool Sign(CArchive& archive, CSignatureRow& row, const std::string& strPassword,
          std::string& strError);
// The signatures, oldest first; of one download when nDownloadId is not 0.
bool ReadSignatures(CArchive& archive, std::int64_t nDownloadId, std::vector<CSignatureRow>& rows,
                    std::string& strError);
// The audit trail (of one download when nDownloadId is not 0), oldest first, each event judged
// at its place: one that does not hold reads "FORGED: why. It says: ..." in its details, so that
// every list, export and review shows it so.
bool ReadAuditTrail(CArchive& archive, std::int64_t nDownloadId, std::vector<CEventRow>& events,
                    std::string& strError);
// archive verify: the archive's own tables and chains, and the users' ledger and signatures,
// in one snapshot (CArchive::Verify's terms).
bool VerifyArchive(CArchive& archive, CVerifyReport& report, std::string& strError,
                   const CChainHeads* pKept = nullptr);
