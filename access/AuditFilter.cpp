// VexloSoft — which events of the audit trail a reviewer asks for.
#include "access/AuditFilter.h"

#include <ctime>

#include "archive/Archive.h"
#include "device/ShownText.h"
#include "device/UtcTime.h"
#include "store/Sha256.h"

bool EventMatches(const CEventFilter& filter, const CEventRow& event) {
    // The times share one form, so their texts sort as they fall.
    // A user: the id of a controlled archive's user (or the id typed at a failed log-in), or the
    // operating system's.
    return (filter.strUser.empty() || event.strUser == filter.strUser ||
            (event.bNamesUser && event.strUserId == filter.strUser) ||
            (!event.strTypedId.empty() && event.strTypedId == filter.strUser)) &&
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
        hash.Update(event.strChainSha256);
        nFirst = nCount++ == 0 ? event.nId : nFirst;
        nLast = event.nId;
    }
    std::string strText = "vexlo audit trail review 1";
    for (const std::string& strField :
         {"user=" + filter.strUser, "kind=" + filter.strKind, "since=" + filter.strSinceUtc,
          "before=" + filter.strBeforeUtc, "download=" + std::to_string(filter.nDownloadId),
          "events=" + std::to_string(nCount), "first=" + std::to_string(nFirst),
          "last=" + std::to_string(nLast), "chains_sha256=" + HexOf(hash.Final())})
        strText += "\n" + std::to_string(strField.size()) + ":" + strField;
    return strText + "\n";
}

namespace {

// A field as UTF-8 (what is not, as U+FFFD), kept as text behind a "'" where a spreadsheet would
// take it for a formula: =, +, -, @ first, or a TAB or CR before them (which a spreadsheet
// skips).
std::string CsvField(const std::string& strValue) {
    std::string strField = Utf8Repaired(strValue);
    if (!strField.empty() && std::string("=+-@\t\r").find(strField[0]) != std::string::npos)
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
        strCsv.back() = '\r';
        strCsv += "\n";
    }
    return strCsv;
}

// "YYYY-MM-DD" (a local date that the calendar has, digits and hyphens alone) as the UTC time
// of its first second, or of the first second nDaysAfter days later; false when it is none.
bool LocalDayUtc(const std::string& strDate, std::string& strUtc, int nDaysAfter) {
    static const char kShape[] = "DDDD-DD-DD";
    if (strDate.size() != sizeof kShape - 1)
        return false;
    for (std::size_t n = 0; n < strDate.size(); ++n) {
        const bool bDigit = strDate[n] >= '0' && strDate[n] <= '9';
        if (kShape[n] == 'D' ? !bDigit : strDate[n] != kShape[n])
            return false;
    }
    const int nYear = std::stoi(strDate.substr(0, 4));
    const int nMonth = std::stoi(strDate.substr(5, 2));
    const int nDay = std::stoi(strDate.substr(8, 2));
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool bLeap = (nYear % 4 == 0 && nYear % 100 != 0) || nYear % 400 == 0;
    if (nYear < 1970 || nMonth < 1 || nMonth > 12 || nDay < 1 ||
        nDay > kDays[nMonth - 1] + (nMonth == 2 && bLeap ? 1 : 0))
        return false;
    std::tm local{};
    local.tm_year = nYear - 1900;
    local.tm_mon = nMonth - 1;
    local.tm_mday = nDay + nDaysAfter;
    local.tm_isdst = -1;
    const std::time_t nTime = std::mktime(&local);
    if (nTime == static_cast<std::time_t>(-1))
        return false;
    strUtc = UtcText(static_cast<std::int64_t>(nTime));
    return true;
}
