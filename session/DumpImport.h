// VexloSoft — a raw dump (192-byte records back to back, as `vexlo read --raw` writes them)
// imported into the archive as a download of its own, as File > Open and `vexlo archive import`
// both do it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CArchive;

enum class CImportResult {
    Imported,    // kept as download nDownloadId
    Unreadable,  // the file cannot be read as a dump: strText says why
    Empty,       // nothing to keep: strText says what was found
    NotKept,     // it does not look like a counter's, and the user did not keep it anyway
    Failed,      // the archive did not keep it: strText says why
};

struct CImportOutcome {
    CImportResult result = CImportResult::Failed;
    std::int64_t nDownloadId = 0;
    std::size_t nRecords = 0;
    std::string strText;
    std::string strNotice;  // damaged rows of the archive found on the way (empty: none)
};

// Reads the dump at strPath and keeps it in archive as imported from strShownPath by
// strProgram. The archive keeps forever what it is given: a dump that cannot be a counter's
// records is kept only when keepAnyway, told what was found, says so; an empty one never.
CImportOutcome ImportRawDump(CArchive& archive, const std::string& strPath,
                             const std::string& strShownPath, const std::string& strProgram,
                             const std::function<bool(const std::string& strFound)>& keepAnyway);
