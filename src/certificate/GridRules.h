#pragma once

#include "store/MeasurementGrid.h"
#include "store/SourceKind.h"

#include <QList>
#include <QString>

// The rules of the measurement grid as plain functions over the grid value: numbering and
// pre-filling rows, the two-row layout, serial numbers, the copy dialog's copies, the cell
// editor's proposal and the page step of the mouse wheel. Rows and columns are grid coordinates
// (row 0 captions, column 0 ordinals); writes outside the grid are skipped.
namespace GridRules {

// Highest rows the count-driven commands touch, and the counts they accept.
inline constexpr int kNumberedRows = 400;
inline constexpr int kMaxOneRowCount = 400;
inline constexpr int kMaxTwoRowCount = 200;

// The count field changed: empties columns 0, 2, 5 and 7 below the first source, numbers the
// sources and spreads the common cells of row 1 (and the second leak test number of row 2).
// A count above the layout's limit numbers only the first source.
void RenumberSources(MeasurementGrid& grid, const QString& countText, bool twoRow);

// The two-row switch changed: renumbers column 0 and moves the sources' rows apart (on) or
// together (off); second lines are dropped when switching off. Returns the number of short beeps
// to give (1 off, 2 on). Rows move only where the sources fit the grid, so no row is emptied or
// overwritten before it has moved.
int SetTwoRowLayout(MeasurementGrid& grid, bool twoRow, int count);

// Formats a whole number with a serial pattern typed by the user: "000" turns 7 into "007";
// '0' is a required digit, '#' an optional one, other characters are kept as typed.
QString FormatSerialNumber(qint64 value, const QString& pattern);

// "v.č.": the serial of startRow (a whole number, otherwise 0) is re-formatted with the pattern
// and each following source gets the next number. Does nothing for an empty pattern.
void FillSerialNumbers(MeasurementGrid& grid, int startRow, const QString& pattern, int count, bool twoRow);

// "Předpona" / "Přípona": every data row whose serial is not blank gets the text in front of or
// after its serial.
void ApplySerialPrefix(MeasurementGrid& grid, const QString& prefix);
void ApplySerialSuffix(MeasurementGrid& grid, const QString& suffix);

// The copy dialog's choices.
enum class CopyChoice { FirstRow, Row, Cell };

// "Kopíruj": copies columns 2 to 9 of the first source (FirstRow), of the source at row (Row), or
// the one cell (row, column) (Cell) down to the following sources of count. Serial numbers
// (column 1) and ordinals are never copied.
void CopyDown(MeasurementGrid& grid, CopyChoice choice, int row, int column, int count, bool twoRow);

// Grid rows that belong to the sources of a count: rows 1 to count (one-row layout, unsealed
// material) or 1 to 2 x count (two-row layout), at most the grid's rows; 0 for no count.
int RowsInUse(SourceKind kind, const QString& countText, bool twoRow);
// Rows past RowsInUse that hold something in columns 1 to 9: a quantity lowered after the rows
// were filled. Such rows belong to no source and are never printed.
QList<int> FilledRowsBeyond(const MeasurementGrid& grid, SourceKind kind, const QString& countText,
                            bool twoRow);
// The rows named for a message: "4 (K-004), 5" with each row's serial number where it has one;
// the first ten, then "…".
QString DescribeRows(const MeasurementGrid& grid, const QList<int>& rows);

// Date columns: sealed 4, 6, 8, 9; unsealed 6, 8, 9.
bool IsDateColumn(SourceKind kind, int column);

// The text the cell editor opens with: the cell, or the cell above when the cell is blank and the
// one above is not empty (below row 1). For date columns: a text that reads as a date as
// "dd.mm.yy" (so that it fits the date mask), otherwise the last 8 characters of a longer text,
// "00.00.00" for a blank one.
QString ProposedCellText(const MeasurementGrid& grid, int row, int column, bool dateColumn);

// A date typed short ("1.2.24", or "1_.2_.24" as the date mask shows it) completed to "01.02.24";
// a mask left without any digit ("__.__.__") becomes empty. Other texts are returned unchanged.
QString CompleteDateText(const QString& text);

// Whether a text has the shape of a day.month.year date (digits, dots and mask placeholders) but
// is no real date: "31.02.26", "00.00.00", "1_.__.__". Other texts ("3x 01.02.24") are not dates
// at all and are left to the other checks.
bool IsImpossibleDate(const QString& text);

// The rows one wheel step scrolls: p = gridHeight / captionHeight (rounded down); 0 when p is
// above rowCount; otherwise the largest d <= p whose row d below the top row is visible. A row is
// visible when it exists and its top edge lies above the bottom of the grid.
int ScrollGridPageStep(int gridHeight, int captionHeight, int rowHeight, int topRow,
                       int rowCount = MeasurementGrid::kRows);

// The new top row after one wheel step: up by step (away from the user) not above row 1, down by
// step not below row 500.
int ScrollGridPageTop(int topRow, int step, bool awayFromUser);

} // namespace GridRules
