/*
 * Serves a header, per-column alignments and rows of texts as a flat Qt table. SetRows and the
 * helpers built on it reset the whole model. AppendRows announces only the new rows, so views keep
 * what they already show.
 */
#include "reports/ListingTableModel.h"

ListingTableModel::ListingTableModel(const QStringList& header, const QList<Qt::Alignment>& alignments,
                                     QObject* parent)
    : QAbstractTableModel(parent), m_header(header), m_alignments(alignments) {}

void ListingTableModel::SetRows(QList<QStringList> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void ListingTableModel::SetEmptyRows(int count) {
    QList<QStringList> rows;
    rows.fill(QStringList(), count);
    SetRows(std::move(rows));
}

void ListingTableModel::AppendRows(const QList<QStringList>& rows) {
    if (rows.isEmpty())
        return;
    // With 3 rows shown, appending 2 announces rows 3 to 4. Empty input returns early because a
    // range whose last row precedes its first is not a valid insertion.
    beginInsertRows(QModelIndex(), int(m_rows.size()), int(m_rows.size() + rows.size() - 1));
    m_rows.append(rows);
    endInsertRows();
}

QString ListingTableModel::Text(int row, int column) const {
    if (row < 0 || row >= m_rows.size())
        return QString();
    // value gives an empty string for a column past the end of a short row.
    return m_rows[row].value(column);
}

int ListingTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ListingTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_header.size());
}

QVariant ListingTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return QVariant();
    if (role == Qt::DisplayRole)
        return Text(index.row(), index.column());
    // Columns without an alignment entry fall back to left and vertically centred.
    if (role == Qt::TextAlignmentRole)
        return m_alignments.value(index.column(), Qt::AlignLeft | Qt::AlignVCenter).toInt();
    return QVariant();
}

QVariant ListingTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_header.value(section);
    if (role == Qt::TextAlignmentRole)
        return Qt::Alignment(Qt::AlignCenter).toInt();
    return QVariant();
}
