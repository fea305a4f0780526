// VexloSoft — the record list as a Qt table model over the rows of CRecordList.
#include "views/qt/RecordListModel.h"

#include "device/RecordStore.h"
#include "views/RecordListText.h"
#include "views/qt/ListImages.h"

// Presents the rows of m_list to Qt's views and announces their changes. The view pulls texts,
// images and alignment through data() and headerData(), while filling, clearing and folding go the
// other way. Those changes to m_list must stay between the matching begin and end calls, or
// attached views keep stale rows and selections. A valid parent has no rows or columns because the
// table is flat.
int CRecordListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_list.RowCount();
}

int CRecordListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : LIST_COLUMNS;
}

QVariant CRecordListModel::data(const QModelIndex& index, int nRole) const {
    if (!index.isValid())
        return QVariant();
    switch (nRole) {
        case Qt::DisplayRole:
            return QString::fromStdString(m_list.CellText(index.row(), index.column()));
        case Qt::DecorationRole: {
            const int nImage = m_list.CellImage(index.row(), index.column());
            return nImage == LIST_IMAGE_NONE ? QVariant() : QVariant(CListImage(nImage));
        }
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(
                Qt::AlignVCenter |
                (ListColumnRightAligned(index.column()) ? Qt::AlignRight : Qt::AlignHCenter));
        default:
            return QVariant();
    }
}

QVariant CRecordListModel::headerData(int nSection, Qt::Orientation orientation, int nRole) const {
    if (orientation != Qt::Horizontal)
        return QVariant();
    if (nRole == Qt::DisplayRole)
        return QString::fromLatin1(ListHeading(nSection));
    if (nRole == Qt::DecorationRole && nSection == 2)
        return HeaderImage(1);
    if (nRole == Qt::TextAlignmentRole)
        return QVariant::fromValue(
            Qt::AlignVCenter |
            (ListColumnRightAligned(nSection) ? Qt::AlignRight : Qt::AlignHCenter));
    return QVariant();
}

void CRecordListModel::Fill() {
    beginResetModel();
    m_list.Fill();
    endResetModel();
}

void CRecordListModel::DeleteAllItems() {
    beginResetModel();
    m_list.Clear();
    endResetModel();
}

bool CRecordListModel::ToggleStatsRows(int nRow) {
    if (!m_list.IsRecordRow(nRow))
        return false;
    // Read before the toggle, because Qt must be told whether rows will come or go, and which,
    // before they do. For row 4 the block starts at row 5 and ends at row 4 + LIST_STATS_ROWS.
    const int nState = g_StatsRowState[m_list.Row(nRow).nRecord];
    if (nState == STATS_FOLDED) {
        beginInsertRows(QModelIndex(), nRow + 1, nRow + LIST_STATS_ROWS);
        m_list.ToggleStatsRows(nRow);
        endInsertRows();
    } else if (nState == STATS_UNFOLDED) {
        beginRemoveRows(QModelIndex(), nRow + 1, nRow + LIST_STATS_ROWS);
        m_list.ToggleStatsRows(nRow);
        endRemoveRows();
    } else {
        return false;
    }
    // The insert or remove notice covers just the block; the record row's own image in column 2
    // has to be refreshed separately.
    emit dataChanged(index(nRow, 2), index(nRow, 2), {Qt::DecorationRole});
    return true;
}
