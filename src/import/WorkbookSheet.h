#pragma once

#include "import/Workbook.h"

#include <vector>

// The filled cells of one sheet, kept sparse: runs of equal rows, each with runs of equal cells,
// so that repeat counts and far-away cells cost nothing.
class WorkbookSheet {
public:
    // The largest sheet the readers address; cells beyond it are ignored.
    static constexpr int kMaxRow = 1048576;
    static constexpr int kMaxColumn = 16384;
    // Filled cell runs kept per sheet before the sheet counts as too large.
    static constexpr int kMaxCells = 2000000;

    // Adds a run of equal cells over rows firstRow..lastRow, columns firstColumn..lastColumn
    // (1-based). Returns false when the sheet already holds kMaxCells runs.
    bool Add(int firstRow, int lastRow, int firstColumn, int lastColumn, const WorkbookCell& cell);
    // Sorts what was added; call once after the last Add.
    void Finish();

    const WorkbookCell* Find(int row, int column) const;
    int CellRuns() const { return m_cellRuns; }

private:
    struct Span {
        int firstColumn;
        int lastColumn;
        WorkbookCell cell;
    };
    struct RowBlock {
        int firstRow;
        int lastRow;
        std::vector<Span> spans;
    };
    std::vector<RowBlock> m_rows;
    int m_cellRuns = 0;
};
