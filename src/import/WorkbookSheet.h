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

    // Marks rows firstRow..lastRow as hidden.
    void AddHiddenRows(int firstRow, int lastRow);

    const WorkbookCell* Find(int row, int column) const;
    int CellRuns() const { return m_cellRuns; }
    bool IsRowHidden(int row) const;
    // The first row below afterRow with a filled cell in the column; 0 when there is none.
    int NextFilledRow(int column, int afterRow) const;
    // Cell runs that hold formulas without their results.
    int UncalculatedRuns() const { return m_uncalculatedRuns; }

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
    struct RowRange {
        int first;
        int last;
    };
    std::vector<RowBlock> m_rows;
    std::vector<RowRange> m_hidden; // sorted by Finish
    int m_cellRuns = 0;
    int m_uncalculatedRuns = 0;
};
