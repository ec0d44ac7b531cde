/*
 * Shows the certificate entries top to bottom in equal cells that wrap into columns running left
 * to right, scrolled sideways one column per scroll step. Measure sets the cell size from the
 * longest entry (taken from CertificateListModel) and from the share of the width for the chosen
 * number of columns. visualRect, indexAt, moveCursor, ForEachRowIn and painting all derive
 * positions from that cell and from RowsPerColumn. The horizontal scroll bar counts columns, and
 * horizontalOffset turns its value into pixels. Every model change, resize, font change or style
 * change measures again.
 */
#include "gui/editor/CertificateListView.h"

#include "certificate/CertificateListModel.h"

#include <QCursor>
#include <QEvent>
#include <QItemSelection>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

CertificateListView::CertificateListView(QWidget* parent) : QListView(parent) {
    setFlow(QListView::TopToBottom); // also turns the wheel into sideways scrolling
    setWrapping(true);
    // One column per scroll step; no vertical bar is needed because each column only holds as many
    // rows as fit the height.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void CertificateListView::setModel(QAbstractItemModel* model) {
    // Connections to the previous model are dropped so that its signals no longer measure this
    // view.
    if (QAbstractItemModel* old = this->model())
        disconnect(old, nullptr, this, nullptr);
    QListView::setModel(model);
    // Null when the model is not a CertificateListModel; Measure then sizes cells by the column
    // share alone.
    m_entries = qobject_cast<CertificateListModel*>(model);
    if (model) {
        // Any change may alter the longest entry, so the cell is measured again and the scroll
        // range recomputed.
        const auto changed = [this] {
            Measure();
            updateGeometries();
            viewport()->update();
        };
        connect(model, &QAbstractItemModel::modelReset, this, changed);
        connect(model, &QAbstractItemModel::rowsInserted, this, changed);
        connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
        connect(model, &QAbstractItemModel::dataChanged, this, changed);
        connect(model, &QAbstractItemModel::layoutChanged, this, changed);
    }
    Measure();
}

void CertificateListView::SetColumnsAcross(int columns) {
    // At least one column, because Measure divides the width by this number.
    m_columnsAcross = qMax(1, columns);
    Measure();
}

int CertificateListView::Count() const {
    return model() ? model()->rowCount(rootIndex()) : 0;
}

int CertificateListView::RowsPerColumn() const {
    // For example, a 200 px high viewport with 18 px cells gives 11 rows; never fewer than one.
    return qMax(1, viewport()->height() / m_cell.height());
}

int CertificateListView::VisibleColumns() const {
    return qMax(1, viewport()->width() / m_cell.width());
}

void CertificateListView::Measure() {
    const QFontMetrics metrics = fontMetrics();
    int entryWidth = 0;
    // A negative LongestRow means there is no entry to measure.
    if (m_entries && m_entries->LongestRow() >= 0) {
        const QModelIndex longest = m_entries->index(m_entries->LongestRow());
        // The text width plus two average characters and 8 px, or the delegate's size hint when
        // that is wider.
        entryWidth =
            metrics.horizontalAdvance(m_entries->TextAt(longest.row())) + 2 * metrics.averageCharWidth() + 8;
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        if (QAbstractItemDelegate* delegate = itemDelegateForIndex(longest))
            entryWidth = qMax(entryWidth, delegate->sizeHint(option, longest).width());
    }
    // A cell is never narrower than the longest entry, yet short entries stretch to fill the
    // requested columns. With 600 px inside and 3 columns the share is 200; a 150 px entry gives
    // 200 px cells, a 250 px entry gives 250 px cells, and the list then scrolls.
    const int columnWidth = (width() - 2 * frameWidth()) / m_columnsAcross;
    const QSize cell(std::max({1, entryWidth, columnWidth}), metrics.height() + 2);
    // An unchanged cell returns early, so the repeated calls cause no relayout.
    if (cell == m_cell)
        return;
    m_cell = cell;
    setGridSize(cell); // for those who ask the list view for its grid
    updateGeometries();
    viewport()->update();
}

QRect CertificateListView::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex())
        return {};
    const int rows = RowsPerColumn();
    // Column-major placement: with 10 rows per column, row 23 sits in column 2, at cell row 3.
    const int column = index.row() / rows;
    return QRect(column * m_cell.width() - horizontalOffset(), (index.row() % rows) * m_cell.height(),
                 m_cell.width(), m_cell.height());
}

QModelIndex CertificateListView::indexAt(const QPoint& point) const {
    const int rows = RowsPerColumn();
    const int x = point.x() + horizontalOffset();
    // Points below the last full row, or left of the content, hit nothing.
    if (point.y() < 0 || x < 0 || point.y() >= rows * m_cell.height())
        return {};
    // With 10 rows and 200×18 cells at offset 0, the point (450, 40) falls in column 2, cell row
    // 2, which is entry 22.
    const qint64 row = qint64(x / m_cell.width()) * rows + point.y() / m_cell.height();
    if (row >= Count())
        return {};
    return model()->index(int(row), modelColumn(), rootIndex());
}

void CertificateListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid() || index.model() != model())
        return;
    updateGeometries();
    // Scroll-bar values are column numbers, so the hint is resolved into the first visible column.
    const int column = index.row() / RowsPerColumn();
    const int visible = VisibleColumns();
    QScrollBar* bar = horizontalScrollBar();
    int first = bar->value();
    switch (hint) {
    case PositionAtTop:
        first = column;
        break;
    case PositionAtBottom:
        first = column - visible + 1;
        break;
    case PositionAtCenter:
        first = column - visible / 2;
        break;
    case EnsureVisible:
        // EnsureVisible scrolls only when the column lies outside the visible range [first, first
        // + visible).
        if (column < first)
            first = column;
        else if (column >= first + visible)
            first = column - visible + 1;
        break;
    }
    bar->setValue(first);
}

void CertificateListView::doItemsLayout() {
    Measure();
    QAbstractItemView::doItemsLayout(); // geometries and a repaint, nothing per entry
}

QModelIndex CertificateListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers) {
    const int count = Count();
    // An empty list gives no target; with nothing current, any key goes to the first entry.
    if (count == 0)
        return {};
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return model()->index(0, modelColumn(), rootIndex());
    const int rows = RowsPerColumn();
    qint64 row = current.row();
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        --row;
        break;
    case MoveDown:
    case MoveNext:
        ++row;
        break;
    case MoveLeft:
        // Left and right jump a whole column and the page keys jump all visible columns. The
        // 64-bit sum and the clamp turn a move past either end into the first or last entry.
        row -= rows;
        break;
    case MoveRight:
        row += rows;
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = count - 1;
        break;
    case MovePageUp:
        row -= qint64(rows) * VisibleColumns();
        break;
    case MovePageDown:
        row += qint64(rows) * VisibleColumns();
        break;
    }
    return model()->index(int(std::clamp<qint64>(row, 0, count - 1)), modelColumn(), rootIndex());
}

int CertificateListView::horizontalOffset() const {
    // The scroll value counts columns, so the pixel offset is that number times the cell width.
    return horizontalScrollBar()->value() * m_cell.width();
}

int CertificateListView::verticalOffset() const {
    // Nothing scrolls vertically.
    return 0;
}

// Calls each once per column with the contiguous rows of that column inside rect. With 10 rows and
// 25 entries, a rect over cell rows 2 to 4 in columns 0 to 2 gives (2,4), (12,14) and (22,24).
void CertificateListView::ForEachRowIn(const QRect& rect,
                                       const std::function<void(int first, int last)>& each) const {
    const int count = Count();
    const int rows = RowsPerColumn();
    if (count == 0 || rect.isEmpty())
        return;
    const int top = qMax(0, rect.top() / m_cell.height());
    // Rows are clamped to the full rows of a column, so a strip below them holds no entries.
    const int bottom = qMin(rows - 1, rect.bottom() / m_cell.height());
    // The top is clamped to 0, so a rect lying wholly above the viewport must be rejected by its
    // bottom instead.
    if (rect.bottom() < 0 || top > bottom)
        return;
    const int offset = horizontalOffset();
    const int firstColumn = qMax(0, (rect.left() + offset) / m_cell.width());
    // The last column is capped at the last column that holds entries.
    const int lastColumn = qMin((count - 1) / rows, (rect.right() + offset) / m_cell.width());
    for (int column = firstColumn; column <= lastColumn; ++column) {
        const qint64 first = qint64(column) * rows + top;
        const qint64 last = qMin<qint64>(count - 1, qint64(column) * rows + bottom);
        // In a partly filled last column, rows past the final entry give first > last and are
        // skipped.
        if (first <= last)
            each(int(first), int(last));
    }
}

void CertificateListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    if (!selectionModel())
        return;
    QItemSelection selection;
    // Each visited column adds one range from its first to its last covered row.
    ForEachRowIn(rect.normalized(), [&](int first, int last) {
        selection.select(model()->index(first, modelColumn(), rootIndex()),
                         model()->index(last, modelColumn(), rootIndex()));
    });
    selectionModel()->select(selection, command);
}

QRegion CertificateListView::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    // Only visible rows are considered; each selected range is cut to the rows of each visible
    // column.
    ForEachRowIn(viewport()->rect(), [&](int first, int last) {
        for (const QItemSelectionRange& range : selection) {
            if (range.parent() != rootIndex())
                continue;
            for (int row = qMax(first, range.top()); row <= qMin(last, range.bottom()); ++row)
                region += visualRect(model()->index(row, modelColumn(), rootIndex()));
        }
    });
    return region;
}

void CertificateListView::paintEvent(QPaintEvent* event) {
    if (!model())
        return;
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The base state is kept, because the same option is reused and reset for each entry.
    const QStyle::State state = option.state;
    const bool enabled = (state & QStyle::State_Enabled) != 0;
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    // The hovered entry comes from the cursor position mapped into the viewport, and only while
    // the mouse is over it.
    const QModelIndex hover =
        viewport()->underMouse() ? indexAt(viewport()->mapFromGlobal(QCursor::pos())) : QModelIndex();
    ForEachRowIn(event->rect(), [&](int first, int last) {
        for (int row = first; row <= last; ++row) {
            const QModelIndex index = model()->index(row, modelColumn(), rootIndex());
            option.rect = visualRect(index);
            option.state = state;
            if (selectionModel() && selectionModel()->isSelected(index))
                option.state |= QStyle::State_Selected;
            // Per-item flags count only when the view itself is enabled; a disabled item loses the
            // enabled state and is drawn with the disabled palette.
            if (enabled) {
                const bool itemEnabled = (model()->flags(index) & Qt::ItemIsEnabled) != 0;
                if (!itemEnabled)
                    option.state &= ~QStyle::State_Enabled;
                option.palette.setCurrentColorGroup(itemEnabled ? QPalette::Normal : QPalette::Disabled);
            }
            if (focus && index == current)
                option.state |= QStyle::State_HasFocus;
            option.state.setFlag(QStyle::State_MouseOver, index == hover);
            if (QAbstractItemDelegate* delegate = itemDelegateForIndex(index))
                delegate->paint(&painter, option, index);
        }
    });
}

void CertificateListView::updateGeometries() {
    const int rows = RowsPerColumn();
    // Columns are rounded up: 25 entries with 10 rows make 3 columns, and with 2 visible the
    // scroll range is 0 to 1.
    const int columns = (Count() + rows - 1) / rows;
    const int visible = VisibleColumns();
    QScrollBar* bar = horizontalScrollBar();
    bar->setSingleStep(1);
    bar->setPageStep(visible);
    bar->setRange(0, qMax(0, columns - visible));
    verticalScrollBar()->setRange(0, 0);
    QAbstractItemView::updateGeometries();
}

void CertificateListView::scrollContentsBy(int dx, int) {
    // dx arrives in scroll-bar units, which here are columns, so it is turned into pixels.
    viewport()->scroll(dx * m_cell.width(), 0);
}

void CertificateListView::resizeEvent(QResizeEvent* event) {
    QAbstractItemView::resizeEvent(event);
    // A resize changes both the column share and the rows per column.
    Measure();
    updateGeometries();
}

void CertificateListView::changeEvent(QEvent* event) {
    QListView::changeEvent(event);
    // Font and style changes alter text widths and line height, so the cell is measured again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        Measure();
}
