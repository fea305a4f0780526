// VexloSoft — the one door to the archive.
#include "session/ArchiveSession.h"

// Opens the archive at the first need and shares that one connection among callers. The public
// methods take the mutex and then work through ArchiveLocked, which tries the open a single time
// and remembers its outcome. Log-in, permission checks and event logging run with the mutex held,
// so they do not overlap on the shared connection.
CArchiveSession::CArchiveSession(std::string strUri, bool bMayMake)
    : m_strUri(std::move(strUri)), m_bMayMake(bMayMake) {}

CArchive* CArchiveSession::Archive(std::string& strError) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return ArchiveLocked(strError);
}

CArchive* CArchiveSession::ArchiveLocked(std::string& strError) {
    // Called with m_mutex held; the mutex is not recursive, so methods that hold it must use this
    // and not Archive. A failed open is not repeated: later calls get null and the same stored
    // reason.
    if (!m_bTried) {
        m_bTried = true;
        if (!HasArchive()) {
            m_strError = "no archive (none)";
        } else {
            m_pArchive = CArchive::Open(m_strUri, m_strError, m_bMayMake);
            if (m_pArchive) {
                // Set before the pointer reaches a caller, so that the archive is not handed out
                // without its guard.
                m_pArchive->SetWriteGuard(std::make_shared<CAccessControl>());
                m_notices = m_pArchive->Notices();
            }
        }
    }
    if (!m_pArchive)
        strError = m_strError;
    return m_pArchive.get();
}

std::vector<std::string> CArchiveSession::TakeNotices() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return TakeNoticesLocked();
}

std::vector<std::string> CArchiveSession::TakeNoticesLocked() {
    std::vector<std::string> notices;
    // The swap empties the stored list, so each notice is handed out once.
    notices.swap(m_notices);
    return notices;
}

std::unique_ptr<CArchive> CArchiveSession::Connection(std::string& strError) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    CArchive* pArchive = ArchiveLocked(strError);
    if (pArchive == nullptr)
        return nullptr;
    // It carries the session's write guard, and with it the log-in.
    return pArchive->OpenAgain(strError);
}

CLogIn CArchiveSession::LogIn(const std::string& strUserId, const std::string& strPassword,
                              std::string& strText) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    CArchive* pArchive = ArchiveLocked(strText);
    if (pArchive == nullptr)
        return CLogIn::Failed;
    // The :: picks the free function; without it the name would find this member.
    return ::LogIn(*pArchive, strUserId, strPassword, strText);
}

std::string CArchiveSession::LoggedInUser() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Does not open the archive: before the first use, or after a failed open, the answer is an
    // empty string.
    return m_pArchive ? ::LoggedInUser(*m_pArchive) : std::string();
}

bool CArchiveSession::Allows(CAction action, std::string& strWhy) {
    strWhy.clear();
    const std::lock_guard<std::mutex> lock(m_mutex);
    std::string strNoArchive;
    CArchive* pArchive = HasArchive() ? ArchiveLocked(strNoArchive) : nullptr;
    bool bControlled = false;
    if (pArchive == nullptr || !pArchive->ReadControlled(bControlled, strNoArchive) || !bControlled)
        return true;
    return May(*pArchive, action, strWhy);
}

CLogOutcome LogEvent(CArchive& archive, const char* pszKind, std::int64_t nDownloadId,
                     const std::string& strDetails) {
    CLogOutcome outcome;
    // Asked before the write, so that a read-only archive is told apart from a write that failed;
    // in the latter case AddEvent gets strText for its reason.
    if (archive.IsReadOnly()) {
        outcome.result = CLogResult::ReadOnly;
        outcome.strText = "the archive " + archive.ShownUri() + " is read-only here";
        return outcome;
    }
    if (archive.AddEvent(pszKind, nDownloadId, strDetails, outcome.strText))
        outcome.result = CLogResult::Logged;
    return outcome;
}

CLogOutcome CArchiveSession::Log(const char* pszKind, std::int64_t nDownloadId,
                                 const std::string& strDetails) {
    std::string strError;
    const std::lock_guard<std::mutex> lock(m_mutex);
    CArchive* pArchive = ArchiveLocked(strError);
    if (pArchive == nullptr)
        return {CLogResult::Failed, strError};
    return LogEvent(*pArchive, pszKind, nDownloadId, strDetails);
}
