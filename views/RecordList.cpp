// VexloSoft — the rows of the record list: record rows and the statistic blocks under them.
#include "views/RecordList.h"

#include <algorithm>

#include "device/RecordFields.h"
#include "device/RecordStore.h"
#include "device/TextFormat.h"
#include "views/RecordListText.h"

// Keeps the list as a flat vector in which a record's row may be followed by its five statistic
// rows. Fill makes one row per record, and ToggleStatsRows inserts or removes a block according to
// g_StatsRowState. Cell texts come from the record store on each call, so the rows hold only
// indexes. Folding and unfolding keep g_nLastRow in step with the vector.
int g_nLastRow = -1;

void CRecordList::Fill() {
    const int nRecords = std::min<int>(g_nRecordCount, MAX_RECORDS);
    m_rows.assign(static_cast<std::size_t>(std::max(nRecords, 0)), CListRow{});
    for (int i = 0; i < nRecords; ++i)
        m_rows[i].nRecord = i;
    g_nLastRow = static_cast<int>(m_rows.size()) - 1;
}

void CRecordList::Clear() {
    m_rows.clear();
}

std::string CRecordList::CellText(int nRow, int nColumn) const {
    if (!ValidRow(nRow))
        return "";
    const CListRow& row = m_rows[nRow];
    return row.nStat < 0 ? RecordCellText(row.nRecord, nColumn)
                         : StatsCellText(row.nRecord, row.nStat, nColumn);
}

int CRecordList::CellImage(int nRow, int nColumn) const {
    if (!ValidRow(nRow))
        return LIST_IMAGE_NONE;
    const CListRow& row = m_rows[nRow];
    if (nColumn == 0)
        return LIST_IMAGE_RECORD;
    if (row.nStat >= 0)
        return LIST_IMAGE_NONE;
    if (nColumn == 2) {
        // An unfolded block decides the image first; the run flag matters only for the others. The
        // size test must precede the read, as a slot may hold too few fields.
        if (g_StatsRowState[row.nRecord] == STATS_UNFOLDED)
            return LIST_IMAGE_UNFOLDED;
        const CRecordFields& fields = g_RecordFields[row.nRecord];
        if (fields.size() > FIELD_RUN_FLAG && IntFromText(fields[FIELD_RUN_FLAG]) == 1)
            return LIST_IMAGE_FOLDED;
        return LIST_IMAGE_NONE;
    }
    // Columns 7 to 12 stand for channels 1 to 6, so column 9 asks about channel 3.
    if (nColumn >= LIST_CHANNEL_COLUMN && nColumn < LIST_CHANNEL_COLUMN + 6 &&
        ChannelAlarm(row.nRecord, nColumn - LIST_CHANNEL_COLUMN + 1))
        return LIST_IMAGE_ALARM;
    return LIST_IMAGE_NONE;
}

int CRecordList::RecordOfRow(int nRow) const {
    if (!ValidRow(nRow))
        return -1;
    // Works for statistic rows too, because their column 0 repeats the record's number: a row
    // numbered 5 gives index 4.
    return static_cast<int>(IntFromText(CellText(nRow, 0))) - 1;
}

// Does not check whether the block is already open; a second call would insert it again.
// ToggleStatsRows makes that check. Unfolding row 2 puts the statistics in rows 3 to 7.
void CRecordList::ExpandStatsRows(int nRow, int nRecord) {
    if (!ValidRow(nRow) || nRecord < 0 || nRecord >= MAX_RECORDS)
        return;
    g_StatsRowState[nRecord] = STATS_UNFOLDED;
    g_nLastRow += LIST_STATS_ROWS;
    std::vector<CListRow> block;
    for (int n = 0; n < LIST_STATS_ROWS; ++n)
        block.push_back(CListRow{nRecord, n});
    m_rows.insert(m_rows.begin() + nRow + 1, block.begin(), block.end());
}

void CRecordList::CollapseStatsRows(int nRow, int nRecord) {
    if (!ValidRow(nRow) || nRecord < 0 || nRecord >= MAX_RECORDS)
        return;
    g_StatsRowState[nRecord] = STATS_FOLDED;
    g_nLastRow -= LIST_STATS_ROWS;
    // Takes the rows below nRow to be the block and stops at the list's end, so that the erase
    // stays in range. With nRow 2 and 8 rows, rows 3 to 7 go.
    const int nLast = std::min(nRow + LIST_STATS_ROWS, RowCount() - 1);
    m_rows.erase(m_rows.begin() + nRow + 1, m_rows.begin() + nLast + 1);
}

int CRecordList::ToggleStatsRows(int nRow) {
    if (!IsRecordRow(nRow))
        return 0;
    const int nRecord = m_rows[nRow].nRecord;
    if (g_StatsRowState[nRecord] == STATS_FOLDED) {
        ExpandStatsRows(nRow, nRecord);
        return LIST_STATS_ROWS;
    }
    if (g_StatsRowState[nRecord] == STATS_UNFOLDED) {
        CollapseStatsRows(nRow, nRecord);
        return -LIST_STATS_ROWS;
    }
    return 0;
}
