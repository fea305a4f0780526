// VexloSoft — which events of the audit trail a reviewer asks for.
#include "archive/AuditFilter.h"

#include "archive/Archive.h"
#include "archive/Sha256.h"

// Selects audit events and gives the selection two forms: a review text that binds the conditions
// to the chosen events, and a CSV table. AuditReviewText and EventsCsv both pass each event
// through EventMatches, so the same filter over the same events picks the same rows for both. Both
// keep the order in which the events are given.
bool EventMatches(const CEventFilter& filter, const CEventRow& event) {
    // The times share one form, so their texts sort as they fall.
    // A user: the id of a controlled archive's user, or the operating system's.
    return (filter.strUser.empty() || event.strUser == filter.strUser ||
            (event.bNamesUser && event.strUserId == filter.strUser)) &&
           (filter.strKind.empty() || event.strKind == filter.strKind) &&
           (filter.strSinceUtc.empty() || event.strAt >= filter.strSinceUtc) &&
           (filter.strBeforeUtc.empty() || event.strAt < filter.strBeforeUtc) &&
           (filter.nDownloadId == 0 || event.nDownloadId == filter.nDownloadId);
}

std::string AuditReviewText(const CEventFilter& filter, const std::vector<CEventRow>& events) {
    CSha256 hash;
    std::int64_t nCount = 0, nFirst = 0, nLast = 0;
    for (const CEventRow& event : events) {
        if (!EventMatches(filter, event))
            continue;
        // The chain hashes are fed in the order of events, so another order gives another digest.
        hash.Update(event.strChainSha256);
        // For matching ids 4, 9 and 12 this ends with events=3, first=4, last=12; with no match
        // all three stay 0.
        nFirst = nCount++ == 0 ? event.nId : nFirst;
        nLast = event.nId;
    }
    std::string strText = "vexlo audit trail review 1";
    // Each field carries its length in bytes, as in "13:kind=download", so a line break inside a
    // value cannot pass for the start of another field.
    for (const std::string& strField :
         {"user=" + filter.strUser, "kind=" + filter.strKind, "since=" + filter.strSinceUtc,
          "before=" + filter.strBeforeUtc, "download=" + std::to_string(filter.nDownloadId),
          "events=" + std::to_string(nCount), "first=" + std::to_string(nFirst),
          "last=" + std::to_string(nLast), "chains_sha256=" + HexOf(hash.Final())})
        strText += "\n" + std::to_string(strField.size()) + ":" + strField;
    return strText + "\n";
}

namespace {

std::string CsvField(const std::string& strValue) {
    std::string strField = strValue;
    // A spreadsheet may run a field that starts so as a formula; "-5" becomes "'-5".
    if (!strField.empty() && std::string("=+-@").find(strField[0]) != std::string::npos)
        strField = "'" + strField;
    if (strField.find_first_of(",\"\r\n") == std::string::npos)
        return strField;
    std::string strQuoted = "\"";
    for (const char c : strField)
        strQuoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return strQuoted + "\"";
}

}  // namespace

std::string EventsCsv(const CEventFilter& filter, const std::vector<CEventRow>& events) {
    std::string strCsv = "id,at_utc,user_id,os_user,host,kind,download,details\r\n";
    for (const CEventRow& event : events) {
        if (!EventMatches(filter, event))
            continue;
        for (const std::string& strField :
             {std::to_string(event.nId), event.strAt, event.strUserId, event.strUser, event.strHost,
              event.strKind,
              event.nDownloadId != 0 ? std::to_string(event.nDownloadId) : std::string(),
              event.strDetails})
            strCsv += CsvField(strField) + ",";
        // The row's last comma becomes the first half of its CRLF.
        strCsv.back() = '\r';
        strCsv += "\n";
    }
    return strCsv;
}
