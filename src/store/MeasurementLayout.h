#pragma once

#include "store/MeasurementData.h"

// The layout marks a sealed P_Data text ends with, after its last TAB (where every reader of the
// layout drops what follows): one row per source, or two.
inline constexpr QChar kOneRowMark = QChar(0x11);
inline constexpr QChar kTwoRowMark = QChar(0x12);

// EncodeMeasurementData that records the grid layout: a sealed text ends with the layout mark.
// DecodeMeasurementData reads the mark back and sets the two-row switch from it.
QString EncodeMeasurementData(MeasurementGrid& grid, SourceKind kind, const QString& countText,
                              const UnsealedColumnUnits& units, bool twoRow);

// Whether a sealed text without a layout mark (written before it was recorded) is in the two-row
// layout, judged from all its stored rows (count sources, 2 x count rows): one-row when rows
// count+1 to 2 x count are blank and a second line holds more than a leakage test; two-row when
// every second line holds at most a leakage test (columns 5 and 6) and a row past the count holds
// something; otherwise, as earlier readers did, two-row when row 1 has a measurement code and
// row 2 has none.
bool GuessTwoRowLayout(const MeasurementGrid& grid, int count);
