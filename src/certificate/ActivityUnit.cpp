/*
 * Holds the nine activity units, four curie and five becquerel, and converts values between them.
 * kUnits gives each unit's text, family and becquerel factor. kPairings gives each unit's power of
 * ten within its family and the unit of the other family its equivalent is shown in. Lookups by an
 * index out of range give empty text, false or 0, and a text lookup gives -1 for an unknown text.
 */
#include "certificate/ActivityUnit.h"

#include "certificate/NumberFormat.h"

#include <cmath>

namespace {

struct UnitRow {
    const char16_t* text;
    bool curie;
    float becquerel;
};

// Becquerel per unit, as single-precision constants.
constexpr UnitRow kUnits[kActivityUnitCount] = {
    {u"uCi", true, 3.7E4f},  {u"mCi", true, 3.7E7f}, {u"Ci", true, 3.7E10f},
    {u"kCi", true, 3.7E13f}, {u"Bq", false, 1.0f},   {u"kBq", false, 1E3f},
    {u"MBq", false, 1E6f},   {u"GBq", false, 1E9f},  {u"TBq", false, 1E12f},
};

// Each unit's power of ten within its family (u, m, -, k; -, k, M, G, T), and the unit of the other
// family the equivalent is shown in with its power of ten.
struct Pairing {
    int power;
    int shownUnit;
    int shownPower;
};

// Example: mCi (index 1) is 10^-3 Ci and its equivalent is shown in MBq (index 6, 10^6 Bq).
constexpr Pairing kPairings[kActivityUnitCount] = {
    {-6, 5, 3}, {-3, 6, 6}, {0, 7, 9}, {3, 8, 12}, {0, 0, -6}, {3, 0, -6}, {6, 1, -3}, {9, 2, 0}, {12, 3, 3},
};

} // namespace

// Builds the factor by multiplying ten |power| times, then multiplies or divides once, so 2.5 at
// power -3 is 2.5 / 1000.
float ScaleByPowerOfTen(float value, int power) {
    float factor = 1.0f;
    for (int i = 0; i < (power < 0 ? -power : power); ++i)
        factor *= 10.0f;
    return power < 0 ? value / factor : value * factor;
}

QStringList ActivityUnitTexts() {
    QStringList texts;
    for (const UnitRow& row : kUnits)
        texts << QString::fromUtf16(row.text);
    return texts;
}

bool IsValidActivityUnit(int index) {
    return index >= 0 && index < kActivityUnitCount;
}

QString ActivityUnitText(int index) {
    return IsValidActivityUnit(index) ? QString::fromUtf16(kUnits[index].text) : QString();
}

// The match is exact and case-sensitive.
int ActivityUnitIndex(const QString& text) {
    for (int i = 0; i < kActivityUnitCount; ++i) {
        if (text == QStringView(kUnits[i].text))
            return i;
    }
    return -1;
}

bool IsCurieUnit(int index) {
    return IsValidActivityUnit(index) && kUnits[index].curie;
}

float BecquerelPerUnit(int index) {
    return IsValidActivityUnit(index) ? kUnits[index].becquerel : 0.0f;
}

float ToBecquerel(float value, int unitIndex) {
    return value * BecquerelPerUnit(unitIndex);
}

float ConvertActivity(float value, int fromUnit, int toUnit) {
    // The conversion goes through becquerel; an invalid unit on either side gives 0.
    if (!IsValidActivityUnit(fromUnit) || !IsValidActivityUnit(toUnit))
        return 0.0f;
    return ToBecquerel(value, fromUnit) / BecquerelPerUnit(toUnit);
}

std::optional<EquivalentActivity> EquivalentActivityText(const QString& nominalActivity, int unitIndex,
                                                         const QLocale& locale) {
    if (!IsValidActivityUnit(unitIndex))
        return std::nullopt;
    // A curie unit is scaled to curies and multiplied into becquerel; a becquerel unit is scaled
    // to becquerel and divided into curies. Either result is then brought to the paired unit's
    // power.
    const float value = ParseDecimal(nominalActivity);
    const Pairing& pairing = kPairings[unitIndex];
    const float curie = static_cast<float>(kBecquerelPerCurie);
    float shown = 0.0f;
    if (kUnits[unitIndex].curie) {
        const float becquerel = ScaleByPowerOfTen(value, pairing.power) * curie;
        shown = ScaleByPowerOfTen(becquerel, -pairing.shownPower);
    } else {
        const float curies = ScaleByPowerOfTen(value, pairing.power) / curie;
        shown = ScaleByPowerOfTen(curies, -pairing.shownPower);
    }
    EquivalentActivity result;
    result.unit = ActivityUnitText(pairing.shownUnit);
    // Input that cannot be read into range, or a non-finite result, shows kOutOfRangeText instead
    // of a number.
    if (ReadDecimal(nominalActivity).outOfRange || !std::isfinite(shown)) {
        result.outOfRange = true;
        result.number = kOutOfRangeText;
        return result;
    }
    // Values of 10 and above get one decimal, smaller ones two.
    result.number =
        FormatSingle(shown, shown >= 10.0f ? QStringLiteral("#0.0") : QStringLiteral("0.00"), locale);
    return result;
}
