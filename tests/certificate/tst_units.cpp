/*
 * Exercises the number and activity-unit helpers used by certificate forms: parsing typed decimals
 * into single precision, formatting with fixed, scientific and general patterns, converting
 * between Curie and Becquerel units, adding and reformatting units in result cells, converting
 * unsealed activity rows, and reading line lists from files. Most slots are table driven: each
 * _data slot defines rows, and the matching slot fetches them with QFETCH and compares with
 * QCOMPARE. Rows pick a locale by name through LocaleNamed, so the same expectation can be checked
 * with a comma and with a point decimal separator.
 */
#include "certificate/ActivityUnit.h"
#include "certificate/NumberFormat.h"
#include "certificate/UnitConversions.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// "cs" selects Czech, whose decimal separator is a comma; every other name, including "C", falls
// back to the C locale with a point.
QLocale LocaleNamed(const QString& name) {
    return name == QLatin1String("cs") ? QLocale(QLocale::Czech, QLocale::CzechRepublic) : QLocale::c();
}

} // namespace

// Activity units, typed numbers, number patterns and the result/unsealed column commands.
class TestUnits : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parseDecimal_data();
    void parseDecimal();
    void normalizeDecimal();
    void formatNumber_data();
    void formatNumber();
    void formatSingleRoundsItsDecimalForm();
    void formatGeneral_data();
    void formatGeneral();
    void defaultLocaleGivesComma();
    void activityUnitTable();
    void equivalentActivity_data();
    void equivalentActivity();
    void appendResultUnit_data();
    void appendResultUnit();
    void reformatResultValues_data();
    void reformatResultValues();
    void convertUnsealedActivity_data();
    void convertUnsealedActivity();
    void readListFile_data();
    void readListFile();
    void missingListFileGivesEmptyList();
};

void TestUnits::parseDecimal_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::addColumn<bool>("found");

    // A comma is read as the decimal separator, and anything after the number, such as a unit, is
    // ignored.
    QTest::newRow("comma and unit") << "1,5 MBq" << 1.5 << true;
    QTest::newRow("comma exponent") << "3,7E+10" << 3.7E10 << true;
    QTest::newRow("letters") << "abc" << 0.0 << false;
    QTest::newRow("comma half") << "0,5" << 0.5 << true;
    QTest::newRow("point half") << "0.5" << 0.5 << true;
    // Blanks, no-break spaces and narrow no-break spaces inside the digits are skipped as group
    // separators, while a carriage return, a letter or a second comma ends the number and keeps
    // what was read before it.
    QTest::newRow("blank inside") << "1 234,5" << 1234.5 << true;
    QTest::newRow("no-break space inside") << "1\u00A0234,5" << 1234.5 << true;
    QTest::newRow("narrow no-break space inside") << "1\u202F234\u202F567,5" << 1234567.5 << true;
    QTest::newRow("trailing letters") << "12abc" << 12.0 << true;
    QTest::newRow("empty") << "" << 0.0 << false;
    QTest::newRow("leading blank") << " 3" << 3.0 << true;
    // Tabs, line feeds and blanks are skipped before the number and between the sign and the first
    // digit.
    QTest::newRow("tab, line feed, sign") << "\t\n-2.5\n" << -2.5 << true;
    QTest::newRow("blank after sign") << "- 3" << -3.0 << true;
    QTest::newRow("small e") << "1e3" << 1000.0 << true;
    // E, e and D all introduce an exponent; an exponent letter with no digits after it leaves the
    // mantissa as it is.
    QTest::newRow("D exponent") << "1D3" << 1000.0 << true;
    QTest::newRow("negative exponent") << "1,5E-3" << 0.0015 << true;
    QTest::newRow("exponent without digits") << "1e" << 1.0 << true;
    // found is false whenever no digit was read, as for a lone sign, a lone point or two signs.
    QTest::newRow("sign only") << "-" << 0.0 << false;
    QTest::newRow("second comma stops") << "1,5,6" << 1.5 << true;
    QTest::newRow("leading point") << ".5" << 0.5 << true;
    QTest::newRow("trailing point") << "5." << 5.0 << true;
    QTest::newRow("point only") << "." << 0.0 << false;
    QTest::newRow("plus sign") << "+7" << 7.0 << true;
    QTest::newRow("two signs") << "--5" << 0.0 << false;
    QTest::newRow("carriage return stops") << "12\r34" << 12.0 << true;
    // 1E39 exceeds the single-precision maximum of about 3.4E38 and is rejected as not found,
    // while a value too small to represent becomes 0 and still counts as found.
    QTest::newRow("too large for a single") << "1E39" << 0.0 << false;
    QTest::newRow("far too large") << "1E400" << 0.0 << false;
    QTest::newRow("underflow") << "1E-400" << 0.0 << true;
}

void TestUnits::parseDecimal() {
    QFETCH(QString, text);
    QFETCH(double, expected);
    QFETCH(bool, found);
    // The flag starts opposite to the expected value, so the row fails unless ParseDecimal writes
    // it.
    bool wasFound = !found;
    QCOMPARE(ParseDecimal(text, &wasFound), static_cast<float>(expected));
    QCOMPARE(wasFound, found);
}

void TestUnits::normalizeDecimal() {
    QCOMPARE(NormalizeDecimal(QStringLiteral("1,5 MBq")), QStringLiteral("1.5 MBq"));
    // Every comma becomes a point, not only the first.
    QCOMPARE(NormalizeDecimal(QStringLiteral("1,2,3")), QStringLiteral("1.2.3"));
    QCOMPARE(NormalizeDecimal(QString()), QString());
}

void TestUnits::formatNumber_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");

    // Patterns use # and 0 for digits, a point for the decimal places and E+00 or E-00 for an
    // exponent; the locale supplies the separator, so "#0.0" under cs gives "37,0".
    QTest::newRow("one decimal, comma") << 37.0 << "#0.0"
                                        << "cs"
                                        << "37,0";
    QTest::newRow("two decimals, comma") << 2.7027 << "0.00"
                                         << "cs"
                                         << "2,70";
    QTest::newRow("three decimals, point") << 2.5 << "#0.000"
                                           << "C"
                                           << "2.500";
    QTest::newRow("four decimals") << 1.0 / 3.0 << "#0.0000"
                                   << "C"
                                   << "0.3333";
    QTest::newRow("integer") << 12345678.4 << "#0"
                             << "C"
                             << "12345678";
    // Scientific patterns keep one digit before the separator: 18500 is 1.85 times ten to the
    // fourth, written "1,85E+04"; the exponent takes a third digit only when needed, as in E+100.
    QTest::newRow("scientific, comma") << 18500.0 << "0.00E+00"
                                       << "cs"
                                       << "1,85E+04";
    QTest::newRow("scientific 37") << 37.0 << "0.00E+00"
                                   << "cs"
                                   << "3,70E+01";
    QTest::newRow("scientific, point") << 1234.5 << "0.00E+00"
                                       << "C"
                                       << "1.23E+03";
    QTest::newRow("scientific three decimals") << 1234.5 << "0.000E+00"
                                               << "C"
                                               << "1.235E+03";
    QTest::newRow("negative exponent") << 0.00123 << "0.00E+00"
                                       << "C"
                                       << "1.23E-03";
    QTest::newRow("three-digit exponent") << 1.0E100 << "0.00E+00"
                                          << "C"
                                          << "1.00E+100";
    QTest::newRow("zero scientific") << 0.0 << "0.00E+00"
                                     << "C"
                                     << "0.00E+00";
    QTest::newRow("negative scientific") << -1234.5 << "0.00E+00"
                                         << "C"
                                         << "-1.23E+03";
    // 9.995 rounds to a mantissa of 10.00, which is renormalised to 1.00 and raises the exponent
    // from 0 to 1.
    QTest::newRow("mantissa carries into exponent") << 9.995 << "0.00E+00"
                                                    << "C"
                                                    << "1.00E+01";
    // With E-00 a sign appears only for negative exponents.
    QTest::newRow("E- hides plus") << 1234.5 << "0.00E-00"
                                   << "C"
                                   << "1.23E03";
    QTest::newRow("E- shows minus") << 0.0123 << "0.00E-00"
                                    << "C"
                                    << "1.23E-02";
    // Half away from zero on the decimal value, never to even.
    QTest::newRow("half up 2.675") << 2.675 << "#0.00"
                                   << "C"
                                   << "2.68";
    // 0.125 is exact in binary and lies exactly halfway, so rounding to even would give 0.12; the
    // expected 0.13 rules that out.
    QTest::newRow("binary half 0.125") << 0.125 << "#0.00"
                                       << "C"
                                       << "0.13";
    QTest::newRow("negative half") << -0.125 << "#0.00"
                                   << "C"
                                   << "-0.13";
    QTest::newRow("2.5 to integer") << 2.5 << "#0"
                                    << "C"
                                    << "3";
    QTest::newRow("-2.5 to integer") << -2.5 << "#0"
                                     << "C"
                                     << "-3";
    QTest::newRow("0.5 to integer") << 0.5 << "#0"
                                    << "C"
                                    << "1";
    // Rounding 999.96 to one place carries into a fourth integer digit, giving 1000.0.
    QTest::newRow("carry into new digit") << 999.96 << "#0.0"
                                          << "C"
                                          << "1000.0";
    QTest::newRow("small rounds to zero") << 0.04 << "#0.0"
                                          << "C"
                                          << "0.0";
    // A negative value that rounds to zero is written without its minus sign.
    QTest::newRow("negative rounds to unsigned zero") << -0.04 << "#0.0"
                                                      << "C"
                                                      << "0.0";
    // A leading # is an optional digit, so 0.5 with "#.00" loses its integer zero.
    QTest::newRow("optional integer digit") << 0.5 << "#.00"
                                            << "C"
                                            << ".50";
    // A pattern without digit symbols falls back to general formatting in the given locale.
    QTest::newRow("unknown pattern is general") << 1234.5 << "x"
                                                << "cs"
                                                << "1234,5";
}

void TestUnits::formatNumber() {
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    QCOMPARE(FormatNumber(value, pattern, LocaleNamed(locale)), expected);
}

void TestUnits::formatSingleRoundsItsDecimalForm() {
    const QLocale c = QLocale::c();
    // 2.675f is stored as 2.67499995...; users typed 2,675 and expect 2.68.
    QCOMPARE(FormatSingle(ParseDecimal(QStringLiteral("2,675")), QStringLiteral("#0.00"), c),
             QStringLiteral("2.68"));
    // 0.1f is really 0.100000001...; the expected "1.000E-01" shows that the single is formatted
    // from its short decimal form, without stray digits.
    QCOMPARE(FormatSingle(0.1f, QStringLiteral("0.000E+00"), c), QStringLiteral("1.000E-01"));
    QCOMPARE(FormatSingle(3.4E38f, QStringLiteral("0.00E+00"), c), QStringLiteral("3.40E+38"));
    // 3.4E38 is near the largest finite single and 1.4E-45 the smallest positive one; both must
    // still format.
    QCOMPARE(FormatSingle(1.4E-45f, QStringLiteral("0.00E+00"), c), QStringLiteral("1.00E-45"));
    // Infinity and NaN give an empty string instead of a number.
    QVERIFY(FormatSingle(std::numeric_limits<float>::infinity(), QStringLiteral("#0"), c).isEmpty());
    QVERIFY(FormatNumber(std::numeric_limits<double>::quiet_NaN(), QStringLiteral("#0"), c).isEmpty());
}

void TestUnits::formatGeneral_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    // General formatting with seven significant digits: up to seven integer digits stay plain and
    // more switch to an exponent, trailing zeros are dropped, and values below 0.0001 also use an
    // exponent.
    QTest::newRow("large sum") << 1.85E11 << "1,85E+11";
    QTest::newRow("seven digits stay plain") << 1234567.0 << "1234567";
    QTest::newRow("eight digits") << 12345678.0 << "1,234568E+07";
    // 9999999.6 rounds to 10000000, which needs eight digits, so it is written as 1E+07 with no
    // mantissa decimals.
    QTest::newRow("rounding reaches eight digits") << 9999999.6 << "1E+07";
    QTest::newRow("fraction") << 0.5 << "0,5";
    QTest::newRow("seven significant") << 2.70270270 << "2,702703";
    QTest::newRow("small plain") << 0.0001 << "0,0001";
    QTest::newRow("small exponent") << 0.00001 << "1E-05";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative") << -2.5 << "-2,5";
    // 0.1f widened to double is 0.100000001490116; seven significant digits round it back to 0,1.
    QTest::newRow("single value") << static_cast<double>(0.1f) << "0,1";
}

void TestUnits::formatGeneral() {
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(FormatGeneral(value, 7, LocaleNamed(QStringLiteral("cs"))), expected);
}

void TestUnits::defaultLocaleGivesComma() {
    // The default locale is restored before any comparison, because a failing QCOMPARE returns
    // from the slot at once and would otherwise leave Czech as the default for the slots that
    // follow.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    const QString text = FormatNumber(2.5, QStringLiteral("#0.00"));
    // With no locale argument both calls use the default, so 1 Ci comes out as 37,0 GBq with a
    // comma.
    const auto equivalent = EquivalentActivityText(QStringLiteral("1"), int(ActivityUnit::Ci));
    QLocale::setDefault(saved);
    QCOMPARE(text, QStringLiteral("2,50"));
    QVERIFY(equivalent.has_value());
    QCOMPARE(equivalent->Text(), QStringLiteral("37,0 GBq"));
}

void TestUnits::activityUnitTable() {
    // Positions 0 to 3 are the Curie units and 4 to 8 the Becquerel units, so IsCurieUnit is true
    // for 3 and false for 4.
    QCOMPARE(ActivityUnitTexts(), QStringList({"uCi", "mCi", "Ci", "kCi", "Bq", "kBq", "MBq", "GBq", "TBq"}));
    QCOMPARE(ActivityUnitIndex(QStringLiteral("GBq")), 7);
    // The lookup is case-sensitive, and indices outside 0 to 8 give an empty text, -1 or a zero
    // activity.
    QCOMPARE(ActivityUnitIndex(QStringLiteral("gbq")), -1);
    QCOMPARE(ActivityUnitText(9), QString());
    QCOMPARE(ActivityUnitText(-1), QString());
    QVERIFY(IsCurieUnit(3) && !IsCurieUnit(4) && !IsCurieUnit(-1));
    QCOMPARE(ToBecquerel(1.0f, int(ActivityUnit::Ci)), 3.7E10f);
    QCOMPARE(ToBecquerel(2.0f, int(ActivityUnit::MBq)), 2.0E6f);
    QCOMPARE(ToBecquerel(1.0f, 9), 0.0f);
    // 1 Ci is 3.7E10 Bq, which is 37 GBq; 37 kBq is 37000 Bq, which is one microcurie.
    QCOMPARE(ConvertActivity(1.0f, int(ActivityUnit::Ci), int(ActivityUnit::GBq)), 37.0f);
    QCOMPARE(ConvertActivity(37.0f, int(ActivityUnit::kBq), int(ActivityUnit::uCi)), 1.0f);
    QCOMPARE(ConvertActivity(1.0f, -1, 0), 0.0f);
}

void TestUnits::equivalentActivity_data() {
    QTest::addColumn<QString>("activity");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("shownUnit");

    // Each unit is shown in its partner: uCi in kBq, mCi in MBq, Ci in GBq and kCi in TBq, and the
    // other way round, with Bq also shown in uCi.
    QTest::newRow("1 Ci") << "1" << int(ActivityUnit::Ci) << "cs"
                          << "37,0"
                          << "GBq";
    // 100 MBq is 1E8 Bq; divided by 3.7E7 Bq per mCi it gives 2.7027, shown as "2,70". The number
    // keeps three significant digits, two decimals below 10 and one from 10 upwards, as "37,0",
    // "9.99" and "18.5" show.
    QTest::newRow("100 MBq") << "100" << int(ActivityUnit::MBq) << "cs"
                             << "2,70"
                             << "mCi";
    // An empty or unreadable activity counts as zero and still gives "0,00" in the partner unit.
    QTest::newRow("empty") << "" << int(ActivityUnit::uCi) << "cs"
                           << "0,00"
                           << "kBq";
    QTest::newRow("1 uCi") << "1" << int(ActivityUnit::uCi) << "cs"
                           << "37,0"
                           << "kBq";
    QTest::newRow("1 mCi") << "1" << int(ActivityUnit::mCi) << "cs"
                           << "37,0"
                           << "MBq";
    QTest::newRow("1 kCi") << "1" << int(ActivityUnit::kCi) << "cs"
                           << "37,0"
                           << "TBq";
    QTest::newRow("37 kBq") << "37" << int(ActivityUnit::kBq) << "cs"
                            << "1,00"
                            << "uCi";
    QTest::newRow("37000 Bq") << "37000" << int(ActivityUnit::Bq) << "cs"
                              << "1,00"
                              << "uCi";
    QTest::newRow("3,7 GBq") << "3,7" << int(ActivityUnit::GBq) << "cs"
                             << "0,10"
                             << "Ci";
    QTest::newRow("370 TBq") << "370" << int(ActivityUnit::TBq) << "cs"
                             << "10,0"
                             << "kCi";
    QTest::newRow("typed with unit, point locale") << "0.5 Ci" << int(ActivityUnit::Ci) << "C"
                                                   << "18.5"
                                                   << "GBq";
    QTest::newRow("just under ten") << "0,27" << int(ActivityUnit::Ci) << "C"
                                    << "9.99"
                                    << "GBq";
    QTest::newRow("text") << "abc" << int(ActivityUnit::GBq) << "cs"
                          << "0,00"
                          << "Ci";
    // Too large for single precision: said, not left empty or shown as 0.
    QTest::newRow("1e30 kCi overflows its equivalent") << "1e30" << int(ActivityUnit::kCi) << "cs"
                                                       << "mimo rozsah"
                                                       << "TBq";
    QTest::newRow("1e39 Bq does not fit a single") << "1e39" << int(ActivityUnit::Bq) << "cs"
                                                   << "mimo rozsah"
                                                   << "uCi";
    // 1234.5 TBq divided by 37 TBq per kCi is 33.36, rounded to "33,4".
    QTest::newRow("thousands with a no-break space") << "1\u00A0234,5" << int(ActivityUnit::TBq) << "cs"
                                                     << "33,4"
                                                     << "kCi";
}

void TestUnits::equivalentActivity() {
    QFETCH(QString, activity);
    QFETCH(int, unit);
    QFETCH(QString, locale);
    QFETCH(QString, number);
    QFETCH(QString, shownUnit);
    const auto equivalent = EquivalentActivityText(activity, unit, LocaleNamed(locale));
    QVERIFY(equivalent.has_value());
    QCOMPARE(equivalent->number, number);
    QCOMPARE(equivalent->unit, shownUnit);

    // A unit index below 0, or equal to kActivityUnitCount, gives no result at all, whatever the
    // activity.
    QVERIFY(!EquivalentActivityText(activity, -1).has_value());
    QVERIFY(!EquivalentActivityText(activity, kActivityUnitCount).has_value());
}

void TestUnits::appendResultUnit_data() {
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("position");
    QTest::addColumn<QStringList>("expected");

    // Cells that are empty or only blanks are passed through; the unit is not checked against one
    // already present, so it can end up twice.
    QTest::newRow("appends, skips blanks")
        << QStringList{"1.23", "", " ", "2,5"} << "MBq" << 0 << QStringList{"1.23 MBq", "", " ", "2,5 MBq"};
    QTest::newRow("same unit twice") << QStringList{"1.2 MBq"} << "MBq" << 1 << QStringList{"1.2 MBq MBq"};
    // At kSplitResultUnitPosition the expected cells place part of the unit before the value and
    // part after it; with the short unit "Bq" the expected cell shows it on both sides.
    QTest::newRow("split entry") << QStringList{"1.23", ""} << "ca.(±)GBq" << kSplitResultUnitPosition
                                 << QStringList{"ca. 1.23 GBq", ""};
    QTest::newRow("short split entry")
        << QStringList{"7"} << "Bq" << kSplitResultUnitPosition << QStringList{"Bq 7 Bq"};
    // Position 9 is expected to append, just as positions 0 and 1 do.
    QTest::newRow("position 9 appends") << QStringList{"7"} << "abcdef" << 9 << QStringList{"7 abcdef"};
}

void TestUnits::appendResultUnit() {
    QFETCH(QStringList, cells);
    QFETCH(QString, unit);
    QFETCH(int, position);
    QFETCH(QStringList, expected);
    QCOMPARE(AppendResultUnit(cells, unit, position), expected);
}

void TestUnits::reformatResultValues_data() {
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("stoppedAt");

    QTest::newRow("three decimals") << QStringList{"2,5 GBq"} << "#0.000"
                                    << "C" << QStringList{"2.500 GBq"} << -1;
    // The expected cells use a point even under the Czech locale, for fixed and scientific
    // patterns alike.
    QTest::newRow("scientific keeps a point in a comma locale")
        << QStringList{"1234,50 MBq", "", " ", "0,5 kBq"} << "0.00E+00"
        << "cs" << QStringList{"1.23E+03 MBq", "", " ", "5.00E-01 kBq"} << -1;
    QTest::newRow("exponent read back") << QStringList{"1.5E+03 MBq"} << "#0"
                                        << "cs" << QStringList{"1500 MBq"} << -1;
    // Only the number before the first space is reformatted; everything after it, even a repeated
    // unit, is kept.
    QTest::newRow("unit after first space") << QStringList{"1,2 MBq MBq"} << "#0.00"
                                            << "C" << QStringList{"1.20 MBq MBq"} << -1;
    // A non-blank cell with no space, here "7" at index 2, stops the run: stoppedAt is 2, the
    // cells before it already carry the new format and the cells from it on are unchanged.
    QTest::newRow("no unit stops, rows above keep new format")
        << QStringList{"1,5 MBq", "", "7", "3 MBq"} << "#0.00"
        << "cs" << QStringList{"1.50 MBq", "", "7", "3 MBq"} << 2;
    // An exponent separated from its mantissa by a space, with E or e, also stops the run at that
    // cell.
    QTest::newRow("spaced exponent stops") << QStringList{"1.5 E+03 MBq", "2 MBq"} << "#0"
                                           << "C" << QStringList{"1.5 E+03 MBq", "2 MBq"} << 0;
    QTest::newRow("spaced negative exponent stops") << QStringList{"2 MBq", "1.5 E-03 MBq"} << "#0"
                                                    << "C" << QStringList{"2 MBq", "1.5 E-03 MBq"} << 1;
    QTest::newRow("small e stops too") << QStringList{"1.5 e+03 MBq"} << "#0"
                                       << "C" << QStringList{"1.5 e+03 MBq"} << 0;
    // A cell that does not begin with a number is left alone without stopping the run, so the next
    // cell is still reformatted.
    QTest::newRow("text without a number is kept") << QStringList{"cca 5 MBq", "5 MBq"} << "#0.0"
                                                   << "C" << QStringList{"cca 5 MBq", "5.0 MBq"} << -1;
    QTest::newRow("leading blanks ignored") << QStringList{"  5 MBq"} << "#0.0"
                                            << "C" << QStringList{"5.0 MBq"} << -1;
}

void TestUnits::reformatResultValues() {
    QFETCH(QStringList, cells);
    QFETCH(QString, pattern);
    QFETCH(QString, locale);
    QFETCH(QStringList, expected);
    QFETCH(int, stoppedAt);
    const ReformatResult result = ReformatResultValues(cells, pattern, LocaleNamed(locale));
    QCOMPARE(result.cells, expected);
    QCOMPARE(result.stoppedAt, stoppedAt);
    // The warning is ExponentFormatWarning exactly when a cell stopped the run, and empty
    // otherwise.
    QCOMPARE(result.warning, stoppedAt < 0 ? QString() : ExponentFormatWarning());
}

void TestUnits::convertUnsealedActivity_data() {
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QList<int>>("units");
    QTest::addColumn<QStringList>("expected");

    // Rows hold grid columns 0..9; units are the positions in the column 2, 3 and 4 lists.
    QTest::newRow("kBq to uCi and Bq/ml")
        << QStringList{"1", "A1", "37", "", "", "2", "01.01.24"} << 2 << QList<int>{0, 0, 1}
        << QStringList{"1", "A1", "37", "1,00E+00", "1,85E+04", "2", "01.01.24"};
    // Converting from column 3 writes only column 2: 1 uCi is 37 kBq, and column 4 keeps "x".
    QTest::newRow("uCi to kBq, column 4 kept")
        << QStringList{"1", "A1", "", "1", "x", "2"} << 3 << QList<int>{0, 0, 1}
        << QStringList{"1", "A1", "3,70E+01", "1", "x", "2"};
    // 1 GBq is 27.03 mCi; with no amount, column 4 gets zero.
    QTest::newRow("GBq to mCi, no amount")
        << QStringList{"1", "", "1", "", "", ""} << 2 << QList<int>{2, 1, 0}
        << QStringList{"1", "", "1", "2,70E+01", "0,00E+00", ""};
    QTest::newRow("MBq to mCi/g") << QStringList{"1", "", "37", "", "", "10"} << 2 << QList<int>{1, 2, 3}
                                  << QStringList{"1", "", "37", "1,00E-03", "1,00E-01", "10"};
    QTest::newRow("kBq/ml") << QStringList{"1", "", "37", "", "", "2"} << 2 << QList<int>{0, 0, 2}
                            << QStringList{"1", "", "37", "1,00E+00", "1,85E+01", "2"};
    // 0.5 MBq is 1.35E-5 Ci, and 500000 Bq over 0.25 is 2E6 in column 4; comma input is read the
    // same way as a point.
    QTest::newRow("Bq/g, comma input")
        << QStringList{"1", "", "0,5", "", "", "0,25"} << 2 << QList<int>{1, 2, 4}
        << QStringList{"1", "", "0,5", "1,35E-05", "2,00E+06", "0,25"};
    QTest::newRow("negative amount shown itself")
        << QStringList{"1", "", "37", "", "", "-2"} << 2 << QList<int>{0, 0, 5}
        << QStringList{"1", "", "37", "1,00E+00", "-2,00E+00", "-2"};
    QTest::newRow("mCi to MBq") << QStringList{"1", "", "", "2,5", "", ""} << 3 << QList<int>{1, 1, 0}
                                << QStringList{"1", "", "9,25E+01", "2,5", "", ""};
    // A row shorter than six cells is padded with empty cells up to column 5.
    QTest::newRow("Ci to GBq") << QStringList{"1", "", "", "1"} << 3 << QList<int>{2, 2, 0}
                               << QStringList{"1", "", "3,70E+01", "1", "", ""};
    // Only columns 2 and 3 start a conversion; another column, a unit index outside its list, or a
    // result too large for a single leaves the row exactly as given.
    QTest::newRow("other column") << QStringList{"1", "", "37", "", "", "2"} << 4 << QList<int>{0, 0, 1}
                                  << QStringList{"1", "", "37", "", "", "2"};
    QTest::newRow("unit outside list") << QStringList{"1", "", "37", "", "", "2"} << 2 << QList<int>{3, 0, 1}
                                       << QStringList{"1", "", "37", "", "", "2"};
    QTest::newRow("overflow leaves cell")
        << QStringList{"1", "", "3E38", "old", "old", "1"} << 2 << QList<int>{2, 0, 1}
        << QStringList{"1", "", "3E38", "old", "old", "1"};
}

void TestUnits::convertUnsealedActivity() {
    QFETCH(QStringList, row);
    QFETCH(int, column);
    QFETCH(QList<int>, units);
    QFETCH(QStringList, expected);
    const QLocale czech(QLocale::Czech, QLocale::CzechRepublic);
    QCOMPARE(ConvertUnsealedActivity(row, column, units[0], units[1], units[2], czech), expected);
}

void TestUnits::readListFile_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("CR LF, Czech letters") << QByteArray("MBq\r\nkBq\r\n\x9a\xe8\xf8 \xb5"
                                                        "Ci\r\n")
                                          << QStringList{"MBq", "kBq", QString::fromUtf8("ščř µCi")};
    QTest::newRow("no final line end") << QByteArray("GBq\r\nTBq") << QStringList{"GBq", "TBq"};
    // CR LF, a lone LF and a lone CR each end a line, an empty line stays as an empty entry, and a
    // final line end adds no entry.
    QTest::newRow("LF and CR lines, blank kept")
        << QByteArray("a\n\nb\rc\n") << QStringList{"a", "", "b", "c"};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    // Each byte becomes one character, as the expected lists show; the byte 0x98, which the row
    // calls undefined, is kept as the character with the same code.
    QTest::newRow("undefined byte kept")
        << QByteArray("x\x98y\r\n") << QStringList{QStringLiteral("x\u0098y")};
}

void TestUnits::readListFile() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("UNIT.Tab"));
    // The bytes are written raw, without text mode, so the line ends reach ReadListFile as given.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    QString error;
    QCOMPARE(ReadListFile(path, &error), expected);
    QVERIFY(error.isEmpty());
    // ReadResultUnits must return the same list as ReadListFile for every file.
    QCOMPARE(ReadResultUnits(path), expected);
}

// A missing file gives an empty list and a non-empty error text; ReadResultUnits gives an empty
// list too.
void TestUnits::missingListFileGivesEmptyList() {
    QTemporaryDir dir;
    QString error;
    QVERIFY(ReadListFile(dir.filePath(QStringLiteral("UNIT.Tab")), &error).isEmpty());
    QVERIFY(!error.isEmpty());
    QVERIFY(ReadResultUnits(dir.filePath(QStringLiteral("UNIT.Tab"))).isEmpty());
}

QTEST_GUILESS_MAIN(TestUnits)
#include "tst_units.moc"
