/*
 * Holds one block of copied cell texts for the whole run and writes it back into a grid at a
 * chosen top left cell. Copy fills the block from a selection, Paste writes it anywhere, and
 * DeleteBlock empties a selection without touching the buffer. Captions (row 0) and ordinals
 * (column 0) are never written. The block stays until the next Copy that is not made leftwards, or
 * until Clear.
 */
#include "certificate/GridCopyBuffer.h"

namespace {
// Captions and ordinals are never written by the block commands.
bool IsDataCell(int row, int column) {
    // Row 0, column 0 and anything outside the grid are excluded.
    return MeasurementGrid::Contains(row, column) && row >= 1 && column >= 1;
}
} // namespace

GridCopyBuffer& GridCopyBuffer::Shared() {
    // A function-local static, created on the first call and shared by every caller.
    static GridCopyBuffer buffer;
    return buffer;
}

void GridCopyBuffer::Clear() {
    m_rows.clear();
    m_columnCount = 0;
}

void GridCopyBuffer::Copy(const MeasurementGrid& grid, int anchorRow, int anchorColumn, int endRow,
                          int endColumn) {
    // The leftward check comes before Clear, so such a selection keeps the old block; an upward
    // one clears it and then returns, leaving it empty.
    if (endColumn < anchorColumn)
        return;
    Clear();
    if (endRow < anchorRow)
        return;
    // Columns 3 to 5 give a width of 3; each stored row gets exactly this many cells.
    m_columnCount = endColumn - anchorColumn + 1;
    for (int row = anchorRow; row <= endRow; ++row) {
        QStringList cells;
        cells.reserve(m_columnCount);
        for (int column = anchorColumn; column <= endColumn; ++column)
            cells.append(grid.cell(row, column));
        m_rows.append(cells);
    }
}

int GridCopyBuffer::Paste(MeasurementGrid& grid, int row, int column) const {
    int written = 0;
    for (int i = 0; i < m_rows.size(); ++i) {
        for (int j = 0; j < m_columnCount; ++j) {
            // Skipped cells are not counted, so the result can be less than rows times columns.
            if (!IsDataCell(row + i, column + j))
                continue;
            grid.setCell(row + i, column + j, m_rows.at(i).at(j));
            ++written;
        }
    }
    return written;
}

void GridCopyBuffer::DeleteBlock(MeasurementGrid& grid, int anchorRow, int anchorColumn, int endRow,
                                 int endColumn) {
    // An end before the anchor makes a loop empty, so nothing is cleared.
    for (int row = anchorRow; row <= endRow; ++row) {
        for (int column = anchorColumn; column <= endColumn; ++column) {
            if (IsDataCell(row, column))
                grid.setCell(row, column, QString());
        }
    }
}
