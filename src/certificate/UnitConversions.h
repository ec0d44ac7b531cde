#pragma once

#include "store/ListFile.h"

#include <QLocale>
#include <QString>
#include <QStringList>

// The unit and format commands of the sealed grid's result column, the conversions between the
// activity columns of the unsealed grid, and the list file of result units. Plain functions over
// cell texts: the editor passes a column or row of its grid and writes back what they return.

// The result-unit entry at this list position is split around the value instead of appended.
inline constexpr int kSplitResultUnitPosition = 8;

// The warning that stops ReformatResultValues at a cell it cannot split into number and unit.
QString ExponentFormatWarning();

// Each non-blank cell (blank: empty or a single space) gets " " + unitText appended; for the
// entry at kSplitResultUnitPosition it becomes the first three characters of the entry, a space,
// the cell, a space and the last three characters. Cells that already carry a unit get another.
QStringList AppendResultUnit(const QStringList& cells, const QString& unitText, int position);

// The result of ReformatResultValues: the new column and, when it stopped, the warning to show and
// the index of the cell it stopped at (cells from there on are unchanged).
struct ReformatResult {
    QStringList cells;
    QString warning;
    int stoppedAt = -1;
};

// Rewrites each non-blank cell "number unit" as the number in the pattern (ResultFormats), a space
// and the unit, with a decimal point. Stops with ExponentFormatWarning at a cell without a space
// or with an exponent written after a space (" E+", " E-"). A cell whose number part does not
// start with a number is left as it is.
ReformatResult ReformatResultValues(const QStringList& cells, const QString& pattern,
                                    const QLocale& locale = QLocale());

// After a value in column 2 or 3 of an unsealed grid row is confirmed: recomputes column 3 (and
// column 4 from column 5) from column 2, or column 2 from column 3, in single precision, formatted
// "0.00E+00" with the locale's decimal separator. `row` holds the row's cells by grid column
// (0..9); the unit arguments are positions in the unsealed unit lists 0, 1 and 2 (UnsealedUnitList).
// The row comes back unchanged for another column or a unit position outside its list; a result
// too large for a single leaves its cell unchanged.
QStringList ConvertUnsealedActivity(const QStringList& row, int column, int activityUnit, int curieUnit,
                                    int specificUnit, const QLocale& locale = QLocale());

// The result units from the list file UNIT.Tab at the given path; empty when it is missing.
QStringList ReadResultUnits(const QString& path);
