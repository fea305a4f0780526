// VexloSoft — electronic signatures: who signed (id and full name), when (UTC), what it means,
// and the SHA-256 of what was signed, kept with the signed text itself and chained like the
// events. A verdict's or a download's signature also names the records it covers and their
// SHA-256, so that a changed record shows the signature invalid.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CDatabase;
class CStatement;
struct CVerifyReport;

constexpr const char* MEANING_PERFORMED = "Performed";
constexpr const char* MEANING_REVIEWED = "Reviewed";
constexpr const char* MEANING_APPROVED = "Approved";
// A meaning as typed (any case) as its own spelling; false for none.
bool ParseMeaning(const std::string& strTyped, std::string& strMeaning);

// What is signed.
constexpr const char* SIGNED_VERDICT = "verdict";          // a run's verdict
constexpr const char* SIGNED_DOWNLOAD = "download";        // a download's records
constexpr const char* SIGNED_AUDIT_TRAIL = "audit trail";  // a period of the audit trail, reviewed

struct CSignatureRow {
    std::int64_t nId = 0;
    std::string strAt, strUserId, strFullName, strHost;  // filled in by the archive
    std::string strMeaning;                              // MEANING_*
    std::string strSubject;                              // SIGNED_*
    std::int64_t nDownloadId = 0;                        // 0: none (the audit trail)
    int nFirstRecord = 0, nLastRecord = -1;              // of the download, from 0
    std::string strRecordsSha256;  // hex, of those records in order; empty for none
    std::string strContent;        // what was signed: a verdict's JSON, say
    std::string strContentSha256;  // hex, of strContent: filled in by the archive
    std::int64_t nEventId = 0;     // the audit event written with it
};

constexpr const char* SIGNATURE_COLUMNS =
    "id, at, user_id, full_name, host, meaning, subject, download_id, first_record, "
    "last_record, records_sha256, content, content_sha256, event_id, chain_sha256";
CSignatureRow SignatureOf(const CStatement& s);
std::string CanonicalSignature(const CSignatureRow& row);
// Appends the row (number, time, host and content hash filled in) inside the caller's write
// transaction.
void InsertSignature(CDatabase& db, CSignatureRow& row);

// When download nDownloadId ended, as the archive keeps it (UTC); empty for none.
std::string DownloadEnd(CDatabase& db, std::int64_t nDownloadId);

// For archive verify, in its snapshot: the users' ledger and the signatures, each chain walked
// and each row's event present; each signature's content against its SHA-256, and the records it
// names against theirs (a changed record shows the signature invalid), and its time against its
// download's end (a signature dated before what it signs is backdated). What is broken is told
// to broken, first first.
void VerifyUsersAndSignatures(CDatabase& db, CVerifyReport& report,
                              const std::function<void(const std::string&)>& broken);
