/*
 * Reads typed decimal text and writes numbers in digit patterns, working on decimal digit strings
 * rather than on binary values. A value to be written becomes DecimalDigits through printf or
 * to_chars scientific text, is rounded half away from zero in decimal by RoundDigits, and is laid
 * out by FormatFixed or FormatScientific according to a parsed Pattern; a pattern that does not
 * parse falls back to FormatGeneral with 7 digits. Reading runs the other way: ScanDecimal
 * collects sign, digits, point and exponent as typed, ReadDecimal converts them with from_chars
 * and tells overflow from underflow, and ParseDecimal reduces that to a single.
 */
#include "certificate/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

// A finite value as decimal digits: value = (negative ? -1 : 1) × 0.d1d2... × 10^(exponent + 1),
// that is d1 stands at 10^exponent. No leading or trailing zeros; zero has no digits.
struct DecimalDigits {
    bool negative = false;
    std::string digits;
    // The power of ten of the first digit: 0.0125 is digits "125" with exponent -2.
    int exponent = 0;
};

// Reads the scientific text "-d.ddde+XX" written by printf or to_chars.
DecimalDigits FromScientificText(const char* text) {
    DecimalDigits result;
    const char* p = text;
    if (*p == '-') {
        result.negative = true;
        ++p;
    }
    // Keeps only the digits and drops the point, so "1.2500e+03" gives "12500" with exponent 3
    // before trimming.
    for (; *p != '\0' && *p != 'e' && *p != 'E'; ++p) {
        if (*p >= '0' && *p <= '9')
            result.digits.push_back(*p);
    }
    if (*p == 'e' || *p == 'E')
        result.exponent = std::atoi(p + 1);
    // Trailing zeros carry no value; each leading zero lowers the exponent by one, and an all-zero
    // text such as "0.000e+00" becomes the digitless zero.
    while (!result.digits.empty() && result.digits.back() == '0')
        result.digits.pop_back();
    const auto firstNonZero = result.digits.find_first_not_of('0');
    if (firstNonZero == std::string::npos) {
        result.digits.clear();
        result.exponent = 0;
    } else if (firstNonZero > 0) {
        result.digits.erase(0, firstNonZero);
        result.exponent -= static_cast<int>(firstNonZero);
    }
    return result;
}

DecimalDigits FromDouble(double value) {
    char buffer[64];
    // Fourteen digits after the point give 15 significant digits, the precision FormatNumber
    // rounds from.
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
    return FromScientificText(buffer);
}

DecimalDigits FromSingle(float value) {
    char buffer[64];
    // Scientific to_chars without a precision writes the shortest digits that read back as the
    // same float, so 2.675f gives "2.675" and not its longer binary expansion; one byte is kept
    // back for the terminator.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::scientific);
    *end.ptr = '\0';
    return FromScientificText(buffer);
}

// Keeps `significant` digits, rounding half away from zero.
void RoundDigits(DecimalDigits& number, int significant) {
    if (number.digits.empty() || static_cast<int>(number.digits.size()) <= significant)
        return;
    // A negative count means the value lies below the last kept place: 0.004 with no decimals asks
    // for -3 + 1 + 0 = -2 digits and becomes zero.
    if (significant < 0) {
        number.digits.clear();
        return;
    }
    // Only the first dropped digit decides; the sign is kept apart, so a 5 there rounds the
    // magnitude up, which is half away from zero.
    const bool up = number.digits[static_cast<size_t>(significant)] >= '5';
    number.digits.resize(static_cast<size_t>(significant));
    if (up) {
        int i = significant - 1;
        for (; i >= 0; --i) {
            if (number.digits[static_cast<size_t>(i)] == '9') {
                number.digits[static_cast<size_t>(i)] = '0';
            } else {
                ++number.digits[static_cast<size_t>(i)];
                break;
            }
        }
        // The carry ran through every digit: 9.96 kept to two digits becomes "00", then "1" is put
        // in front and the exponent rises to 1, giving 10.
        if (i < 0) {
            number.digits.insert(number.digits.begin(), '1');
            ++number.exponent;
        }
    }
    while (!number.digits.empty() && number.digits.back() == '0')
        number.digits.pop_back();
    // Reached empty when nothing was kept and no carry happened; the exponent is reset so zero
    // stays in its one form.
    if (number.digits.empty())
        number.exponent = 0;
}

// The digit standing at 10^power.
char DigitAt(const DecimalDigits& number, int power) {
    // Places outside the stored digits read as zeros, both integer places left of a small number
    // and decimals past the last digit.
    const int index = number.exponent - power;
    if (index < 0 || index >= static_cast<int>(number.digits.size()))
        return '0';
    return number.digits[static_cast<size_t>(index)];
}

// A parsed pattern: counts of required '0' and of all placeholders before and after the point,
// plus the exponent part; valid only when the whole text matched the grammar.
struct Pattern {
    bool valid = false;
    int intRequired = 0;
    int intTotal = 0;
    bool hasPoint = false;
    int decRequired = 0;
    int decTotal = 0;
    bool scientific = false;
    QChar expLetter;
    bool expAlwaysSigned = false;
    int expDigits = 0;
};

Pattern ParsePattern(const QString& text) {
    Pattern pattern;
    int i = 0;
    const int n = static_cast<int>(text.size());
    for (; i < n && (text[i] == u'0' || text[i] == u'#'); ++i) {
        ++pattern.intTotal;
        if (text[i] == u'0')
            ++pattern.intRequired;
    }
    if (i < n && text[i] == u'.') {
        pattern.hasPoint = true;
        for (++i; i < n && (text[i] == u'0' || text[i] == u'#'); ++i) {
            ++pattern.decTotal;
            if (text[i] == u'0')
                ++pattern.decRequired;
        }
    }
    // An exponent needs its letter followed by a sign; an "E" without one leaves i short of n and
    // the pattern invalid.
    if (i + 1 < n && (text[i] == u'E' || text[i] == u'e') && (text[i + 1] == u'+' || text[i + 1] == u'-')) {
        pattern.scientific = true;
        pattern.expLetter = text[i];
        pattern.expAlwaysSigned = text[i + 1] == u'+';
        int placeholders = 0;
        for (i += 2; i < n && (text[i] == u'0' || text[i] == u'#'); ++i) {
            ++placeholders;
            if (text[i] == u'0')
                ++pattern.expDigits;
        }
        // An exponent part with no placeholders, such as "0.0E+", returns with valid still false.
        if (placeholders == 0)
            return pattern;
    }
    // A pattern with no digit placeholders at all, such as "." alone, is invalid as well.
    pattern.valid = i == n && pattern.intTotal + pattern.decTotal > 0;
    return pattern;
}

QString FormatFixed(DecimalDigits number, const Pattern& pattern, const QLocale& locale) {
    // Rounds at the last decimal place: 2.675 with "#0.00" has exponent 0, so 0 + 1 + 2 = 3
    // significant digits are kept, giving "268".
    RoundDigits(number, number.exponent + 1 + pattern.decTotal);
    QString integerPart;
    for (int power = number.exponent; power >= 0; --power)
        integerPart.append(QLatin1Char(DigitAt(number, power)));
    // A value that rounded to zero keeps no integer digit of its own and a value below 1 never had
    // one; the pattern's required zeros refill it, so "#0" shows "0" while "#" shows nothing.
    if (number.digits.empty())
        integerPart.clear();
    while (integerPart.size() < pattern.intRequired)
        integerPart.prepend(u'0');
    QString decimals;
    for (int power = -1; power >= -pattern.decTotal; --power)
        decimals.append(QLatin1Char(DigitAt(number, power)));
    // Optional decimals are dropped only while they are trailing zeros: 1.5 with "#0.0##" prints
    // "1.5".
    while (decimals.size() > pattern.decRequired && decimals.endsWith(u'0'))
        decimals.chop(1);
    QString text = integerPart;
    if (pattern.hasPoint)
        text += locale.decimalPoint() + decimals;
    // A negative value that rounded to zero prints without a minus.
    if (number.negative && !number.digits.empty())
        text.prepend(u'-');
    return text;
}

QString FormatScientific(DecimalDigits number, const Pattern& pattern, const QLocale& locale) {
    // At least one mantissa digit; with "00.0E+0" two digits stand before the point and the
    // exponent is one lower to match.
    const int mantissaDigits = std::max(1, pattern.intRequired);
    RoundDigits(number, mantissaDigits + pattern.decTotal);
    // The exponent is taken after rounding, so a carry moves it. Example: 12345 with "0.00E+00"
    // keeps "123" with exponent 4 and prints 1.23E+04.
    const int exponent = number.digits.empty() ? 0 : number.exponent - (mantissaDigits - 1);
    const int top = number.exponent;
    QString integerPart;
    for (int i = 0; i < mantissaDigits; ++i)
        integerPart.append(QLatin1Char(DigitAt(number, top - i)));
    QString decimals;
    for (int i = 0; i < pattern.decTotal; ++i)
        decimals.append(QLatin1Char(DigitAt(number, top - mantissaDigits - i)));
    while (decimals.size() > pattern.decRequired && decimals.endsWith(u'0'))
        decimals.chop(1);
    QString text = integerPart;
    if (pattern.hasPoint)
        text += locale.decimalPoint() + decimals;
    text += pattern.expLetter;
    if (exponent < 0)
        text += u'-';
    else if (pattern.expAlwaysSigned)
        text += u'+';
    // Pads the exponent to the pattern's count of '0' placeholders; a longer exponent is never
    // cut.
    text += QString::number(std::abs(exponent)).rightJustified(pattern.expDigits, u'0');
    if (number.negative && !number.digits.empty())
        text.prepend(u'-');
    return text;
}

QString FormatDigits(const DecimalDigits& number, const QString& patternText, const QLocale& locale,
                     double value) {
    const Pattern pattern = ParsePattern(patternText);
    // A pattern outside the grammar gives the general form with 7 significant digits.
    if (!pattern.valid)
        return FormatGeneral(value, 7, locale);
    return pattern.scientific ? FormatScientific(number, pattern, locale)
                              : FormatFixed(number, pattern, locale);
}

// Blanks inside a number: also the no-break spaces people and programs put between thousands.
bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == QChar(0x00A0) || c == QChar(0x202F);
}

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

DecimalText ScanDecimal(const QString& text) {
    // Collect the number's characters, skipping blanks wherever they stand.
    DecimalText number;
    bool exponentNegative = false;
    bool sawPoint = false;
    int i = 0;
    const int n = static_cast<int>(text.size());
    auto skipBlanks = [&] {
        while (i < n && IsBlank(text[i]))
            ++i;
    };
    // Both '.' and ',' count as the point; only the first one is taken, and a second ends the
    // number.
    auto isPoint = [](QChar c) { return c == u'.' || c == u','; };

    // Blanks before the sign are skipped, and the loop skips blanks again, so a blank between sign
    // and digits is allowed too.
    skipBlanks();
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        number.negative = text[i] == u'-';
        ++i;
    }
    for (;; ++i) {
        skipBlanks();
        if (i >= n)
            break;
        if (IsDigit(text[i])) {
            number.digits.push_back(static_cast<char>(text[i].unicode()));
            number.found = true;
            // Each digit after the point lowers the exponent: "1,25" gives digits "125" and
            // exponent -2.
            if (sawPoint)
                --number.exponent;
        } else if (isPoint(text[i]) && !sawPoint) {
            sawPoint = true;
        } else {
            break;
        }
    }
    // An exponent letter counts only after digits, so "E5" alone reads no number; a letter
    // followed by no digits adds nothing to the exponent.
    if (number.found && i < n && QStringView(u"EeDd").contains(text[i])) {
        ++i;
        skipBlanks();
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            exponentNegative = text[i] == u'-';
            ++i;
        }
        long long written = 0;
        for (;; ++i) {
            skipBlanks();
            if (i >= n || !IsDigit(text[i]))
                break;
            // Far beyond any double either way; the sign still decides overflow or underflow.
            if (written < 100000000)
                written = written * 10 + (text[i].unicode() - u'0');
        }
        number.exponent += exponentNegative ? -written : written;
    }
    return number;
}

DecimalReading ReadDecimal(const QString& text) {
    const DecimalText number = ScanDecimal(text);
    DecimalReading reading;
    reading.found = number.found;
    if (!number.found)
        return reading;
    // The typed digits and the exponent are rebuilt as one text, so from_chars rounds once from
    // the full digits.
    const std::string written = number.digits + 'e' + std::to_string(number.exponent);
    double value = 0.0;
    const auto result = std::from_chars(written.data(), written.data() + written.size(), value);
    // Out of range covers overflow and underflow alike; the magnitude tells them apart.
    if (result.ec == std::errc::result_out_of_range) {
        // Too small reads as 0; too large is out of range.
        const auto significant = number.digits.find_first_not_of('0');
        // Digits from the first non-zero one plus the exponent count the integer places: "12" with
        // exponent 400 gives 402, too large; "1" with exponent -400 gives -399, read as 0.
        const long long magnitude =
            significant == std::string::npos
                ? 0
                : static_cast<long long>(number.digits.size() - significant) + number.exponent;
        reading.outOfRange = magnitude > 0;
        value = reading.outOfRange ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (result.ec != std::errc()) {
        value = 0.0;
    }
    reading.value = number.negative ? -value : value;
    // A value that fits a double may still exceed a single, and that also counts as out of range.
    if (std::abs(reading.value) > std::numeric_limits<float>::max())
        reading.outOfRange = true;
    return reading;
}

float ParseDecimal(const QString& text, bool* found) {
    const DecimalReading reading = ReadDecimal(text);
    if (found != nullptr)
        *found = reading.found && !reading.outOfRange;
    // Too large for a single: treated like text without a number.
    if (!reading.found || reading.outOfRange)
        return 0.0f;
    return static_cast<float>(reading.value);
}

QString NormalizeDecimal(const QString& text) {
    QString result = text;
    return result.replace(u',', u'.');
}

QString FormatNumber(double value, const QString& pattern, const QLocale& locale) {
    if (!std::isfinite(value))
        return {};
    return FormatDigits(FromDouble(value), pattern, locale, value);
}

QString FormatSingle(float value, const QString& pattern, const QLocale& locale) {
    if (!std::isfinite(value))
        return {};
    return FormatDigits(FromSingle(value), pattern, locale, static_cast<double>(value));
}

QString FormatGeneral(double value, int significantDigits, const QLocale& locale) {
    if (!std::isfinite(value))
        return {};
    DecimalDigits number = FromDouble(value);
    // At least one significant digit, even when fewer are asked for.
    RoundDigits(number, std::max(1, significantDigits));
    if (number.digits.empty())
        return QStringLiteral("0");
    const QString digits =
        QString::fromLatin1(number.digits.data(), static_cast<qsizetype>(number.digits.size()));
    QString text;
    // With 7 digits, 1.85e11 has exponent 11, at least 7, and prints "1", the point, "85", "E+11";
    // 0.00001 has exponent -5, below -4, and prints "1E-05".
    if (number.exponent >= significantDigits || number.exponent < -4) {
        text = digits.left(1);
        if (digits.size() > 1)
            text += locale.decimalPoint() + digits.mid(1);
        text += number.exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
        text += QString::number(std::abs(number.exponent)).rightJustified(2, u'0');
    } else if (number.exponent >= 0) {
        // Integer places past the digits are padded with zeros: 1200 is digits "12" with exponent
        // 3 and prints "1200".
        text = digits.left(number.exponent + 1).leftJustified(number.exponent + 1, u'0');
        if (digits.size() > number.exponent + 1)
            text += locale.decimalPoint() + digits.mid(number.exponent + 1);
    } else {
        // A small value: 0.0123 has exponent -2, so one zero follows the point before "123".
        text = QStringLiteral("0") + locale.decimalPoint() + QString(-number.exponent - 1, u'0') + digits;
    }
    if (number.negative)
        text.prepend(u'-');
    return text;
}

QStringList ResultFormats() {
    return {QStringLiteral("#0"),       QStringLiteral("#0.0"),    QStringLiteral("#0.00"),
            QStringLiteral("#0.000"),   QStringLiteral("#0.0000"), QStringLiteral("0.00E+00"),
            QStringLiteral("0.000E+00")};
}
