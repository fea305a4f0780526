// VexloSoft — the classification report of one record, built into a ReportLineTable.
#include "report/ReportContent.h"

#include "device/RecordFields.h"
#include "device/RecordStore.h"
#include "device/TextFormat.h"
#include "report/ClassificationTables.h"

namespace {

// Turns one stored record into the lines of a classification report: a header that identifies the
// run, then, for ISO and EC GMP runs, a block of limits, location averages and statistics for one
// channel after another. The header must be built first, because it empties the table and leaves
// the line count from which the body goes on. Field texts come from the global record store
// through accessors that throw CReportFieldError; BuildWholeReport runs both builders in order and
// turns that exception into an error text.
const std::string SOLID_RULE = "|" + std::string(122, '-') + "|";
const char* const DASHED_RULE =
    "  ----- --------- --------- --------- --------- --------- --------- --------- --------- "
    "--------- --------- --------- --------- ";

// The running flag is tested first, so the record count is not read while the worker is writing
// the store.
bool StoreReady(const CReportSource& source) {
    return !source.bReadRunning && g_nRecordCount > 0;
}

const CRecordFields& SlotFields(int nSlot) {
    if (nSlot < 0 || nSlot >= MAX_RECORDS)
        throw CReportFieldError("record " + IntText(nSlot + 1) + " is not in the store");
    return g_RecordFields[nSlot];
}

// A copy: report texts are built around it, and a report reads a few dozen fields.
std::string Field(const CRecordFields& fields, int nField) {
    if (nField < 0 || static_cast<std::size_t>(nField) >= fields.size())
        throw CReportFieldError("the record has no field " + IntText(nField));
    return std::string(fields[nField]);
}

// "ISO 5" gives "5". Without the test for an empty text, size() - 1 would wrap round to a huge
// offset.
std::string LastCharacter(std::string_view strText) {
    return strText.empty() ? std::string() : std::string(strText.substr(strText.size() - 1));
}

// Pads but never cuts: a text longer than nWidth comes back whole, so a wide number overruns its
// column instead of losing digits.
std::string RightAligned(std::string strText, std::size_t nWidth) {
    if (strText.size() < nWidth)
        strText.insert(0, nWidth - strText.size(), ' ');
    return strText;
}

// "%14.1f" and "%15d" without the C locale's say in the decimal point.
std::string Fixed14_1(double v) {
    return RightAligned(FixedText(v, 1), 14);
}
std::string Int15(long long v) {
    return RightAligned(IntText(v), 15);
}

// "----" stays as it is; anything else is shown as a number.
std::string StatisticText(const std::string& strField) {
    return strField == "----" ? strField : Fixed14_1(DoubleFromText(strField));
}

// A cursor over the table's lines for the body. It starts on the last line already in use, so
// NewLine must come before the first Cell, or that cell would join the header's line. It keeps
// references, so the layout and the table must outlive it.
class CBodyBuilder {
public:
    CBodyBuilder(const ReportLayout& layout, ReportLineTable& table, int nLine)
        : m_layout(layout), m_table(table), m_nLine(nLine) {}

    // Starts the next line and puts a cell at the column.
    void NewLine() { ++m_nLine; }
    void Cell(int x, std::string strText) {
        m_table.AddCell(m_nLine, x, m_layout.LineY(m_nLine), std::move(strText));
    }
    int LastLine() const { return m_nLine; }

private:
    const ReportLayout& m_layout;
    ReportLineTable& m_table;
    int m_nLine;
};

// Minutes of sampling per location: field 9 as hh:mm:ss, times the cycles of field 5.
double SampleMinutes(const std::string& strDuration, const std::string& strCycles) {
    // The parts are read by position: "00:01:30" with 3 cycles gives (0 + 60 + 30) / 60 * 3 = 4.5
    // minutes.
    const double dHours = DoubleFromText(strDuration.substr(0, 2));
    // substr throws when its start lies past the end, so a text of three characters or fewer
    // counts as zero minutes.
    const double dMinutes = strDuration.size() > 3 ? DoubleFromText(strDuration.substr(3, 2)) : 0.0;
    const double dSeconds =
        DoubleFromText(strDuration.size() >= 2 ? strDuration.substr(strDuration.size() - 2) : "");
    return (3600 * dHours + 60 * dMinutes + dSeconds) / 60 * DoubleFromText(strCycles);
}

}  // namespace

bool BuildReportHeader(const CReportTarget& target, const CReportSource& source,
                       ReportLineTable& table) {
    if (!StoreReady(source))
        return false;
    const CRecordFields& f = SlotFields(source.nSlot);
    const ReportLayout layout = ReportLayout::For(target);
    // Emptied only after SlotFields has accepted the slot, so a bad slot leaves the previous lines
    // in place. EmptyLines does not touch the line count, hence the SetLineCount before each
    // successful return.
    table.EmptyLines();

    const std::string& strDate = Field(f, FIELD_SAMPLING_DATE);
    // Moves the year to the end: "2031-04-09" becomes "04-09/2031". A date shorter than five
    // characters is used whole, as the start for substr would wrap.
    const std::string strStamp =
        (strDate.size() >= 5 ? strDate.substr(strDate.size() - 5) : strDate) + "/" +
        strDate.substr(0, 4) + ", " + Field(f, FIELD_SAMPLING_CLOCK);
    const std::string& strMode = Field(f, FIELD_MODE);
    std::string strBanner;
    if (strMode == "ISO")
        strBanner = "|=========+=========+++ ISO 14644-1: " + strStamp + " +++==========+========|";
    else if (strMode == "EC GMP")
        strBanner = "|=========+==========+++ EC GMP: " + strStamp + " +++===========+=========|";
    else
        strBanner =
            "|=========+==========+++ " + strMode + ": " + strStamp + " +++===========+=========|";
    table.AddCell(0, layout.x0, layout.LineY(0), strBanner);
    table.AddCell(1, layout.x0, layout.LineY(1),
                  std::string(35, ' ') + "Pelkor Technology Particle Counter " +
                      source.strModelText + ", Serial # : " + Field(f, FIELD_SERIAL));
    // BuildReportBody turns down the same modes, so these two lines are then the whole report.
    if (strMode != "ISO" && strMode != "EC GMP") {
        table.SetLineCount(2);
        return true;
    }

    table.AddCell(2, layout.x0, layout.LineY(2), SOLID_RULE + " ");
    const std::string strClass = LastCharacter(Field(f, FIELD_CLASS_LEVEL));
    table.AddCell(3, layout.x0, layout.LineY(3),
                  (strMode == "ISO" ? "Targeted Class : " : "Grade : ") + strClass);
    const char* pszAreaUnit = LastCharacter(Field(f, FIELD_BYTE_PAIR)) == "0" ? " m^2" : " ft^2";
    table.AddCell(3, layout.x2, layout.LineY(3),
                  "Room Area : " + Field(f, FIELD_ROOM_AREA) + " " + pszAreaUnit);
    table.AddCell(4, layout.x0, layout.LineY(4), "Room Status : " + Field(f, FIELD_ROOM_STATUS));
    table.AddCell(4, layout.x2, layout.LineY(4), "Air Flow : " + Field(f, FIELD_AIR_FLOW));
    table.AddCell(5, layout.x0, layout.LineY(5),
                  "Min Locations : " + Field(f, FIELD_MIN_LOCATIONS));
    table.SetLineCount(5);
    return true;
}

bool BuildReportBody(const CReportTarget& target, const CReportSource& source,
                     ReportLineTable& table) {
    if (!StoreReady(source))
        return false;
    const int nSlot = source.nSlot;
    const CRecordFields& f = SlotFields(nSlot);
    const std::string& strMode = Field(f, FIELD_MODE);
    const bool bIso = strMode == "ISO";
    if (!bIso && strMode != "EC GMP")
        return false;

    const ReportLayout layout = ReportLayout::For(target);
    const int x0 = layout.x0, x2 = layout.x2, step = layout.step;
    // The ISO class is the last character alone, while the grade lookup gets the whole field.
    const int nClass = static_cast<int>(IntFromText(LastCharacter(Field(f, FIELD_CLASS_LEVEL))));
    const int nGrade = GmpGradeIndex(Field(f, FIELD_CLASS_LEVEL));
    const std::string& strOccupancy = Field(f, FIELD_ROOM_STATUS);
    const double dMinutes =
        SampleMinutes(Field(f, FIELD_SAMPLING_DURATION), Field(f, FIELD_TOTAL_CYCLE));
    const long long nLocationsField = IntFromText(Field(f, FIELD_LOCATION));
    const bool bStatistics =
        g_StatsRowState[nSlot] == STATS_FOLDED || g_StatsRowState[nSlot] == STATS_UNFOLDED;

    CBodyBuilder b(layout, table, table.LineCount());
    for (int ch = 0; ch < 6; ++ch) {
        // The channels' fields lie one after another, so Ch1's index plus ch reaches the same
        // field of another channel.
        const std::string& strSize = Field(f, FIELD_CH1_SIZE + ch);
        // EC GMP grades by 0.5 um (Ch2) and by whichever of Ch5 and Ch6 counts 5.0 um.
        if (!bIso && !(ch == 1 || ((ch == 4 || ch == 5) && strSize == "5.0um")))
            continue;

        double dSize = 0;
        const int nSizeCode = ParticleSizeCode(strSize, &dSize);
        std::string strVolume, strLimit;
        if (bIso) {
            strVolume = FixedText(IsoRequiredVolume(nClass, dSize), 3);
            strLimit = IsoLimitText(nClass, strSize);
        } else {
            // A grade or occupancy outside the tables has no limit to show.
            const char* pszVolume = GmpRequiredVolumeText(nGrade, strOccupancy, nSizeCode);
            const char* pszLimit = GmpLimitText(nGrade, strOccupancy, nSizeCode);
            strVolume = pszVolume != nullptr ? pszVolume : "NA";
            strLimit = pszLimit != nullptr ? pszLimit : "NA";
        }

        b.NewLine();
        b.Cell(x0, SOLID_RULE);
        b.NewLine();
        b.Cell(x0, "Particle Size : " + strSize);
        b.Cell(x2, "Unit : particles" + Field(f, FIELD_UNIT));
        b.NewLine();
        b.Cell(x0, "Required Vol : " + strVolume + " L");
        b.Cell(x2, "Min Sample Time : " + FixedText(dMinutes, 3) + " min ");
        b.NewLine();
        // 4.5 minutes at 2.83 litres per minute give 12.735 L.
        b.Cell(x0, "Sampled Vol : " + FixedText(dMinutes * SampleFlowLitresPerMinute, 3) + " L");
        b.Cell(x2, "Concen Limit : " + strLimit);
        b.NewLine();
        b.Cell(x0, DASHED_RULE);

        const CTextList& stats = g_LocationStats[nSlot][ch];
        // Without all three values there is no group of locations to walk through, so the channel
        // ends at its rule, with neither the location table nor the statistics.
        if (stats.size() < 3)
            continue;
        const long long n = IntFromText(stats[0]);
        const long long c = IntFromText(stats[1]);
        b.NewLine();
        b.Cell(x0, "Locations");
        b.Cell(x0 + step, "    Cycle");
        b.Cell(x0 + 2 * step, "Avg Concen");
        // Steps back from the current slot by c records a location: with nSlot 10, n 3 and c 2,
        // the rows come from slots 6, 8 and 10, oldest first.
        for (long long k = 0; k < n; ++k) {
            // The last slot of each location's group; a row that would lie before the first
            // record, or carries no triple, is left out.
            const long long nRowSlot = nSlot - (n - 1 - k) * c;
            if (nRowSlot < 0 || nRowSlot > nSlot)
                continue;
            const CTextList& row = g_LocationStats[nRowSlot][ch];
            if (row.size() < 3)
                continue;
            b.NewLine();
            b.Cell(x0, Int15(IntFromText(row[0])));
            b.Cell(x0 + step, Int15(c));
            b.Cell(x0 + 2 * step, Fixed14_1(DoubleFromText(row[2])));
        }
        b.NewLine();
        b.Cell(x0, DASHED_RULE);
        if (!bStatistics)
            continue;
        b.NewLine();
        b.Cell(x0, "Max");
        b.Cell(x0 + step, "Min");
        b.Cell(x0 + 2 * step, "Mean");
        b.Cell(x0 + 3 * step, "StdDev");
        if (bIso)
            b.Cell(x0 + 4 * step, "95% UCL");
        b.NewLine();
        b.Cell(x0, Fixed14_1(g_ChannelMax[nSlot][ch]));
        b.Cell(x0 + step, Fixed14_1(g_ChannelMin[nSlot][ch]));
        b.Cell(x0 + 2 * step, Fixed14_1(DoubleFromText(Field(f, FIELD_CH1_AVG + ch))));
        b.Cell(x0 + 3 * step, StatisticText(Field(f, FIELD_CH1_SD + ch)));
        // Outside 2 to 9 locations the cell stays empty under its heading.
        if (bIso && nLocationsField >= 2 && nLocationsField <= 9)
            b.Cell(x0 + 4 * step, StatisticText(Field(f, FIELD_CH1_UCL + ch)));
    }
    table.SetLineCount(b.LastLine() + 1);
    return true;
}

bool BuildWholeReport(const CReportTarget& target, const CReportSource& source,
                      ReportLineTable& table, std::string& strError) {
    try {
        if (!BuildReportHeader(target, source, table)) {
            strError = "there is no record to print";
            return false;
        }
        // A false here is no failure: a run without classification prints its header alone.
        BuildReportBody(target, source, table);
    } catch (const CReportFieldError& error) {
        strError = error.what();
        // The table may be partly built by now, so callers must go by the return value.
        return false;
    }
    return true;
}
