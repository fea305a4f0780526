// VexloSoft fuzzing — any sequence of blocks decoded into the store as a download would, then
// read by every reader of the store: the CSV export, the record list (filled, every statistic
// block unfolded and folded again, every cell and its image), the Data Info text, the text
// report and the verdict (judged after both standards, and laid out) of the runs' last records.
// Every decoded store must export, list, report and judge. Built
// twice: for stores of up to 256 records, and for full counters of 9,999 (slower, one build of
// its own so that the small stores keep their speed).
#include <string>

#include "FuzzStore.h"
#include "document/CsvExport.h"
#include "report/ReportContent.h"
#include "report/TextReport.h"
#include "verdict/VerdictReport.h"
#include "views/DataInfoText.h"
#include "views/RecordList.h"
#include "views/RecordListText.h"

namespace {
// Reports are the slowest reader: a few per input keep the runs a second high.
constexpr int MAX_REPORTS = 8;
constexpr int MAX_CELL_ROWS = 64;
}  // namespace

#ifndef VEXLO_FUZZ_FULL_COUNTER
#define VEXLO_FUZZ_FULL_COUNTER false
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    const int nRecords = FillStoreFromInput(pData, nSize, VEXLO_FUZZ_FULL_COUNTER);
    if (nRecords == 0)
        return 0;
    std::string strCsv;
    if (!BuildCsvText(0, nRecords - 1, strCsv))
        std::abort();

    CRecordList list;
    list.Fill();
    if (list.RowCount() != nRecords)
        std::abort();
    for (int nRow = 0; nRow < list.RowCount(); ++nRow) {
        if (!list.IsRecordRow(nRow))
            continue;
        const int nAdded = list.ToggleStatsRows(nRow);
        if (nAdded != 0 && nAdded != 5)
            std::abort();
        nRow += nAdded;
    }
    // Every cell of the first and the last rows: a full list reads the same way in between.
    std::size_t nTextBytes = 0;
    for (int nRow = 0; nRow < list.RowCount(); ++nRow) {
        if (nRow == MAX_CELL_ROWS && list.RowCount() > 2 * MAX_CELL_ROWS)
            nRow = list.RowCount() - MAX_CELL_ROWS;
        for (int nColumn = 0; nColumn < LIST_COLUMNS; ++nColumn)
            nTextBytes += list.CellText(nRow, nColumn).size() + (list.CellImage(nRow, nColumn) & 1);
    }
    for (int nRow = list.RowCount() - 1; nRow >= 0; --nRow)
        if (list.IsRecordRow(nRow))
            list.ToggleStatsRows(nRow);
    if (list.RowCount() != nRecords)
        std::abort();

    int nReports = 0;
    for (int nSlot = nRecords - 1; nSlot >= 0 && nReports < MAX_REPORTS; --nSlot) {
        if (g_StatsRowState[nSlot] == 0 && nSlot != 0)
            continue;
        ++nReports;
        nTextBytes += DataInfoText(DataInfoContent(nSlot)).size();
        // A decoded record has every field of its report: CReportFieldError would end the run.
        nTextBytes += TextReport(nSlot).size();
        // Whatever the run says of itself, a verdict or a refusal with its reason.
        for (CStandard standard : {CStandard::Iso14644_1_2015, CStandard::EuGmpAnnex1_2022}) {
            CVerdict verdict;
            std::string strError;
            if (JudgeRun(nSlot, &standard, verdict, strError) != CJudgement::Judged) {
                if (strError.empty())
                    std::abort();
                continue;
            }
            if (verdict.reasons.empty() || verdict.sizes.size() != 6)
                std::abort();
            ReportLineTable table;
            BuildVerdictReport(CGridReportTarget(), verdict, "K508", CVerdictEvidence(), table);
            nTextBytes += RenderReportLines(table).size();
        }
    }
    if (nTextBytes == 0)
        std::abort();  // every record row shows at least its number
    return 0;
}
