// VexloSoft — electronic signatures on what the session shows: a run's verdict (its JSON with
// the SHA-256 of the run's records as the archive keeps them) or a whole download; and the
// signatures of a verdict as its report prints them, each checked against the verdict as it is
// judged now.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "access/AuditFilter.h"
#include "access/Signatures.h"
#include "archive/Archive.h"
#include "verdict/VerdictReport.h"

// The text that a signature on the verdict covers.
std::string SignedVerdictText(const CVerdict& verdict, const CVerdictEvidence& evidence);

// Signs the verdict (whose evidence names its archived download) as the user logged in to
// archive; row receives the signature. False, with the reason, when nothing was signed.
bool SignVerdict(CArchive& archive, const CVerdict& verdict, const CVerdictEvidence& evidence,
                 const std::string& strMeaning, const std::string& strPassword, CSignatureRow& row,
                 std::string& strError);
// Signs download nDownloadId's records as a whole.
bool SignDownload(CArchive& archive, std::int64_t nDownloadId, const std::string& strMeaning,
                  const std::string& strPassword, CSignatureRow& row, std::string& strError);

// Signs the events that filter shows among events (the whole trail, oldest first) as Reviewed:
// their number, first, last and chain hashes, in AuditReviewText.
bool SignAuditReview(CArchive& archive, const CEventFilter& filter,
                     const std::vector<CEventRow>& events, const std::string& strPassword,
                     CSignatureRow& row, std::string& strError);

// A signature as shown and printed: "Approved by Jane Doe (jdoe), 2026-12-18 10:12:03 +01:00",
// or, when what it signed no longer matches, "INVALID: ..." with why; one that does not hold at
// its place (ReadSignatures judged it), "FORGED: ..." with why.
std::string SignatureText(const CSignatureRow& row, bool bValid);

// The verdict's signatures among rows (a download's), as lines for its report: a signature is
// valid when what it signed is the verdict as judged now, of the records as kept now.
std::vector<std::string> VerdictSignatureLines(const CVerdict& verdict,
                                               const CVerdictEvidence& evidence,
                                               const std::vector<CSignatureRow>& rows);

// Whether the archive has users, and the verdict's signatures, into evidence (whose download
// and run digest are known). A signature is valid when what it signed is the verdict as judged
// now, of the records as kept now. False, with the reason, when the archive cannot be read.
bool AddVerdictSignatures(CArchive& archive, const CVerdict& verdict, CVerdictEvidence& evidence,
                          std::string& strError);
