/*
 * Collects one sheet's filled cells as row blocks, each holding column spans that share one cell
 * value, plus a list of hidden row ranges. Readers call Add and AddHiddenRows while walking a
 * file, then Finish once; Find, IsRowHidden and NextFilledRow depend on the order Finish leaves,
 * using binary search or stopping early over the sorted blocks.
 */
#include "import/WorkbookSheet.h"

#include <algorithm>

bool WorkbookSheet::Add(int firstRow, int lastRow, int firstColumn, int lastColumn,
                        const WorkbookCell& cell) {
    // Empty cells, unless they mark an uncalculated formula, and cells outside the sheet are
    // dropped but still count as success and take no room toward kMaxCells.
    if ((cell.IsEmpty() && !cell.uncalculated) || firstRow < 1 || firstColumn < 1 || firstRow > kMaxRow ||
        firstColumn > kMaxColumn)
        return true;
    if (m_cellRuns >= kMaxCells)
        return false;
    // Clamping also repairs a reversed range: lastRow 3 with firstRow 5 becomes the single row 5.
    lastRow = std::clamp(lastRow, firstRow, kMaxRow);
    lastColumn = std::clamp(lastColumn, firstColumn, kMaxColumn);
    // A run joins the last block only when it covers exactly the same rows; the same rows added
    // again later start a new block, which Find allows for.
    if (m_rows.empty() || m_rows.back().firstRow != firstRow || m_rows.back().lastRow != lastRow)
        m_rows.push_back(RowBlock{firstRow, lastRow, {}});
    m_rows.back().spans.push_back(Span{firstColumn, lastColumn, cell});
    ++m_cellRuns;
    if (cell.uncalculated)
        ++m_uncalculatedRuns;
    return true;
}

void WorkbookSheet::AddHiddenRows(int firstRow, int lastRow) {
    if (firstRow < 1 || firstRow > kMaxRow)
        return;
    // Neighbouring rows join here already; Finish merges the rest.
    lastRow = std::clamp(lastRow, firstRow, kMaxRow);
    // Joins a range that starts inside or right after the last one: 4..6 then 7..7 becomes 4..7.
    // Past kMaxCells ranges further ranges are dropped.
    if (!m_hidden.empty() && m_hidden.back().first <= firstRow && firstRow <= m_hidden.back().last + 1)
        m_hidden.back().last = std::max(m_hidden.back().last, lastRow);
    else if (m_hidden.size() < size_t(kMaxCells))
        m_hidden.push_back(RowRange{firstRow, lastRow});
}

bool WorkbookSheet::IsRowHidden(int row) const {
    auto range = std::upper_bound(m_hidden.begin(), m_hidden.end(), row,
                                  [](int r, const RowRange& h) { return r < h.first; });
    return range != m_hidden.begin() && std::prev(range)->last >= row;
}

int WorkbookSheet::NextFilledRow(int column, int afterRow) const {
    int best = 0;
    // Blocks are sorted by first row, so once a block starts at or below the best row found no
    // later block can give an earlier one.
    for (const RowBlock& block : m_rows) { // in row order
        if (best > 0 && block.firstRow >= best)
            break;
        if (block.lastRow <= afterRow)
            continue;
        for (const Span& span : block.spans) {
            if (span.firstColumn <= column && span.lastColumn >= column &&
                (!span.cell.text.isEmpty() || span.cell.uncalculated)) {
                // A block may start above afterRow: with rows 3..10 and afterRow 5 the answer is
                // row 6.
                const int row = std::max(block.firstRow, afterRow + 1);
                if (best == 0 || row < best)
                    best = row;
                break;
            }
        }
    }
    return best;
}

void WorkbookSheet::Finish() {
    // Writers put rows and cells in order; sorting only guards against files that do not.
    auto byRow = [](const RowBlock& a, const RowBlock& b) { return a.firstRow < b.firstRow; };
    if (!std::is_sorted(m_rows.begin(), m_rows.end(), byRow))
        std::stable_sort(m_rows.begin(), m_rows.end(), byRow);
    // Hidden ranges sorted and merged, so that one look-up finds a row.
    std::sort(m_hidden.begin(), m_hidden.end(),
              [](const RowRange& a, const RowRange& b) { return a.first < b.first; });
    std::vector<RowRange> merged;
    for (const RowRange& range : m_hidden) {
        // Overlapping or touching ranges merge: 2..4, 5..5 and 9..9 become 2..5 and 9..9.
        if (!merged.empty() && range.first <= merged.back().last + 1)
            merged.back().last = std::max(merged.back().last, range.last);
        else
            merged.push_back(range);
    }
    m_hidden = std::move(merged);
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
    // Walks back over the blocks that share the first row of the last block starting at or above
    // row, checking each for a span holding the column.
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
