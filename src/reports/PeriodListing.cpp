/*
 * Turns certificate records of a period into the two listings. BuildSourceTypeListing reads four
 * columns ordered by source type and sums count and becquerels per type, with totals taken from
 * the shown values. BuildReport reads one ReportLine per certificate ordered by issue date,
 * converting activity to GBq and the measurement date to four year digits. The ListingText
 * functions format both as text rows.
 */
#include "reports/PeriodListing.h"

#include "certificate/ActivityUnit.h"
#include "certificate/NumberFormat.h"
#include "store/MeasurementData.h"

#include <QHash>
#include <QRegularExpression>

bool IsNoFilterChoice(const QString& choice) {
    // Any choice starting with four dashes means no filter, whatever follows it.
    return choice.left(4) == QLatin1String("----");
}

PeriodFilter PeriodFilterFor(const ListingChoice& choice, bool withCustomer) {
    PeriodFilter filter;
    filter.from = choice.from;
    filter.to = choice.to;
    // An empty choice (no nuclide list in the files folder) filters nothing, like "----".
    if (!choice.nuclideChoice.isEmpty() && !IsNoFilterChoice(choice.nuclideChoice))
        filter.nuclideLike = choice.nuclideChoice;
    // The customer filter is used only on request: the source type listing asks for it, the report
    // does not.
    if (withCustomer && !choice.customerChoice.isEmpty() && !IsNoFilterChoice(choice.customerChoice))
        filter.customer = choice.customerChoice;
    return filter;
}

float ListingActivityBq(const CertificateRecord& record) {
    const float activity = float(record.P_Activity.value_or(0.0));
    // A missing activity counts as 0. A missing or invalid unit leaves the stored value
    // unconverted, unlike ReportActivityGBq, which then gives 0.
    if (!record.P_A_degree || !IsValidActivityUnit(*record.P_A_degree))
        return activity;
    return ToBecquerel(activity, *record.P_A_degree);
}

namespace {

// The sums of "Výpis dat", one record after another in type order.
class TypeSums {
public:
    void Add(const CertificateRecord& record) {
        // Lines keep the order in which their types first appear; m_lineOf maps a type to its
        // index in lines.
        auto it = m_lineOf.constFind(record.P_S_type);
        if (it == m_lineOf.constEnd()) {
            it = m_lineOf.insert(record.P_S_type, m_listing.lines.size());
            m_listing.lines.push_back({record.P_S_type, 0, 0.0F});
        }
        SourceTypeLine& line = m_listing.lines[*it];
        const qint32 count = record.P_Count.value_or(0);
        line.count += count;
        // Activity is per piece, so it is multiplied by the count; a missing count adds nothing to
        // either sum.
        line.activityBq += ListingActivityBq(record) * float(count);
    }
    SourceTypeListing Finish(const QLocale& locale) {
        // The total adds what the lines show, as the operator reads them.
        for (const SourceTypeLine& line : m_listing.lines) {
            // Each line is rounded to its 7-digit text and parsed back before adding. The totals
            // then equal the sum of the numbers shown, not of the unrounded floats.
            m_listing.totalCount += double(ParseDecimal(ListingText::Sum(double(line.count), locale)));
            m_listing.totalBq += double(ParseDecimal(ListingText::Sum(double(line.activityBq), locale)));
        }
        // Moves the listing out; call it once, after the last Add.
        return std::move(m_listing);
    }

private:
    SourceTypeListing m_listing;
    QHash<QString, size_t> m_lineOf;
};

} // namespace

SourceTypeListing SummariseBySourceType(const std::vector<CertificateRecord>& records,
                                        const QLocale& locale) {
    TypeSums sums;
    for (const CertificateRecord& record : records)
        sums.Add(record);
    return sums.Finish(locale);
}

Result<SourceTypeListing> BuildSourceTypeListing(CertificateStore& store, const ListingChoice& choice,
                                                 const QLocale& locale) {
    PeriodFilter filter = PeriodFilterFor(choice, true);
    // Ordered by type, so the lines come out in type order; only the four columns the sums use are
    // read.
    filter.orderBy = QStringLiteral("P_S_type");
    // Only what the sums need, in the same order.
    TypeSums sums;
    const Status read = store.ForEachInPeriod(filter,
                                              {QStringLiteral("P_S_type"), QStringLiteral("P_Count"),
                                               QStringLiteral("P_Activity"), QStringLiteral("P_A_degree")},
                                              [&sums](CertificateRecord&& r) {
                                                  sums.Add(r);
                                                  return true;
                                              });
    if (!read.Ok())
        return Result<SourceTypeListing>::Failure(read.error);
    return Result<SourceTypeListing>::Success(sums.Finish(locale));
}

float ReportActivityGBq(const CertificateRecord& record) {
    const int unit = record.P_A_degree.value_or(-1);
    // With a missing or invalid unit the factor is 0, so such a record shows 0 GBq.
    const float factor = IsValidActivityUnit(unit) ? BecquerelPerUnit(unit) : 0.0F;
    return float(record.P_Activity.value_or(0.0)) * factor / 1E9F;
}

namespace {
// The cells of P_Data the report reads: through the unsealed material's date cell.
constexpr int kReportDataCells = 6;
} // namespace

QString ReportMeasurementDate(const CertificateRecord& record) {
    // Only P_S_CO 1 (sealed) and 0 (unsealed) have a measurement date; anything else, or no value,
    // gives an empty text.
    if (!record.P_S_CO || (*record.P_S_CO != 0 && *record.P_S_CO != 1))
        return QString();
    const SourceKind kind = *record.P_S_CO == 1 ? SourceKind::Sealed : SourceKind::Unsealed;
    QString text = StoredReferenceDate(record.P_Data, kind);
    // A date that already has four year digits is kept whole.
    static const QRegularExpression fullDate(QStringLiteral("\\d\\d\\.\\d\\d\\.\\d\\d\\d\\d$"));
    const QRegularExpressionMatch full = fullDate.match(text);
    if (full.hasMatch())
        return full.captured(0);
    // Otherwise only the last 8 characters count, and a date "dd.mm.yy" becomes "dd.mm.20yy".
    // Shorter texts are returned unchanged.
    if (text.size() > 8)
        text = text.right(8);
    if (text.size() == 8)
        text.insert(6, QStringLiteral("20"));
    return text;
}

ReportLine ReportLineOf(const CertificateRecord& record) {
    ReportLine line;
    line.number = record.P_Number;
    line.type = record.P_S_type;
    line.count = record.P_Count;
    line.activityGBq = ReportActivityGBq(record);
    line.customer = record.P_Customer;
    line.order = record.P_Order;
    if (record.P_datum.isValid())
        line.issued = record.P_datum.date();
    line.measuredText = ReportMeasurementDate(record);
    return line;
}

Result<std::vector<ReportLine>> BuildReport(CertificateStore& store, const ListingChoice& choice) {
    // Filters by period and nuclide only, ordered by issue date. kReportDataCells limits how much
    // of P_Data is read.
    PeriodFilter filter = PeriodFilterFor(choice, false);
    filter.orderBy = QStringLiteral("P_datum");
    std::vector<ReportLine> lines;
    // The shown columns, and of the measurement data only the cells through the first row's date.
    const Status read = store.ForEachInPeriod(
        filter,
        {QStringLiteral("P_Number"), QStringLiteral("P_S_type"), QStringLiteral("P_Count"),
         QStringLiteral("P_Activity"), QStringLiteral("P_A_degree"), QStringLiteral("P_Customer"),
         QStringLiteral("P_Order"), QStringLiteral("P_datum"), QStringLiteral("P_S_CO"),
         QStringLiteral("P_Data")},
        [&lines](CertificateRecord&& r) {
            lines.push_back(ReportLineOf(r));
            return true;
        },
        kReportDataCells);
    if (!read.Ok())
        return Result<std::vector<ReportLine>>::Failure(read.error);
    return Result<std::vector<ReportLine>>::Success(std::move(lines));
}

namespace ListingText {

QString Sum(double value, const QLocale& locale) {
    return FormatGeneral(value, 7, locale);
}

QStringList SourceTypeHeader() {
    return {QStringLiteral("č."), QStringLiteral("Typ zářiče"), QStringLiteral("Počet"),
            QStringLiteral("Aktivita [Bq]")};
}

QList<QStringList> SourceTypeRows(const SourceTypeListing& listing, const QLocale& locale) {
    QList<QStringList> rows;
    // No lines give no rows at all, not even the blank row and the total.
    if (listing.lines.empty())
        return rows;
    rows.reserve(qsizetype(listing.lines.size()) + 2);
    int number = 0;
    for (const SourceTypeLine& line : listing.lines)
        rows.append({QString::number(++number), line.type, Sum(double(line.count), locale),
                     Sum(double(line.activityBq), locale)});
    // A blank row separates the numbered lines from the "Celkem" total row.
    rows.append({QString(), QString(), QString(), QString()});
    rows.append(
        {QString(), QStringLiteral("Celkem"), Sum(listing.totalCount, locale), Sum(listing.totalBq, locale)});
    return rows;
}

QStringList ReportHeader() {
    return {QStringLiteral("č."),
            QStringLiteral("Číslo osvědčení"),
            QStringLiteral("Typ zářiče"),
            QStringLiteral("Počet"),
            QStringLiteral("Aktivita [GBq]"),
            QStringLiteral("Odběratel"),
            QStringLiteral("Číslo objednávky"),
            QStringLiteral("Datum vystavení"),
            QStringLiteral("Datum měření")};
}

QStringList ReportRow(int lineNumber, const ReportLine& line, const QLocale& locale) {
    return {QString::number(lineNumber),
            line.number,
            line.type,
            line.count ? QString::number(*line.count) : QString(),
            FormatSingle(line.activityGBq, QStringLiteral("0.0000E+00"), locale),
            line.customer,
            line.order,
            line.issued.isValid() ? locale.toString(line.issued, QLocale::ShortFormat) : QString(),
            line.measuredText};
}

} // namespace ListingText
