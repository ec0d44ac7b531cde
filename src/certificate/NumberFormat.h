#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <string>

// Reading typed numbers and writing numbers in the VB-style patterns the program uses
// ("#0", "#0.00", "0.00E+00", ...). Every number the program writes goes through here.

// The leading number of a text exactly as written: value = ±digits × 10^exponent.
struct DecimalText {
    bool found = false; // digits were read
    bool negative = false;
    std::string digits; // as typed, leading zeros included
    long long exponent = 0;
};
// Reads the leading number by the rules of ParseDecimal, without rounding it.
DecimalText ScanDecimal(const QString& text);

// The leading number in double precision; outOfRange when it is too large for a single.
struct DecimalReading {
    double value = 0.0;
    bool found = false;
    bool outOfRange = false;
};
DecimalReading ReadDecimal(const QString& text);

// The value of the leading number of a text: every "," counts as ".", blanks, tabs, line feeds
// and no-break spaces (U+00A0, U+202F: thousands separators) are skipped wherever they stand,
// then an optional sign, digits with at most one point and an optional exponent ("E" or "D",
// optional sign) are read up to the first other character. A text without a leading
// number, or one whose value does not fit a single, gives 0. *found (if given) tells whether
// digits were read.
float ParseDecimal(const QString& text, bool* found = nullptr);

// The text with every "," replaced by "."; stored result texts always carry a decimal point.
QString NormalizeDecimal(const QString& text);

// A number in a VB-style pattern: '0' is a required digit, '#' an optional one, one '.' for the
// decimals, and "E+0"/"E-0" (or "e") for a mantissa with a signed exponent of at least that many
// digits ("E+" always shows the sign, "E-" only a minus). Rounds half away from zero on the
// decimal value (15 significant digits). The decimal separator is the locale's. A pattern outside
// this grammar gives FormatGeneral; a value that is not finite gives an empty text.
QString FormatNumber(double value, const QString& pattern, const QLocale& locale = QLocale());

// As FormatNumber, for a single-precision value: rounds its shortest decimal form, so a single
// read from "2,675" formats as 2.68 with "#0.00".
QString FormatSingle(float value, const QString& pattern, const QLocale& locale = QLocale());

// The general number text: at most significantDigits significant digits, trailing zeros dropped;
// mantissa and exponent ("1,85E+11", "1E-05") when the decimal exponent is significantDigits or
// more or below -4. Empty for a value that is not finite.
QString FormatGeneral(double value, int significantDigits = 7, const QLocale& locale = QLocale());

// The display formats of the sealed result column, in list order; the first is the default.
QStringList ResultFormats();
