// VexloSoft — the one door to the archive: the logged-in connection of a window or a vexlo
// command, the connections that its panes, dialogs and workers take beside it (each carrying the
// same log-in), and the events of the audit trail. The archive's use cases take a session, never
// a URI: in an archive under access control, a connection opened from a URI has nobody logged
// in, and every change on it is refused.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "access/AccessControl.h"
#include "archive/Archive.h"

// What became of an event of the audit trail.
enum class CLogResult {
    Logged,
    NoDownload,  // what was shown is in no archive: there is nothing to log it against
    ReadOnly,    // the archive may only be read here: nothing was logged
    Failed,      // strText says why
};

struct CLogOutcome {
    CLogResult result = CLogResult::Failed;
    std::string strText;
};

// An event of the audit trail on archive, about download nDownloadId (0: none), as given: not
// logged, and said so, on an archive that may only be read here.
[[nodiscard]] CLogOutcome LogEvent(CArchive& archive, const char* pszKind, std::int64_t nDownloadId,
                                   const std::string& strDetails);

class CArchiveSession {
public:
    // The archive at strUri ("none", or empty: no archive), opened on first need; made there on
    // first use only when bMayMake (a session that only reads makes none).
    explicit CArchiveSession(std::string strUri, bool bMayMake = true);
    CArchiveSession(const CArchiveSession&) = delete;
    CArchiveSession& operator=(const CArchiveSession&) = delete;

    // As given: never shown (it may hold a password).
    const std::string& Uri() const { return m_strUri; }
    // Whether the session has an archive at all (its URI is not "none").
    bool HasArchive() const { return !m_strUri.empty() && m_strUri != "none"; }

    // The session's own connection, opened on first need and then kept; null, with the reason,
    // when there is none or it cannot be opened. Who uses it beside another thread holds
    // Mutex() (the log events may come from two threads at once).
    CArchive* Archive(std::string& strError);
    // The same, for a caller that holds Mutex().
    CArchive* ArchiveLocked(std::string& strError);
    std::mutex& Mutex() { return m_mutex; }
    // What the opening found loose and tightened, or could not, once.
    std::vector<std::string> TakeNotices();
    std::vector<std::string> TakeNoticesLocked();

    // A connection of its own, for a task beside the session's own (a pane, a dialog, a worker,
    // the idle lock's check), logged in as the session is: what it reads comes from the file or
    // the server. Null, with a text for the user, when there is no archive or it cannot be
    // opened.
    std::unique_ptr<CArchive> Connection(std::string& strError);

    // Logs strUserId in on the session's connection, with its audit event; every connection
    // taken afterwards carries the log-in.
    CLogIn LogIn(const std::string& strUserId, const std::string& strPassword,
                 std::string& strText);
    // The user logged in; empty for none.
    std::string LoggedInUser();
    // Whether the user logged in may do this now, asked before anything is touched or written:
    // in an archive under access control the role decides; anyone may in one without users, and
    // where there is no archive or it cannot be opened (the act itself then says so). False with
    // the reason.
    bool Allows(CAction action, std::string& strWhy);

    // An event of the audit trail, about download nDownloadId (0: none), as given. May be called
    // from two threads at once.
    [[nodiscard]] CLogOutcome Log(const char* pszKind, std::int64_t nDownloadId,
                                  const std::string& strDetails);

private:
    std::string m_strUri;
    bool m_bMayMake = true;
    std::mutex m_mutex;
    std::unique_ptr<CArchive> m_pArchive;
    std::string m_strError;  // why it cannot be opened, once tried
    bool m_bTried = false;
    std::vector<std::string> m_notices;
};
