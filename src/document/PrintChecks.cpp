/*
 * Runs the pre-print checks and builds the Czech refusal and warning texts. Check works in a fixed
 * order: first the per-source preconditions (sealed material, at least one source), then the date
 * checks shared with CheckLabel, then the per-source data checks. Each refusal returns at once
 * with only that first failure filled in. Only a certificate that passes all of them collects
 * warnings, which are appended in the order they are tested.
 */
#include "document/PrintChecks.h"

#include "certificate/EditorCommandRules.h"
#include "certificate/GridRules.h"
#include "document/LayoutText.h"
#include "document/PerSourceLayout.h"
#include "store/MeasurementData.h"

namespace PrintChecks {

namespace {

// Impurity lines the unsealed certificate prints.
constexpr int kImpurityLines = 2;
// Columns that only a measured source fills (the code and test numbers are common to all).
constexpr int kSourceColumns[] = {1, 3, 4, 6, 8, 9};
// Customer segments that hold one item per source; MissingSourceItems counts a segment's items by
// its '@' characters.
constexpr CustomerTag kPerSourceTags[] = {CustomerTag::Kom, CustomerTag::Kpos, CustomerTag::Mat,
                                          CustomerTag::BestPos};

// The certificate number as refusals cite it: the number text followed directly by its year text.
QString NumberOf(const Certificate& certificate) {
    return certificate.number + certificate.numberYear;
}

// Copies the first failing cell's message, row and column into the check; when the dates pass, the
// check is left untouched.
void CheckDates(const Certificate& certificate, PrintCheck& check) {
    if (const auto failure = EditorCommandRules::CheckPrintDates(certificate.grid, certificate.issueDate)) {
        check.refusal = failure->message;
        check.row = failure->row;
        check.column = failure->column;
    }
}

// Empty when the quantity is not a positive number or no filled row lies past the quantity's rows.
// The two-row flag counts only for sealed material, and the text names a source for sealed
// material and a piece otherwise.
QString RowsBeyondWarning(const Certificate& certificate) {
    const bool sealed = certificate.IsSealed();
    const QString& count = certificate.CountText();
    if (ParseCountText(count) <= 0)
        return QString();
    const QList<int> rows =
        GridRules::FilledRowsBeyond(certificate.grid, sealed ? SourceKind::Sealed : SourceKind::Unsealed,
                                    count, sealed && certificate.twoRow);
    if (rows.isEmpty())
        return QString();
    return QStringLiteral("Počet kusů je %1, řádky tabulky za posledním %2 (%3) certifikát nevytiskne.")
        .arg(count.trimmed(), sealed ? QStringLiteral("zdrojem") : QStringLiteral("kusem"),
             GridRules::DescribeRows(certificate.grid, rows));
}

// The source number with its serial in brackets when the per-source layout finds one, e.g. "zdroj
// 3 (K-003)"; without a serial just "zdroj 3".
QString SourceName(const Certificate& certificate, int source) {
    const QString serial = PerSourceLayout::SerialOfPage(certificate, source);
    return serial.isEmpty() ? QStringLiteral("zdroj %1").arg(source)
                            : QStringLiteral("zdroj %1 (%2)").arg(source).arg(serial);
}

QString ListSources(const QList<int>& sources) {
    QStringList numbers;
    for (const int source : sources)
        numbers.append(QString::number(source));
    return numbers.join(QLatin1String(", "));
}

} // namespace

// A source is listed only when every one of its rows is blank in all six source columns; one
// filled cell, such as a result, keeps it off the list. When the per-source page count is below 1,
// no source is checked.
QList<int> SourcesWithoutData(const Certificate& certificate) {
    QList<int> sources;
    const int count = PerSourcePageCount(certificate);
    for (int source = 1; source <= count; ++source) {
        bool data = false;
        for (const int row : PerSourceLayout::RowsOfSource(certificate, source)) {
            for (const int column : kSourceColumns)
                data = data || !certificate.grid.IsBlankCell(row, column);
        }
        if (!data)
            sources.append(source);
    }
    return sources;
}

// Items are capped at the source count, and every source past the item count is listed. Example: 5
// sources and a "|MAT|" segment with three '@' give entries for sources 4 and 5; with seven '@' it
// gives none.
QStringList MissingSourceItems(const Certificate& certificate) {
    QStringList missing;
    const int count = PerSourcePageCount(certificate);
    for (const CustomerTag tag : kPerSourceTags) {
        const QString tagText = CustomerTagText(tag);
        const QString& segment = certificate.tagSegments[size_t(tag)];
        if (!segment.startsWith(tagText))
            continue; // the customer data lack the whole segment: refused elsewhere
        const int items = int(qMin<qsizetype>(segment.count(u'@'), count));
        for (int source = items + 1; source <= count; ++source)
            missing.append(tagText + u' ' + SourceName(certificate, source));
    }
    return missing;
}

// Only unsealed certificates are checked; the last unsealed field goes to ImpurityLines. Three or
// four lines take the plural "řádky", five or more take "řádků".
QString ImpurityOverflowWarning(const Certificate& certificate) {
    if (certificate.IsSealed())
        return QString();
    const int lines = int(ImpurityLines(certificate.unsealedFields[kUnsealedFieldCount - 1]).size());
    if (lines <= kImpurityLines)
        return QString();
    return QStringLiteral("Chemické nečistoty mají %1 %2, certifikát vytiskne jen první %3, další na něm "
                          "nebudou. V databázi zůstávají celé.")
        .arg(lines)
        .arg(lines < 5 ? QStringLiteral("řádky") : QStringLiteral("řádků"))
        .arg(kImpurityLines);
}

PrintCheck Check(const Certificate& certificate, LayoutChoice choice) {
    PrintCheck check;
    // Checked before the dates, so a per-source request for unsealed material or with no sources
    // is refused for that reason even when its dates are also wrong.
    if (choice == LayoutChoice::PerSource) {
        if (!certificate.IsSealed()) {
            check.refusal =
                QStringLiteral("Certifikáty pro jednotlivé zdroje („EH Tisk“) se vydávají jen pro "
                               "uzavřené zdroje; certifikát %1 je pro otevřený zářič.")
                    .arg(NumberOf(certificate));
            return check;
        }
        if (PerSourcePageCount(certificate) < 1) {
            check.refusal =
                QStringLiteral("Certifikát %1 nemá žádný zdroj: počet kusů „%2“ není kladné číslo.")
                    .arg(NumberOf(certificate), certificate.sealedCount);
            return check;
        }
    }
    CheckDates(certificate, check);
    if (check.Refused())
        return check;
    if (choice == LayoutChoice::PerSource) {
        // Sources without data refuse before CheckPrintable runs, so its error shows only once
        // every source has data in the grid.
        if (const QList<int> empty = SourcesWithoutData(certificate); !empty.isEmpty()) {
            check.refusal =
                QStringLiteral("Certifikát %1 má počet kusů %2, ale %3 v tabulce žádná data (výrobní "
                               "číslo, výsledek ani data zkoušek). Certifikáty pro jednotlivé zdroje nelze "
                               "vytisknout; opravte počet kusů nebo doplňte tabulku.")
                    .arg(NumberOf(certificate), certificate.sealedCount.trimmed(),
                         empty.size() == 1 ? QStringLiteral("zdroj %1 nemá").arg(ListSources(empty))
                                           : QStringLiteral("zdroje %1 nemají").arg(ListSources(empty)));
            return check;
        }
        if (const Status printable = PerSourceLayout::CheckPrintable(certificate); !printable) {
            check.refusal = printable.error;
            return check;
        }
    }

    if (const QString note = NoteOverflowWarning(certificate, choice); !note.isEmpty())
        check.warnings.append(note);
    // The impurity warning is given for the standard document only; the per-source document gets
    // the missing-items warning instead.
    if (choice == LayoutChoice::Standard) {
        if (const QString impurities = ImpurityOverflowWarning(certificate); !impurities.isEmpty())
            check.warnings.append(impurities);
    }
    if (const QString beyond = RowsBeyondWarning(certificate); !beyond.isEmpty())
        check.warnings.append(beyond);
    if (choice == LayoutChoice::PerSource) {
        if (const QStringList missing = MissingSourceItems(certificate); !missing.isEmpty())
            check.warnings.append(
                QStringLiteral("V datech zákazníka chybí položky pro jednotlivé zdroje: %1. "
                               "Na stránkách těchto zdrojů zůstane řádek bloku Remark a "
                               "část QR kódu prázdná.")
                    .arg(missing.join(QLatin1String("; "))));
    }
    return check;
}

// The label runs only the date checks and never collects warnings.
PrintCheck CheckLabel(const Certificate& certificate) {
    PrintCheck check;
    CheckDates(certificate, check);
    return check;
}

} // namespace PrintChecks
