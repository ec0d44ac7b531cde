/*
 * Decides whether a measured activity lies outside a per-cent tolerance of the nominal one, using
 * exact decimal arithmetic on digit strings, and formats the difference for display. Texts become
 * Exact values, a digit string times a power of ten. These are aligned to a common exponent for
 * comparing, adding and subtracting, and multiplied digit by digit, so no binary rounding enters
 * the decision. Only the shown difference uses doubles, and its decimals are widened until the
 * text itself shows the excess.
 */
#include "certificate/ActivityTolerance.h"

#include "certificate/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// A non-negative decimal number exactly: digits × 10^exponent, digits without leading or trailing
// zeros; no digits is zero. Typed activities are short, so plain digit strings suffice.
struct Exact {
    std::string digits;
    long long exponent = 0;
    bool IsZero() const { return digits.empty(); }
};

// Example: "001200" at exponent -3 becomes "12" at exponent -1, that is 1.2; all zeros give zero.
Exact Normalised(std::string digits, long long exponent) {
    const auto first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return {};
    digits.erase(0, first);
    while (digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    return {digits, exponent};
}

// The number as written; a value a single cannot hold as non-zero counts as 0, as everywhere.
Exact Magnitude(const QString& text, bool* negative = nullptr) {
    if (ParseDecimal(text) == 0.0f)
        return {};
    // The sign is reported separately; the magnitude ignores it.
    const DecimalText number = ScanDecimal(text);
    if (negative != nullptr)
        *negative = number.negative;
    return Normalised(number.digits, number.exponent);
}

// The digits of a non-zero number at a lower exponent.
std::string At(const Exact& number, long long exponent) {
    // Appends zeros, so 12 at exponent -1 becomes "1200" at exponent -3. The target exponent must
    // not exceed the number's own.
    return number.digits + std::string(static_cast<size_t>(number.exponent - exponent), '0');
}

int CompareDigits(const std::string& a, const std::string& b) {
    // Without leading zeros the longer string is the larger number; strings of equal length
    // compare character by character.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

std::string AddDigits(const std::string& a, const std::string& b) {
    std::string sum;
    int carry = 0;
    // Schoolbook addition from the last digit; the loop runs one step further while a carry
    // remains.
    for (size_t i = 0; i < std::max(a.size(), b.size()) || carry; ++i) {
        const int x = i < a.size() ? a[a.size() - 1 - i] - '0' : 0;
        const int y = i < b.size() ? b[b.size() - 1 - i] - '0' : 0;
        const int digit = x + y + carry;
        sum.push_back(static_cast<char>('0' + digit % 10));
        carry = digit / 10;
    }
    std::reverse(sum.begin(), sum.end());
    return sum;
}

// a - b for a >= b.
std::string SubtractDigits(const std::string& a, const std::string& b) {
    // A negative digit takes ten from the next place. Leading zeros can remain, and the callers
    // pass the result through Normalised.
    std::string difference;
    int borrow = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int digit = (a[a.size() - 1 - i] - '0') - borrow - (i < b.size() ? b[b.size() - 1 - i] - '0' : 0);
        borrow = digit < 0 ? 1 : 0;
        difference.push_back(static_cast<char>('0' + digit + 10 * borrow));
    }
    std::reverse(difference.begin(), difference.end());
    return difference;
}

std::string MultiplyDigits(const std::string& a, const std::string& b) {
    // Cell i+j+1 collects a[i] × b[j] and passes its tens to cell i+j. The result has a.size() +
    // b.size() digits and may start with a zero.
    std::vector<int> product(a.size() + b.size(), 0);
    for (size_t i = a.size(); i-- > 0;) {
        for (size_t j = b.size(); j-- > 0;) {
            int& cell = product[i + j + 1];
            cell += (a[i] - '0') * (b[j] - '0');
            product[i + j] += cell / 10;
            cell %= 10;
        }
    }
    std::string digits;
    for (int digit : product)
        digits.push_back(static_cast<char>('0' + digit));
    return digits;
}

int Compare(const Exact& a, const Exact& b) {
    // Zero is below every non-zero number, and two zeros are equal.
    if (a.IsZero() || b.IsZero())
        return a.IsZero() == b.IsZero() ? 0 : (a.IsZero() ? -1 : 1);
    const long long exponent = std::min(a.exponent, b.exponent);
    return CompareDigits(At(a, exponent), At(b, exponent));
}

Exact Sum(const Exact& a, const Exact& b) {
    if (a.IsZero() || b.IsZero())
        return a.IsZero() ? b : a;
    const long long exponent = std::min(a.exponent, b.exponent);
    return Normalised(AddDigits(At(a, exponent), At(b, exponent)), exponent);
}

Exact Distance(const Exact& a, const Exact& b) {
    // The absolute difference; subtraction always takes the smaller from the larger.
    if (a.IsZero() || b.IsZero())
        return a.IsZero() ? b : a;
    const long long exponent = std::min(a.exponent, b.exponent);
    const std::string x = At(a, exponent);
    const std::string y = At(b, exponent);
    return Normalised(CompareDigits(x, y) >= 0 ? SubtractDigits(x, y) : SubtractDigits(y, x), exponent);
}

Exact Product(const Exact& a, const Exact& b) {
    if (a.IsZero() || b.IsZero())
        return {};
    return Normalised(MultiplyDigits(a.digits, b.digits), a.exponent + b.exponent);
}

} // namespace

ToleranceFinding CompareWithTolerance(const QString& measured, const QString& nominal,
                                      const QString& tolerance, const QLocale& locale) {
    bool measuredNegative = false;
    const Exact m = Magnitude(measured, &measuredNegative);
    const Exact n = Magnitude(nominal);
    // A tolerance of 0 or less, or one that cannot be read, becomes 1 × 10^1, that is 10.
    const Exact t = ParseDecimal(tolerance) > 0.0f ? Magnitude(tolerance) : Exact{"1", 1};
    // |m - n| / n × 100 > t, that is |m - n| × 100 > t × n, without dividing.
    const Exact distance = measuredNegative ? Sum(m, n) : Distance(m, n);
    ToleranceFinding finding;
    // Example: measured 11, nominal 10, tolerance 10: the distance 1 gives 1 × 100 = 100 against
    // 10 × 10 = 100, which is not greater, so it passes.
    finding.exceeds = Compare(Product(distance, Exact{"1", 2}), Product(t, n)) > 0;

    const double nominalValue = ReadDecimal(nominal).value;
    // An unreadable or zero measured text counts as 0 here too.
    const double measuredValue = m.IsZero() ? 0.0 : ReadDecimal(measured).value;
    const double difference =
        nominalValue > 0.0 ? std::fabs(measuredValue - nominalValue) / nominalValue * 100.0 : 0.0;
    // Two decimals, or as many more as it takes to show a difference above the tolerance.
    for (int decimals = 2; decimals <= 12; ++decimals) {
        finding.differenceText =
            FormatNumber(difference, QStringLiteral("#0.") + QString(decimals, QLatin1Char('0')), locale);
        // Example: measured 11.0001 against nominal 10 with tolerance 10 is a difference of
        // 10.001. At two decimals it shows as 10.00, not above 10, so three decimals are tried.
        // The loop stops at twelve decimals whatever the text shows.
        if (!finding.exceeds || Compare(Magnitude(finding.differenceText), t) > 0)
            break;
    }
    return finding;
}
