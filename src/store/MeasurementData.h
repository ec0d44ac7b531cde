#pragma once

#include "store/MeasurementGrid.h"
#include "store/SourceKind.h"

#include <QString>
#include <QStringList>

#include <array>

// The four unit selections of the unsealed grid (list positions from 0), in stored order:
// activity of column 2, activity of column 3, specific activity of column 4, volume or mass of column 5.
struct UnsealedColumnUnits {
    std::array<int, 4> positions{0, 0, 0, 0};

    int& operator[](int selection) { return positions[static_cast<size_t>(selection)]; }
    int operator[](int selection) const { return positions[static_cast<size_t>(selection)]; }
    bool operator==(const UnsealedColumnUnits& other) const = default;
};

// The unit list of one unsealed selection (0 to 3): "kBq".., "uCi".., "mCi/ml".., "ml", "g".
const QStringList& UnsealedUnitList(int selection);
// Text of a position in a selection's list; empty when out of range.
QString UnsealedUnitText(int selection, int position);

// Most sources one record holds; a sealed text stores twice as many grid rows.
constexpr int kMaxStoredSources = 200;

// The whole number at the start of a count field (after leading spaces); 0 when there is none.
int ParseCountText(const QString& countText);

// True for the serial texts that mark a batch of unmarked sources ("NEZNAČEN", "NOMARK",
// "NEZNACEN"), compared in upper case.
bool IsUnmarkedSerial(const QString& serial);
// More than one piece, an unmarked serial in row 1 and blank serials in rows 2 and 3:
// one source stands for all pieces.
bool IsUnmarkedBatch(const MeasurementGrid& grid, int count);

// Number of sources (sealed) or pieces (unsealed) that the encoder writes for this count text:
// at most 200, 1 for an unmarked sealed batch, 0 when nothing is stored.
int CountSourcesToStore(const MeasurementGrid& grid, SourceKind kind, const QString& countText);

// A TAB would split a cell on reading: typed or imported cell text gets TAB, CR and LF replaced
// by a space.
QString SanitizeCellText(const QString& text);

// P_Data text of the grid. Sealed: 2n grid rows, no header; unsealed: unit header then n rows.
// Every stored cell that is empty becomes " " in the grid too; a TAB inside a cell is replaced
// by a space (in the grid too), so the text always reads back cell for cell. Unit positions
// outside their lists are written as 0.
QString EncodeMeasurementData(MeasurementGrid& grid, SourceKind kind, const QString& countText,
                              const UnsealedColumnUnits& units = {});

// Fills columns 1 to 9 of a cleared grid from P_Data (empty or Null: no cells), clears the
// ordinals of rows 1 to 400 and numbers the sources of storedCount (P_Count).
// Sealed: sets twoRow when 1 <= storedCount (left as it is otherwise); units untouched.
// Unsealed: sets units from a valid header (a position outside its list leaves that selection
// as it is); twoRow untouched.
void DecodeMeasurementData(const QString& text, SourceKind kind, int storedCount, MeasurementGrid& grid,
                           bool& twoRow, UnsealedColumnUnits& units);

// Text of the n-th (from 1) TAB-terminated cell from the start of P_Data, as the listings read
// it: the unit header of unsealed material stays glued to the first cell. Empty when missing.
QString StoredCellText(const QString& text, int n);
// Reference date of the first grid row: the 4th cell for sealed sources, the 6th for unsealed.
QString StoredReferenceDate(const QString& text, SourceKind kind);
