/*
 * Presents a MeasurementGrid to Qt views with a shift of one: grid row 0 and column 0 feed the
 * headers, and grid cell (r, c) appears at model index (r - 1, c - 1). A set of integer keys
 * records which grid cells show the pink check colour. SetPink and ClearPink change that set and
 * emit dataChanged so views repaint the background. Cell texts are read from the grid on every
 * data call, so after the grid is edited through Grid() a caller must call Refresh to have views
 * read it again.
 */
#include "certificate/MeasurementGridModel.h"

#include <QColor>

void MeasurementGridModel::SetPink(int row, int column, bool pink) {
    // Positions outside the grid are ignored, so the pink set holds only keys of real grid cells.
    if (!MeasurementGrid::Contains(row, column))
        return;
    if (pink)
        m_pink.insert(Key(row, column));
    else
        m_pink.remove(Key(row, column));
    // Row 0 and column 0 are headers, not model cells, so a mark there can be stored but no index
    // is signalled; grid cell (3, 2) is signalled as model index (2, 1).
    if (row >= 1 && column >= 1) {
        const QModelIndex cell = index(row - 1, column - 1);
        Q_EMIT dataChanged(cell, cell, {Qt::BackgroundRole});
    }
}

void MeasurementGridModel::ClearPink() {
    m_pink.clear();
    // One Refresh covers any number of cells that lost their mark, instead of one signal per cell.
    Refresh();
}

void MeasurementGridModel::Refresh() {
    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    Q_EMIT headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int MeasurementGridModel::rowCount(const QModelIndex& parent) const {
    // One less than the grid's rows because grid row 0 is shown as the horizontal header, not as a
    // row.
    return parent.isValid() ? 0 : MeasurementGrid::kRows - 1;
}

int MeasurementGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : MeasurementGrid::kColumns - 1;
}

QVariant MeasurementGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const int row = index.row() + 1;
    const int column = index.column() + 1;
    switch (role) {
    case Qt::DisplayRole:
        return m_grid.cell(row, column);
    case Qt::BackgroundRole:
        // Unmarked cells get opaque white rather than the view's default, so clearing a mark
        // always repaints the cell plainly.
        return QColor(IsPink(row, column) ? kPink : QRgb(0xFFFFFFFF));
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    default:
        return {};
    }
}

QVariant MeasurementGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        // Model column 0 is grid column 1, hence section + 1; the caption is read from grid row 0.
        if (role == Qt::DisplayRole)
            return m_grid.cell(0, section + 1);
        // "výsledek" sits at the bottom, below the unit and format lists.
        if (role == Qt::TextAlignmentRole)
            return int(section + 1 == 3 && m_grid.cell(0, 3) == QStringLiteral("výsledek")
                           ? Qt::AlignHCenter | Qt::AlignBottom
                           : Qt::AlignCenter);
        return {};
    }
    // Vertical header: the text of grid column 0 in the same grid row.
    if (role == Qt::DisplayRole)
        return m_grid.cell(section + 1, 0);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags MeasurementGridModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
