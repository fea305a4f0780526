// VexloSoft — the rows of the record list: record rows and the statistic blocks under them.
#pragma once

#include <string>
#include <vector>

// Index of the last row of the list: record count - 1 after a fill, -1 when empty, +5 when a
// statistic block unfolds and -5 when it folds. GUI thread (or the one thread of `vexlo`).
extern int g_nLastRow;

struct CListRow {
    int nRecord = 0;  // 0-based record index
    int nStat = -1;   // -1: the record's own row; 0 to 4: MAX, MIN, AVG, SD, 95%UCL
};

class CRecordList {
public:
    // One folded row per stored record, at most 9999.
    void Fill();
    void Clear();

    int RowCount() const { return static_cast<int>(m_rows.size()); }
    const CListRow& Row(int nRow) const { return m_rows[nRow]; }
    bool IsRecordRow(int nRow) const { return ValidRow(nRow) && m_rows[nRow].nStat < 0; }
    std::string CellText(int nRow, int nColumn) const;
    int CellImage(int nRow, int nColumn) const;
    // The record of a row: the number in its column 0, minus one; -1 for no row.
    int RecordOfRow(int nRow) const;

    // Unfolds or folds the statistic block of nRecord under record row nRow.
    void ExpandStatsRows(int nRow, int nRecord);
    void CollapseStatsRows(int nRow, int nRecord);
    // A click on a record row: unfolds a folded block, folds an unfolded one. Returns +5, -5
    // or 0 (no statistics, or not a record row).
    int ToggleStatsRows(int nRow);

private:
    bool ValidRow(int nRow) const { return nRow >= 0 && nRow < RowCount(); }
    std::vector<CListRow> m_rows;
};
