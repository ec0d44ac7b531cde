/*
 * Implements the cell-text conversions of the result and activity columns. Each function copies
 * its input, changes the copy and returns it, leaving blank cells and unparsable parts as they
 * were. Parsing goes through ParseDecimal and formatting through FormatSingle.
 * ReformatResultValues stops at the first cell it cannot split and reports where it stopped.
 * ConvertUnsealedActivity moves between becquerel and curie units by scaling with powers of ten.
 */
#include "certificate/UnitConversions.h"

#include "certificate/ActivityUnit.h"
#include "certificate/NumberFormat.h"
#include "store/ListFile.h"
#include "store/MeasurementGrid.h"

#include <QFile>
#include <cmath>

namespace {

const QString kScientificPattern = QStringLiteral("0.00E+00");

// An empty text from FormatSingle leaves the old cell text in place rather than blanking the cell.
void SetFormatted(QStringList& row, int column, float value, const QLocale& locale) {
    const QString text = FormatSingle(value, kScientificPattern, locale);
    if (!text.isEmpty())
        row[column] = text;
}

} // namespace

QString ExponentFormatWarning() {
    return QStringLiteral("Číslo obsahuje formát Exponentu v nesprávném tvaru, nelze změnit formát čísla "
                          "programem.");
}

QStringList AppendResultUnit(const QStringList& cells, const QString& unitText, int position) {
    QStringList result = cells;
    for (QString& cell : result) {
        if (MeasurementGrid::IsBlank(cell))
            continue;
        // Example: for unitText "abc def" the cell "1.2" becomes "abc 1.2 def". An entry shorter
        // than six characters repeats characters on both sides.
        if (position == kSplitResultUnitPosition)
            cell = unitText.left(3) + u' ' + cell + u' ' + unitText.right(3);
        else
            cell = cell + u' ' + unitText;
    }
    return result;
}

ReformatResult ReformatResultValues(const QStringList& cells, const QString& pattern, const QLocale& locale) {
    ReformatResult result;
    result.cells = cells;
    for (int i = 0; i < result.cells.size(); ++i) {
        const QString& cell = result.cells[i];
        if (MeasurementGrid::IsBlank(cell))
            continue;
        // Leading blanks would make the number part empty and turn the value into 0.
        QString text = cell;
        while (text.startsWith(u' '))
            text.remove(0, 1);
        // The first space after the stripped start separates the number from the unit. For
        // example, "1.5E+03 Bq" splits at index 7.
        const qsizetype space = text.indexOf(u' ');
        // With no space there is no unit. A " E+" or " E-" means the exponent follows a space and
        // would be cut off from the number. Either case ends the loop with this cell and all later
        // cells unchanged.
        if (space < 0 || text.contains(QLatin1String(" E+"), Qt::CaseInsensitive) ||
            text.contains(QLatin1String(" E-"), Qt::CaseInsensitive)) {
            result.warning = ExponentFormatWarning();
            result.stoppedAt = i;
            return result;
        }
        bool found = false;
        const float value = ParseDecimal(text.left(space), &found);
        // A number part that does not parse leaves the cell as it was, and the loop goes on to the
        // next cell.
        if (!found)
            continue;
        const QString number = FormatSingle(value, pattern, locale);
        // The unit keeps everything after the first space. The whole rebuilt text is normalized,
        // so the cell carries a decimal point even where the locale writes a comma.
        result.cells[i] = NormalizeDecimal(number + u' ' + text.mid(space + 1));
    }
    return result;
}

QStringList ConvertUnsealedActivity(const QStringList& row, int column, int activityUnit, int curieUnit,
                                    int specificUnit, const QLocale& locale) {
    QStringList result = row;
    if (column != 2 && column != 3)
        return result;
    if (activityUnit < 0 || activityUnit > 2 || curieUnit < 0 || curieUnit > 2 || specificUnit < 0 ||
        specificUnit > 5)
        return result;
    // Columns 2 to 5 are read or written below, so a short row is padded with empty cells up to
    // index 5.
    while (result.size() < 6)
        result.append(QString());

    const float curie = static_cast<float>(kBecquerelPerCurie);
    // Example: activityUnit 1 (MBq) gives the power 6, so 2.5 in column 2 becomes 2.5e6 Bq.
    const int becquerelPower = 3 * (activityUnit + 1); // kBq, MBq, GBq
    // curieUnit 0 (uCi) gives the power 6. Becquerels divided by kBecquerelPerCurie give curies,
    // and scaling by 10^6 turns them into microcuries.
    const int curiePower = 6 - 3 * curieUnit;          // uCi, mCi, Ci
    if (column == 2) {
        const float becquerel = ScaleByPowerOfTen(ParseDecimal(result[2]), becquerelPower);
        SetFormatted(result, 3, ScaleByPowerOfTen(becquerel / curie, curiePower), locale);
        const float amount = ParseDecimal(result[5]);
        if (amount > 0.0f) {
            float specific = 0.0f;
            // Positions n and n+3 of the specific unit list compute alike, since only the
            // remainder by 3 selects the formula.
            switch (specificUnit % 3) {
            case 0: // mCi per ml or g
                specific = becquerel / curie * 1000.0f / amount;
                break;
            case 1: // Bq per ml or g
                specific = becquerel / amount;
                break;
            default: // kBq per ml or g
                specific = becquerel / 1000.0f / amount;
                break;
            }
            SetFormatted(result, 4, specific, locale);
        } else {
            // With a zero or negative amount, column 4 gets the amount itself instead of a
            // division by it.
            SetFormatted(result, 4, amount, locale);
        }
    } else {
        // The reverse path converts column 3 back to curies with the inverse curie power, then to
        // the chosen becquerel unit. Columns 4 and 5 are not touched.
        const float curies = ScaleByPowerOfTen(ParseDecimal(result[3]), -curiePower);
        SetFormatted(result, 2, ScaleByPowerOfTen(curies * curie, -becquerelPower), locale);
    }
    return result;
}

QStringList ReadResultUnits(const QString& path) {
    return ReadListFile(path);
}
