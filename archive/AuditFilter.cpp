// VexloSoft — which events of the audit trail a reviewer asks for.
#include "archive/AuditFilter.h"

#include "archive/Archive.h"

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
