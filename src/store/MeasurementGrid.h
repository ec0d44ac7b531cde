#pragma once

#include <QList>
#include <QString>

#include <array>

// The nine stored texts of one grid row (columns 1 to 9).
using MeasurementRow = std::array<QString, 9>;

// The editor's measurement grid as a plain value: 501 rows x 10 columns of text,
// row 0 captions, column 0 generated ordinals, columns 1 to 9 stored.
class MeasurementGrid {
public:
    static constexpr int kRows = 501;
    static constexpr int kColumns = 10;
    static constexpr int kLastDataRow = kRows - 1;
    static constexpr int kStoredColumns = 9;

    MeasurementGrid();

    // Cells outside the grid read as empty and ignore writes (commands clip silently).
    const QString& cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    static bool Contains(int row, int column) {
        return row >= 0 && row < kRows && column >= 0 && column < kColumns;
    }

    // A cell is blank when it is empty or a single space.
    static bool IsBlank(const QString& text) { return text.isEmpty() || text == QLatin1String(" "); }
    bool IsBlankCell(int row, int column) const { return IsBlank(cell(row, column)); }

    // Empties every cell of the data rows (1 to 500), ordinals included; captions stay.
    void Clear();
    // Empties column 0 of rows first to last.
    void ClearOrdinals(int firstRow = 1, int lastRow = kLastDataRow);

    MeasurementRow Row(int row) const;
    void SetRow(int row, const MeasurementRow& cells);

    bool operator==(const MeasurementGrid& other) const { return m_cells == other.m_cells; }
    bool operator!=(const MeasurementGrid& other) const { return !(*this == other); }

private:
    // Implicitly shared: copying a grid is cheap until one copy changes.
    QList<QString> m_cells;
};
