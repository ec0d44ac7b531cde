#pragma once

#include <QListView>

#include <functional>

class CertificateListModel;

// The editor's certificate list: entries top to bottom in columns of equal width, the list scrolling
// sideways a column at a time. Every entry has the same cell, so positions are computed, not laid
// out: opening, scrolling and changing a list of a million certificates costs only what is shown.
// Cells are as wide as the longest entry, measured again whenever the entries change.
class CertificateListView : public QListView {
    Q_OBJECT

public:
    explicit CertificateListView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    // How many columns share the visible width (cells never narrower than the longest entry).
    void SetColumnsAcross(int columns);
    // The cell of every entry.
    QSize CellSize() const { return m_cell; }
    int RowsPerColumn() const;

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    void doItemsLayout() override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void paintEvent(QPaintEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Measure();
    int Count() const;
    int VisibleColumns() const;
    // Rows of the entries whose cells meet the rectangle (viewport coordinates), in column order.
    void ForEachRowIn(const QRect& rect, const std::function<void(int first, int last)>& each) const;

    CertificateListModel* m_entries = nullptr;
    int m_columnsAcross = 1;
    QSize m_cell{1, 1};
};
