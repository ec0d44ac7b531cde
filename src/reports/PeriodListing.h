#pragma once

#include "base/Result.h"
#include "store/CertificateRecord.h"
#include "store/CertificateStore.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What the two listing windows ask for: the period and the texts of their filter lists.
struct ListingChoice {
    QDate from;
    QDate to;               // the whole last day belongs to the period
    QString nuclideChoice;  // a NUKLID.TAB line; "----..." means every nuclide
    QString customerChoice; // chosen or typed customer; "----..." or empty means every customer
};

// A filter list entry that means "no filter": its first four characters are "----".
bool IsNoFilterChoice(const QString& choice);
// The period query of a choice (customer filter only when the choice names one).
PeriodFilter PeriodFilterFor(const ListingChoice& choice, bool withCustomer);

// One line of "Výpis dat": a source type with its count of sources and activity in Bq.
struct SourceTypeLine {
    QString type;
    qint64 count = 0;
    float activityBq = 0; // summed in single precision
};

// "Výpis dat": the types of the period in type order, their sums and the total line.
struct SourceTypeListing {
    std::vector<SourceTypeLine> lines;
    double totalCount = 0;
    double totalBq = 0;
};

// Activity in Bq of one certificate's source: a Null or unknown unit leaves the value unconverted.
float ListingActivityBq(const CertificateRecord& record);
// Groups the records (in type order) by source type and sums them; the total adds the texts the
// grid shows for each line, read back as numbers.
SourceTypeListing SummariseBySourceType(const std::vector<CertificateRecord>& records,
                                        const QLocale& locale = QLocale());
Result<SourceTypeListing> BuildSourceTypeListing(CertificateStore& store, const ListingChoice& choice,
                                                 const QLocale& locale = QLocale());

// One line of "Výpis dat pro hlášení", with the values behind its texts.
struct ReportLine {
    QString number;
    QString type;
    std::optional<qint32> count;
    float activityGBq = 0; // nominal activity of one source
    QString customer;
    QString order;
    QDate issued;         // invalid when P_datum is Null
    QString measuredText; // date of the first measurement row as shown
};

// Activity of one source in GBq: a Null or unknown unit gives 0.
float ReportActivityGBq(const CertificateRecord& record);
// The date of the first measurement row: cell 3 (sealed) or 5 (unsealed) of P_Data, its last
// eight characters, "dd.mm.yy" widened to "dd.mm.20yy" (a date with four year digits is kept).
// Empty for another kind or too few cells.
QString ReportMeasurementDate(const CertificateRecord& record);
ReportLine ReportLineOf(const CertificateRecord& record);
Result<std::vector<ReportLine>> BuildReport(CertificateStore& store, const ListingChoice& choice);

// Grid texts of the two listings: header and rows as the windows show them.
namespace ListingText {
// Sums in the general format with seven significant digits, the locale's decimal separator.
QString Sum(double value, const QLocale& locale = QLocale());
// "č.", "Typ zářiče", "Počet", "Aktivita [Bq]"
QStringList SourceTypeHeader();
// Type lines, an empty line and the "Celkem" line.
QList<QStringList> SourceTypeRows(const SourceTypeListing& listing, const QLocale& locale = QLocale());
// "č.", "Číslo osvědčení", ... "Datum měření"
QStringList ReportHeader();
QStringList ReportRow(int lineNumber, const ReportLine& line, const QLocale& locale = QLocale());
} // namespace ListingText
