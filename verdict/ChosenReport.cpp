// VexloSoft — the report chosen for a record.
#include "verdict/ChosenReport.h"

#include "device/TextFormat.h"

const CStandard* ChosenStandard(CReportChoice choice) {
    static const CStandard s_iso = CStandard::Iso14644_1_2015;
    static const CStandard s_gmp = CStandard::EuGmpAnnex1_2022;
    switch (choice) {
        case CReportChoice::Iso14644_1_2015:
            return &s_iso;
        case CReportChoice::EuGmpAnnex1_2022:
            return &s_gmp;
        case CReportChoice::Counter:
        case CReportChoice::RunStandard:
            break;
    }
    return nullptr;
}

const char* ReportChoiceKey(CReportChoice choice) {
    switch (choice) {
        case CReportChoice::RunStandard:
            return "verdict";
        case CReportChoice::Iso14644_1_2015:
            return StandardKey(CStandard::Iso14644_1_2015);
        case CReportChoice::EuGmpAnnex1_2022:
            return StandardKey(CStandard::EuGmpAnnex1_2022);
        case CReportChoice::Counter:
            break;
    }
    return "counter";
}

CReportChoice ReportChoiceOfKey(const std::string& strKey) {
    for (CReportChoice choice : {CReportChoice::Iso14644_1_2015, CReportChoice::EuGmpAnnex1_2022,
                                 CReportChoice::RunStandard})
        if (strKey == ReportChoiceKey(choice))
            return choice;
    return CReportChoice::Counter;
}

bool BuildChosenReport(const CReportTarget& target, const CReportSource& source,
                       CReportChoice choice, const CEvidenceLookup& evidenceOf,
                       ReportLineTable& table, std::string& strError) {
    if (choice == CReportChoice::Counter || source.bReadRunning)
        return BuildWholeReport(target, source, table, strError);
    const CStandard* pStandard = ChosenStandard(choice);
    CVerdict verdict;
    std::string strWhy;
    if (JudgeRun(source.nSlot, pStandard, verdict, strWhy) == CJudgement::Judged) {
        BuildVerdictReport(target, verdict, source.strModelText,
                           evidenceOf ? evidenceOf(verdict.run) : CVerdictEvidence(), table);
        return true;
    }
    // The counter's report, two lines down, under the reason why there is no verdict.
    ReportLineTable counter;
    if (!BuildWholeReport(target, source, counter, strError))
        return false;
    const ReportLayout layout = ReportLayout::For(target);
    table.EmptyLines();
    table.AddCell(0, layout.x0, layout.LineY(0),
                  std::string("No ") + (pStandard != nullptr ? StandardTitle(*pStandard) : "") +
                      (pStandard != nullptr ? " verdict: " : "verdict: ") + strWhy);
    for (int nLine = 0; nLine < counter.LineCount() && nLine < counter.Capacity(); ++nLine)
        for (const CReportCell& cell : counter.Line(nLine))
            table.AddCell(nLine + 2, cell.x, cell.y + 2 * layout.pitch, cell.strText);
    table.SetLineCount(counter.LineCount() + 2);
    return true;
}
