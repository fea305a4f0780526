// VexloSoft — one session with a counter: the link (with its kind, as the link reports it), the
// archive opened once ("archive:latest" resolved once, by the link), and the download being
// shown. The window's document and vexlo run its operations and present their typed outcomes;
// neither sequences a flow of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "device/RecordLayout.h"
#include "device/UsbIF.h"
#include "link/DeviceUri.h"
#include "session/ArchiveSession.h"
#include "session/CounterErase.h"
#include "session/DownloadArchiving.h"

class CArchive;
class CDownloadObserver;

// Whether the counter that usb reaches may be erased: false, with the reason, for an archived
// download (the archive keeps every download as it was received).
bool MayErase(CUsbIF& usb, std::string& strWhy);

enum class CDownloadEnd { Complete, Stopped, Failed };

// What became of a download's archiving.
enum class CArchiveStep {
    None,         // no archive for it (none, or the demo counter without a named archive)
    Archived,     // kept as download nDownloadId
    AlreadyKept,  // an archived download, served again: it is download nDownloadId
    Failed,       // not kept: strArchiveText says why
};

struct CDownloadOutcome {
    CDownloadEnd end = CDownloadEnd::Failed;
    std::string strLinkError;  // the link's detail when the download did not complete
    CArchiveStep archive = CArchiveStep::None;
    std::int64_t nDownloadId = 0;
    std::string strArchiveText;  // the archive as shown (Archived), or why not (Failed)
    std::string strNotice;       // what the archive's opening and storing found, one per line
};

// The evidence of a run: the archived download that holds it and the SHA-256 of its records.
struct CEvidence {
    std::int64_t nDownloadId = 0;  // 0: the records are in no archive
    std::string strRunSha256;      // hex
};

// What the checks before an erase found.
enum class CEraseCheck {
    Allowed,
    ArchivedDownload,  // an archived download is never erased
    NoBackup,          // the archive that is to keep the backup cannot be opened or written
    Refused,           // the user's role may not
    NeedsReason,       // an erase without a backup in a controlled archive needs a reason
};
struct CEraseCheckOutcome {
    CEraseCheck check = CEraseCheck::Allowed;
    std::string strText;  // why, for the user
};

class CCounterSession {
public:
    // The link that strDeviceUri names, with the archive strArchiveUri (as ChooseArchiveUri gave
    // it; bArchiveNamed when the user named it). An archived download is loaded now, from the
    // archive opened for the whole session. Null, with a message for the user, when the URI
    // names nothing or the download cannot be served.
    static std::unique_ptr<CCounterSession> Open(const std::string& strDeviceUri,
                                                 const std::string& strArchiveUri,
                                                 bool bArchiveNamed, const std::string& strProgram,
                                                 std::string& strError);

    // A session on a link made already (a test's simulated counter, say), reached as
    // strDeviceUri; it archives nothing until SetArchive names an archive.
    static std::unique_ptr<CCounterSession> Attach(std::unique_ptr<CUsbBackend> pBackend,
                                                   const std::string& strDeviceUri,
                                                   const std::string& strProgram);
    // Where downloads are kept from now on (as ChooseArchiveUri gave it); an archive opened for
    // another setting is closed, and its log-in ends. Never while a download or an erase runs.
    void SetArchive(const std::string& strArchiveUri, bool bArchiveNamed);
    const std::string& ArchiveUri() const { return m_choice.strUri; }
    // The archive session that the link's downloads, erases and events go through, and that
    // the window's panes and dialogs share: one log-in for all.
    const std::shared_ptr<CArchiveSession>& ArchiveSession() const { return m_pArchive; }

    CUsbIF& Usb() { return *m_pUsb; }
    const std::string& DeviceUri() const { return m_strDeviceUri; }
    // Whether downloads from this link are kept in the archive.
    bool ArchivesDownloads() const { return m_choice.bArchive; }
    // The archived download that the link serves (0: a counter).
    std::int64_t ServedDownload() const { return m_nServed; }
    // The download shown: archived by this session, or served; 0 when in no archive.
    std::int64_t ShownDownload() const { return m_nShown; }
    // Where the records shown came from and where they are kept, in a line: "Download 7, from
    // the archive" for a served download; for the counter's, why it is kept in no archive
    // (the demo counter's are kept only in an archive that the user named). A download kept
    // since says so itself.
    std::string OriginText() const;

    // The archive, opened on first need and then kept; null, with the reason, when there is
    // none or it cannot be opened. Its notices are returned once, by TakeNotices.
    CArchive* Archive(std::string& strError);
    std::vector<std::string> TakeNotices();

    // Every record of the counter (connected and counted already), kept in the archive when the
    // session archives: reported complete only once it is kept.
    CDownloadOutcome Download(CDownloadObserver& observer);
    // Whether the counter may be erased; false with the reason for an archived download.
    bool MayErase(std::string& strWhy) const;
    // Whether the user logged in may do this with what the session shows, asked before the
    // counter is touched or a file written: in an archive under access control the role decides
    // (an administrator reads no counter, saves and prints no records); anyone may elsewhere, and
    // where the archive cannot be opened (the act itself then says so). False with the reason.
    bool Allows(CAction action, std::string& strWhy);
    // What is checked before anything is asked or the counter touched: not an archived download;
    // with bBackup, an archive that can keep the backup (opened now, for the erase); under access
    // control, a user whose role may erase (without a backup: an administrator, with a reason).
    CEraseCheckOutcome CheckErase(bool bBackup, const std::string& strReason);
    // The erase after a verified backup (bBackup, with an archive), logged before and after.
    // Nothing else may use the session while it runs: it uses the archive between its steps.
    // strReason, why there is no backup, is kept with the erase.
    CEraseResult EraseAfterVerifiedBackup(CDownloadObserver& observer, bool bBackup,
                                          const CEraseStepWatcher& onStep = {},
                                          const std::string& strReason = "");

    // The audit trail of the download shown; strDetails is followed by " by " and the program.
    // These three may be called beside one another from two threads.
    [[nodiscard]] CLogOutcome LogExport(const std::string& strDetails);
    [[nodiscard]] CLogOutcome LogPrint(const std::string& strDetails);
    // A change of the archive setting: logged in this archive, about no download, as given.
    [[nodiscard]] CLogOutcome LogSettings(const std::string& strDetails);
    // An export of the archive's own content (its audit trail): logged as given.
    [[nodiscard]] CLogOutcome LogArchiveExport(const std::string& strDetails);

    // Records nFirst to nLast (from 0) of the download shown, as kept: the run's evidence.
    CEvidence EvidenceOf(int nFirst, int nLast) const;
    // Every record of the download shown, as kept (empty when it is in no archive).
    const std::vector<CRecordBlock>& ShownRecords() const { return m_shownRecords; }

private:
    CCounterSession() = default;

    std::string m_strDeviceUri, m_strProgram;
    CArchiveChoice m_choice;
    std::unique_ptr<CUsbIF> m_pUsb;
    std::shared_ptr<CArchiveSession> m_pArchive;
    std::int64_t m_nServed = 0, m_nShown = 0;
    std::vector<CRecordBlock> m_shownRecords;  // the records of m_nShown, as kept
};
