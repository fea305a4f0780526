// VexloSoft — `vexlo report --pdf`: the printed pages of a report as a PDF file.
#pragma once

#include <string>

// Writes the report of nSlot, page size "A4" or "Letter", through the printing code of the
// desktop program. The file at strPath is replaced only once the new one is complete.
bool WriteReportPdf(int nSlot, const std::string& strPath, const std::string& strPageSize,
                    std::string& strError, int* pnPageCount);
