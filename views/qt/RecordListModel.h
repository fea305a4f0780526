// VexloSoft — the record list as a Qt table model over the rows of CRecordList.
#pragma once

#include <QAbstractTableModel>

#include "views/RecordList.h"

// Cell texts are worked out from the store when a cell is shown, so a fill of 9,999 records
// costs one row entry each. GUI thread only.
class CRecordListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int nRole) const override;
    QVariant headerData(int nSection, Qt::Orientation orientation, int nRole) const override;

    void Fill();
    void DeleteAllItems();
    // Unfolds or folds the statistic block of the record row; true when rows changed.
    bool ToggleStatsRows(int nRow);
    const CRecordList& List() const { return m_list; }

private:
    CRecordList m_list;
};
