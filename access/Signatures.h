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
struct CChainHeads;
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
    // Schema 7: the users' entry that the signer's authority is judged at (the ledger's last
    // when it was signed), the fingerprint of the signer's key and its Ed25519 signature (hex) of
    // SignatureSignedText. Empty (0) in the signatures made before keys were kept.
    std::int64_t nUsersThrough = 0;
    std::string strSignerKey, strEd25519;
    std::string strChain;   // hex: its chain hash, as read
    std::string strForged;  // why it does not hold at its place (JudgeSignatures); empty: it holds
};

// The columns to select; an archive below schema 7 selects 0 and '' for its keys' columns.
std::string SignatureColumns(bool bKeys);
CSignatureRow SignatureOf(const CStatement& s);
std::string CanonicalSignature(const CSignatureRow& row);
// The text that the signature's Ed25519 signature covers, at its place after the chain hash
// strPrevious (hex; zeros for the first).
std::string SignatureSignedText(const CSignatureRow& row, const std::string& strArchiveId,
                                const std::string& strPrevious);
// Appends the row (number, time, host, content hash, the users' ledger's last entry filled in)
// inside the caller's write transaction, signed by secret (whose public key has the fingerprint
// strSignerKey).
class CSecret;
void InsertSignature(CDatabase& db, CSignatureRow& row, const CSecret& signer,
                     const std::string& strSignerKey);
// Reads the signatures (oldest first; of one download when nDownloadId is not 0) and judges
// each at its place: its Ed25519 signature holds, by the key that its signer had then, whose
// role allowed it, and it approves nothing that its signer performed (or performs what they
// approved). Those that do not hold get strForged.
std::vector<CSignatureRow> ReadJudgedSignatures(CDatabase& db, std::int64_t nDownloadId);

// When download nDownloadId ended, as the archive keeps it (UTC); empty for none.
std::string DownloadEnd(CDatabase& db, std::int64_t nDownloadId);

// For archive verify, in its snapshot: the users' ledger and the signatures, each chain walked
// and each row's event present; each signature's content against its SHA-256, and the records it
// names against theirs (a changed record shows the signature invalid), and its time against its
// download's end (a signature dated before what it signs is backdated). What is broken is told
// to broken, first first.
// With pKept, the users' ledger's and the signatures' heads and the anchor must be the ones kept.
void VerifyUsersAndSignatures(CDatabase& db, CVerifyReport& report, const CChainHeads* pKept,
                              const std::function<void(const std::string&)>& broken);
