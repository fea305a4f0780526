// VexloSoft — the report chosen for a record.
#include "verdict/ChosenReport.h"

#include <algorithm>
#include <vector>

#include "device/TextFormat.h"

namespace {

// strText in lines no wider than nWidth on the target, broken at spaces (a word wider than
// the line stands alone).
std::vector<std::string> WrapToWidth(const CReportTarget& target, const std::string& strText,
                                     int nWidth) {
    std::vector<std::string> lines;
    std::string strLine;
    std::size_t nStart = 0;
    // The "<=" gives the last word its turn: for "a bc" nStart goes 0, 2, 5, and 5 ends the loop.
    // An empty text makes one pass with an empty word and yields no lines.
    while (nStart <= strText.size()) {
        std::size_t nSpace = strText.find(' ', nStart);
        if (nSpace == std::string::npos)
            nSpace = strText.size();
        const std::string strWord = strText.substr(nStart, nSpace - nStart);
        const std::string strLonger = strLine.empty() ? strWord : strLine + " " + strWord;
        // The width is measured on the joined text, spaces included. The test for an empty strLine
        // keeps an overlong first word from pushing an empty line ahead of itself.
        if (!strLine.empty() && target.TextWidth(strLonger) > nWidth) {
            lines.push_back(strLine);
            strLine = strWord;
        } else {
            strLine = strLonger;
        }
        nStart = nSpace + 1;
    }
    if (!strLine.empty())
        lines.push_back(strLine);
    return lines;
}

}  // namespace

const CStandard* ChosenStandard(CReportChoice choice) {
    // The constants are static because their addresses are returned and must outlive the call.
    static const CStandard s_iso = CStandard::Iso14644_1_2015;
    static const CStandard s_gmp = CStandard::EuGmpAnnex1_2022;
    switch (choice) {
        case CReportChoice::Iso14644_1_2015:
            return &s_iso;
        case CReportChoice::EuGmpAnnex1_2022:
            return &s_gmp;
        // Both choices give nullptr. BuildChosenReport deals with Counter before it asks, so a
        // null pointer passed on to JudgeRun there stands for the run's own standard.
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
    // Keys are compared through ReportChoiceKey, so what is saved is what is recognised. Counter
    // is missing from the list because it is the answer when nothing matches.
    for (CReportChoice choice : {CReportChoice::Iso14644_1_2015, CReportChoice::EuGmpAnnex1_2022,
                                 CReportChoice::RunStandard})
        if (strKey == ReportChoiceKey(choice))
            return choice;
    return CReportChoice::Counter;
}

bool BuildChosenReport(const CReportTarget& target, const CReportSource& source,
                       CReportChoice choice, const CEvidenceLookup& evidenceOf,
                       ReportLineTable& table, std::string& strError) {
    // While a read is running, the counter's report is built whatever the choice, and no verdict
    // is tried.
    if (choice == CReportChoice::Counter || source.bReadRunning)
        return BuildWholeReport(target, source, table, strError);
    const CStandard* pStandard = ChosenStandard(choice);
    CVerdict verdict;
    std::string strWhy;
    if (JudgeRun(source.nSlot, pStandard, verdict, strWhy) == CJudgement::Judged) {
        BuildVerdictReport(target, verdict, source.strModelText,
                           evidenceOf ? evidenceOf(verdict) : CVerdictEvidence(), table);
        return true;
    }
    // The counter's report, two lines down, under the reason why there is no verdict.
    ReportLineTable counter;
    // The counter's report goes into a table of its own, because its lines must be moved down
    // before they reach the caller's. If it fails, the caller's table has not been touched yet.
    if (!BuildWholeReport(target, source, counter, strError))
        return false;
    // The layout supplies the left margin x0, the character width w0 and the line pitch for the
    // reason. On screen the width never falls below 40 times w0, so a very narrow pane does not
    // break the reason into single words.
    const ReportLayout layout = ReportLayout::For(target);
    table.EmptyLines();
    // Within the page's margins, or the pane's width.
    const int nWidth = target.IsPrinting()
                           ? target.GetPrintLayout().nTextWidth
                           : std::max(target.ClientWidth() - 2 * layout.x0, 40 * layout.w0);
    // With a named standard the text starts "No", its title, then "verdict: "; for RunStandard,
    // where pStandard is null, it starts "No verdict: ".
    const std::vector<std::string> why =
        WrapToWidth(target,
                    std::string("No ") + (pStandard != nullptr ? StandardTitle(*pStandard) : "") +
                        (pStandard != nullptr ? " verdict: " : "verdict: ") + strWhy,
                    nWidth);
    const int nWhy = static_cast<int>(why.size());
    for (int nLine = 0; nLine < nWhy; ++nLine)
        table.AddCell(nLine, layout.x0, layout.LineY(nLine), why[static_cast<std::size_t>(nLine)]);
    for (int nLine = 0; nLine < counter.LineCount() && nLine < counter.Capacity(); ++nLine)
        for (const CReportCell& cell : counter.Line(nLine))
            table.AddCell(nLine + nWhy + 1, cell.x, cell.y + (nWhy + 1) * layout.pitch,
                          cell.strText);
    // The count is set outright so that it takes in the reason, the blank row and the counter's
    // full line count, including lines without cells.
    table.SetLineCount(counter.LineCount() + nWhy + 1);
    return true;
}
