/*
 * Keeps the grid as one flat list of kRows × kColumns texts, where cell (row, column) sits at
 * index row * kColumns + column. Every access is bounds-checked through Contains. Row and SetRow
 * copy the nine stored columns 1 to 9 of one row to and from a MeasurementRow.
 */
#include "store/MeasurementGrid.h"

namespace {
// Shared empty text that cell returns for positions outside the grid, so cell can hand back a
// const reference in every case.
const QString kEmpty;
}

MeasurementGrid::MeasurementGrid() : m_cells(kRows * kColumns) {}

const QString& MeasurementGrid::cell(int row, int column) const {
    if (!Contains(row, column))
        return kEmpty;
    return m_cells.at(row * kColumns + column);
}

void MeasurementGrid::setCell(int row, int column, const QString& text) {
    if (!Contains(row, column))
        return;
    const int index = row * kColumns + column;
    // Assigns only when the text differs, so a write that changes nothing does not detach the
    // implicitly shared list from its copies.
    if (m_cells.at(index) != text)
        m_cells[index] = text;
}

void MeasurementGrid::Clear() {
    // Starts at index kColumns, which skips row 0 so the captions stay. The isEmpty test avoids
    // detaching the list for cells that are already empty.
    for (int i = kColumns; i < kRows * kColumns; ++i) {
        if (!m_cells.at(i).isEmpty())
            m_cells[i].clear();
    }
}

void MeasurementGrid::ClearOrdinals(int firstRow, int lastRow) {
    // Clamped to rows 1 to 500, so row 0's caption ordinal is never touched.
    firstRow = qMax(firstRow, 1);
    lastRow = qMin(lastRow, kLastDataRow);
    for (int row = firstRow; row <= lastRow; ++row)
        setCell(row, 0, QString());
}

MeasurementRow MeasurementGrid::Row(int row) const {
    MeasurementRow cells;
    for (int column = 1; column <= kStoredColumns; ++column)
        cells[column - 1] = cell(row, column);
    return cells;
}

void MeasurementGrid::SetRow(int row, const MeasurementRow& cells) {
    for (int column = 1; column <= kStoredColumns; ++column)
        setCell(row, column, cells[column - 1]);
}
