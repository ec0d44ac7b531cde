#pragma once

#include "store/MeasurementGrid.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QSet>

// The grid value as a table model: model rows and columns are grid rows 1 to 500 and columns 1 to
// 9; row 0 (captions) is the horizontal header and column 0 (ordinals) the vertical header, so
// neither can become the current cell. Cells marked pink show the check colour.
class MeasurementGridModel : public QAbstractTableModel {
public:
    static constexpr QRgb kPink = 0xFFFF9696;

    using QAbstractTableModel::QAbstractTableModel;

    MeasurementGrid& Grid() { return m_grid; }
    const MeasurementGrid& Grid() const { return m_grid; }

    void SetPink(int row, int column, bool pink);
    bool IsPink(int row, int column) const { return m_pink.contains(Key(row, column)); }
    void ClearPink();

    // Tells the view that any cell or header may have changed; it repaints only what is visible.
    void Refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    static int Key(int row, int column) { return row * MeasurementGrid::kColumns + column; }

    MeasurementGrid m_grid;
    QSet<int> m_pink;
};
