#pragma once

#include "store/MeasurementGrid.h"

#include <QList>
#include <QStringList>

// The grid's own copy buffer (Ctrl+C / Ctrl+V): a block of cell texts with the number of rows and
// columns copied. Separate from the system clipboard; the program keeps one for its whole run.
// A selection is given as its anchor (where it started) and its end (where it was extended to).
class GridCopyBuffer {
public:
    // The buffer the grid uses; it keeps its content across certificates.
    static GridCopyBuffer& Shared();

    // A selection towards the left leaves the buffer unchanged; otherwise it is emptied and takes
    // the block row by row (nothing for a selection made upwards).
    void Copy(const MeasurementGrid& grid, int anchorRow, int anchorColumn, int endRow, int endColumn);
    // Writes the block with its top left cell at (row, column); cells outside the grid are skipped.
    // Returns the number of cells written.
    int Paste(MeasurementGrid& grid, int row, int column) const;
    // Empties every cell from the anchor to the end of the selection.
    static void DeleteBlock(MeasurementGrid& grid, int anchorRow, int anchorColumn, int endRow,
                            int endColumn);

    int RowCount() const { return int(m_rows.size()); }
    int ColumnCount() const { return m_columnCount; }
    const QList<QStringList>& Rows() const { return m_rows; }
    void Clear();

private:
    QList<QStringList> m_rows;
    int m_columnCount = 0;
};
