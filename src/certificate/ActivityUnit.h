#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

// The activity units of the nominal activity; the value is the list position stored as P_A_degree.
enum class ActivityUnit { uCi = 0, mCi = 1, Ci = 2, kCi = 3, Bq = 4, kBq = 5, MBq = 6, GBq = 7, TBq = 8 };

inline constexpr int kActivityUnitCount = 9;

// One curie in becquerel, exactly.
inline constexpr double kBecquerelPerCurie = 3.7E10;

// The unit texts in list order: "uCi", "mCi", "Ci", "kCi", "Bq", "kBq", "MBq", "GBq", "TBq".
QStringList ActivityUnitTexts();

bool IsValidActivityUnit(int index);
// Empty outside 0..8.
QString ActivityUnitText(int index);
// The position of a unit text (exact match), -1 when it is none of the nine.
int ActivityUnitIndex(const QString& text);
// True for uCi, mCi, Ci and kCi.
bool IsCurieUnit(int index);
// Becquerel per unit in single precision; 0 outside 0..8.
float BecquerelPerUnit(int index);

// value × becquerel per unit, in single precision; 0 for an index outside 0..8.
float ToBecquerel(float value, int unitIndex);
// A value from one unit into another through becquerel, in single precision; 0 when either index
// is outside 0..8.
float ConvertActivity(float value, int fromUnit, int toUnit);

// value × 10^power in single precision; negative powers divide, so the factor stays exact.
float ScaleByPowerOfTen(float value, int power);

// What the editor shows beside the nominal activity: the number and the paired unit of the other
// family (uCi -> kBq, mCi -> MBq, Ci -> GBq, kCi -> TBq; Bq and kBq -> uCi, MBq -> mCi,
// GBq -> Ci, TBq -> kCi).
// A nominal activity too large for single precision, or whose equivalent is, shows instead of a number.
inline const QString kOutOfRangeText = QStringLiteral("mimo rozsah");

struct EquivalentActivity {
    QString number; // "#0.0" from 10 up, "0.00" below, with the locale's decimal separator
    QString unit;
    bool outOfRange = false; // number is kOutOfRangeText
    QString Text() const { return outOfRange ? number : number + u' ' + unit; }
};

// The equivalent display of ShowActivityEquivalent for the nominal activity text and its unit
// position; nothing when no unit is selected (index outside 0..8).
std::optional<EquivalentActivity> EquivalentActivityText(const QString& nominalActivity, int unitIndex,
                                                         const QLocale& locale = QLocale());
