// VexloSoft — a raw dump imported into the archive.
#include "session/DumpImport.h"

#include <vector>

#include "archive/Archive.h"
#include "device/RawDump.h"
#include "session/DownloadArchiving.h"

// Loads a raw dump, judges it and stores it as one download, in that order, so that nothing is
// written for a dump that is unreadable, empty or declined. Each early return sets its own result
// and leaves the reason in strText. keepAnyway is called only for a dump that has records and
// looks implausible, and must then be callable.
CImportOutcome ImportRawDump(CArchive& archive, const std::string& strPath,
                             const std::string& strShownPath, const std::string& strProgram,
                             const std::function<bool(const std::string& strFound)>& keepAnyway) {
    CImportOutcome outcome;
    std::vector<CRecordBlock> records;
    if (!LoadRawDump(strPath, records, outcome.strText)) {
        outcome.result = CImportResult::Unreadable;
        return outcome;
    }
    outcome.nRecords = records.size();
    // Asked before the empty test because its text also tells the user what was found in an empty
    // dump.
    const std::string strImplausible = ImplausibleDump(records);
    if (records.empty()) {
        outcome.result = CImportResult::Empty;
        outcome.strText = strImplausible;
        return outcome;
    }
    if (!strImplausible.empty() && !keepAnyway(strImplausible)) {
        outcome.result = CImportResult::NotKept;
        outcome.strText = strImplausible;
        return outcome;
    }
    if (!archive.StoreDownload(
            FactsOfImport(strShownPath, strProgram, static_cast<int>(records.size())), records,
            outcome.nDownloadId, outcome.strText, &outcome.strNotice)) {
        outcome.result = CImportResult::Failed;
        return outcome;
    }
    outcome.result = CImportResult::Imported;
    // strText also served as the error text of the calls above; an import that succeeded returns
    // none.
    outcome.strText.clear();
    return outcome;
}
