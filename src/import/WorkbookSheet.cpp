#include "import/WorkbookSheet.h"

#include <algorithm>

bool WorkbookSheet::Add(int firstRow, int lastRow, int firstColumn, int lastColumn,
                        const WorkbookCell& cell) {
    if ((cell.IsEmpty() && !cell.uncalculated) || firstRow < 1 || firstColumn < 1 || firstRow > kMaxRow ||
        firstColumn > kMaxColumn)
        return true;
    if (m_cellRuns >= kMaxCells)
        return false;
    lastRow = std::clamp(lastRow, firstRow, kMaxRow);
    lastColumn = std::clamp(lastColumn, firstColumn, kMaxColumn);
    if (m_rows.empty() || m_rows.back().firstRow != firstRow || m_rows.back().lastRow != lastRow)
        m_rows.push_back(RowBlock{firstRow, lastRow, {}});
    m_rows.back().spans.push_back(Span{firstColumn, lastColumn, cell});
    ++m_cellRuns;
    return true;
}

void WorkbookSheet::Finish() {
    // Writers put rows and cells in order; sorting only guards against files that do not.
    auto byRow = [](const RowBlock& a, const RowBlock& b) { return a.firstRow < b.firstRow; };
    if (!std::is_sorted(m_rows.begin(), m_rows.end(), byRow))
        std::stable_sort(m_rows.begin(), m_rows.end(), byRow);
    for (RowBlock& block : m_rows) {
        auto byColumn = [](const Span& a, const Span& b) { return a.firstColumn < b.firstColumn; };
        if (!std::is_sorted(block.spans.begin(), block.spans.end(), byColumn))
            std::stable_sort(block.spans.begin(), block.spans.end(), byColumn);
    }
}

const WorkbookCell* WorkbookSheet::Find(int row, int column) const {
    auto block = std::upper_bound(m_rows.begin(), m_rows.end(), row,
                                  [](int r, const RowBlock& b) { return r < b.firstRow; });
    // A malformed file may repeat a row: look at every block that starts on the same row.
    const int startRow = block == m_rows.begin() ? 0 : std::prev(block)->firstRow;
    while (block != m_rows.begin() && std::prev(block)->firstRow == startRow) {
        --block;
        if (block->lastRow < row)
            continue;
        auto span = std::upper_bound(block->spans.begin(), block->spans.end(), column,
                                     [](int c, const Span& s) { return c < s.firstColumn; });
        if (span != block->spans.begin() && std::prev(span)->lastColumn >= column)
            return &std::prev(span)->cell;
    }
    return nullptr;
}
