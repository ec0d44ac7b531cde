/*
 * Checks that the period listings, which read only the columns they show in one statement, give
 * exactly what the reading of whole records gives. ListingFromWholeRecords and
 * ReportFromWholeRecords rebuild both outputs from CertificateStore::Period, and the Describe
 * overloads turn either form into comparable text. Floats are compared by their bits. CompareAll
 * runs six choices against a store. The two test functions feed it 10000 seeded random rows, once
 * written through raw sqlite3 with values of any type and once inserted through the store into a
 * file made by DatabaseCreation.
 */
#include "reports/PeriodListing.h"
#include "store/CertificateStore.h"
#include "store/Database.h"
#include "store/DatabaseCreation.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <sqlite3.h>

using namespace Qt::Literals::StringLiterals;

// The listings read only the columns they show, in one statement; each must give exactly what
// the reading of whole records in the period's order gave.
namespace {

// The old way: whole records in the period's order, summed or turned into lines afterwards.
SourceTypeListing ListingFromWholeRecords(CertificateStore& store, const ListingChoice& choice) {
    // The order by source type is set here by hand, so the reference summary sees records grouped
    // the way the listing groups them.
    PeriodFilter filter = PeriodFilterFor(choice, true);
    filter.orderBy = u"P_S_type"_s;
    const auto records = store.Period(filter);
    // QVERIFY returns from the function it is in, which must return void, so it is wrapped in a
    // lambda; a failure marks the test failed but this function still returns.
    [&] { QVERIFY2(records.Ok(), qPrintable(records.error)); }();
    return SummariseBySourceType(records.value);
}

std::vector<ReportLine> ReportFromWholeRecords(CertificateStore& store, const ListingChoice& choice) {
    PeriodFilter filter = PeriodFilterFor(choice, false);
    // The report reference reads records in issue order, matching the order the report lines must
    // have.
    filter.orderBy = u"P_datum"_s;
    const auto records = store.Period(filter);
    [&] { QVERIFY2(records.Ok(), qPrintable(records.error)); }();
    std::vector<ReportLine> lines;
    for (const CertificateRecord& r : records.value)
        lines.push_back(ReportLineOf(r));
    return lines;
}

// The float's bit pattern in hex, so that equal output means identical values and not just values
// that print the same.
QString Bits(float f) {
    quint32 u = 0;
    std::memcpy(&u, &f, sizeof u);
    return QString::number(u, 16);
}

QStringList Describe(const SourceTypeListing& listing) {
    QStringList out;
    for (const SourceTypeLine& line : listing.lines)
        out << u"%1|%2|%3"_s.arg(line.type).arg(line.count).arg(Bits(line.activityBq));
    // The totals are printed with 17 significant digits, enough to tell apart any two different
    // doubles.
    out << u"total %1 %2"_s.arg(listing.totalCount, 0, 'g', 17).arg(listing.totalBq, 0, 'g', 17);
    return out;
}

QStringList Describe(const std::vector<ReportLine>& lines) {
    QStringList out;
    for (const ReportLine& l : lines)
        out << QStringList{l.number,
                           l.type,
                           l.count ? QString::number(*l.count) : u"-"_s,
                           Bits(l.activityGBq),
                           l.customer,
                           l.order,
                           l.issued.toString(Qt::ISODate),
                           l.measuredText}
                   .join(u'|');
    return out;
}

// Source types differing only in letter case, in Czech letters or accents, plus an empty and a
// blank type, so grouping and sorting are tested on near duplicates.
const char* const kTypes[] = {"BEK-1", "bek-1", "Bek-1", "ČSE-2", "čse-2", "CSE-2", "CH-9",
                              "H-9",   "Ch-9",  "AMK-5", "ámk-5", "Z",     "",      " "};
const char* const kCustomers[] = {"Chirana", "CHIRANA", "Čez a.s.", "čez A.S.", "O'Brien", ""};
const char* const kNuclides[] = {"Co-60", "Cs-137", "Am-241", "co-60", "Ir-192"};

// A measurement text of a few cells; some end early, some hold long rows.
QString MeasurementText(QRandomGenerator& rng) {
    // Between 0 and 11 cells, each closed by a tab; one draw in five leaves a cell empty and one
    // in five makes a run of up to 299 letters.
    const int cells = int(rng.bounded(12));
    QString out;
    for (int c = 0; c < cells; ++c) {
        switch (rng.bounded(5)) {
        case 0:
            out += u"%1.%2.%3"_s.arg(1 + rng.bounded(28), 2, 10, QChar(u'0'))
                       .arg(1 + rng.bounded(12), 2, 10, QChar(u'0'))
                       .arg(rng.bounded(100), 2, 10, QChar(u'0'));
            break;
        case 1:
            out += u"x 05.03.2024"_s;
            break;
        case 2:
            out += u"S-%1 Žluť"_s.arg(rng.bounded(100000));
            break;
        case 3:
            out += QString(int(rng.bounded(300)), u'a');
            break;
        default:
            break;
        }
        out += u'\t';
    }
    // About one text in four ends with a piece that has no closing tab.
    if (rng.bounded(4) == 0)
        out += u"tail without tab"_s;
    return out;
}

} // namespace

class TstPeriodReads : public QObject {
    Q_OBJECT

private:
    // One temporary folder for the whole test object; both files are created inside it.
    QTemporaryDir m_dir;

    // A file written by another tool: no checks on the columns, so numbers stored as texts, texts
    // stored as numbers, Nulls, units outside the list and kinds other than 0 and 1.
    QString ForeignFile(int rows) {
        // Written with the SQLite C API and not through the store, so no column checks stand in
        // the way of odd values.
        const QString path = m_dir.filePath(u"foreign.db"_s);
        sqlite3* h = nullptr;
        [&] { QCOMPARE(sqlite3_open(path.toUtf8().constData(), &h), SQLITE_OK); }();
        QStringList columns;
        for (const QString& name : CertificateStore::ColumnNames())
            columns << name;
        const QString create = u"CREATE TABLE PROTOCOL (%1)"_s.arg(columns.join(u", "_s));
        // The columns get no declared type, so each value keeps the storage class it was bound
        // with; results of these setup calls are not checked.
        sqlite3_exec(h, create.toUtf8().constData(), nullptr, nullptr, nullptr);
        // All 10000 inserts run in one transaction, which keeps the setup fast.
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(h,
                           "INSERT INTO PROTOCOL (ID, ID_m, P_Number, P_S_type, P_Nuclide, P_Customer, "
                           "P_Order, P_Activity, P_A_degree, P_Count, P_datum, P_S_CO, P_Data) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                           -1, &insert, nullptr);
        // A fixed seed, so the same file and the same comparisons come out on every run.
        QRandomGenerator rng(20240315);
        const auto text = [&](int i, const QString& s) {
            const QByteArray b = s.toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, needed because the UTF-8 buffer is
            // gone when the lambda returns.
            sqlite3_bind_text(insert, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        };
        for (int n = 1; n <= rows; ++n) {
            // Reset and cleared bindings mean every parameter not bound in this round is stored as
            // Null.
            sqlite3_reset(insert);
            sqlite3_clear_bindings(insert);
            sqlite3_bind_int(insert, 1, n);
            // ID_m is drawn from 0 to rows / 2 - 1, so many rows share an ID_m.
            sqlite3_bind_int(insert, 2, int(rng.bounded(rows / 2)));
            // One row in thirty gets no proper number: half of those an empty text, half a Null.
            if (rng.bounded(30) != 0)
                text(3, u"%1"_s.arg(n, 6, 10, QChar(u'0')));
            else if (rng.bounded(2) == 0)
                text(3, QString());
            switch (rng.bounded(20)) { // the source type, sometimes not a text at all
            case 0:
                break;
            case 1:
                sqlite3_bind_int(insert, 4, int(rng.bounded(3)));
                break;
            case 2:
                // Case 2 stores either the real 1.0 or 1.5 as the source type.
                sqlite3_bind_double(insert, 4, rng.bounded(3) == 0 ? 1.0 : 1.5);
                break;
            case 3:
                text(4, u"1"_s);
                break;
            default:
                text(4, QString::fromUtf8(kTypes[rng.bounded(int(std::size(kTypes)))]));
            }
            text(5, QString::fromUtf8(kNuclides[rng.bounded(int(std::size(kNuclides)))]));
            if (rng.bounded(10) != 0)
                text(6, QString::fromUtf8(kCustomers[rng.bounded(int(std::size(kCustomers)))]));
            text(7, u"OBJ-%1"_s.arg(rng.bounded(50)));
            switch (rng.bounded(6)) { // activity: odd magnitudes, texts with a comma, Null
            case 0:
                break;
            case 1:
                // A text with a leading blank and a decimal comma where a number is expected.
                text(8, u" 1,5"_s);
                break;
            case 2:
                sqlite3_bind_double(insert, 8, rng.bounded(1e6) * 1e-3);
                break;
            case 3:
                sqlite3_bind_int(insert, 8, int(rng.bounded(1000)));
                break;
            default:
                sqlite3_bind_double(insert, 8, 0.1 + rng.bounded(1000.0));
            }
            switch (rng.bounded(6)) { // unit: Null, outside 0 to 8, a text
            case 0:
                break;
            case 1:
                // Units 12 and -1 lie outside the 0 to 8 drawn otherwise.
                sqlite3_bind_int(insert, 9, rng.bounded(2) == 0 ? 12 : -1);
                break;
            case 2:
                text(9, u"7"_s);
                break;
            default:
                sqlite3_bind_int(insert, 9, int(rng.bounded(9)));
            }
            switch (rng.bounded(6)) { // count: Null, a text, large
            case 0:
                break;
            case 1:
                text(10, u"3"_s);
                break;
            case 2:
                sqlite3_bind_int(insert, 10, 30000);
                break;
            default:
                sqlite3_bind_int(insert, 10, 1 + int(rng.bounded(200)));
            }
            // Dates in and around the year, some with a time, many on the same second.
            const QDate day = QDate(2019, 12, 20).addDays(rng.bounded(400));
            // Times are whole hours only, and a third of the rows are at midnight.
            if (rng.bounded(3) == 0)
                text(11, day.toString(u"yyyy-MM-dd"_s) + u" 00:00:00"_s);
            else
                text(11,
                     day.toString(u"yyyy-MM-dd"_s) + u" %1:00:00"_s.arg(rng.bounded(24), 2, 10, QChar(u'0')));
            // One row in eight leaves P_S_CO Null; the others hold 0, 1 or 2.
            if (rng.bounded(8) != 0)
                sqlite3_bind_int(insert, 12, int(rng.bounded(3)));
            if (rng.bounded(10) != 0)
                text(13, MeasurementText(rng));
            // The result of each step is not checked.
            sqlite3_step(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(h);
        return path;
    }

    // Each choice must give the same listing and the same report lines both ways, compared as
    // text.
    void CompareAll(CertificateStore& store) {
        const QDate from(2020, 1, 1), to(2020, 12, 31);
        // The choices are the whole of 2020, a value from kNuclides, a pattern c* with a customer,
        // a customer with an apostrophe, the single day 1 March 2020 and a year with no records at
        // all.
        const std::vector<ListingChoice> choices = {
            {from, to, u"----------"_s, u"----"_s},
            {from, to, u"Co-60"_s, u"----"_s},
            {from, to, u"c*"_s, u"čez a.s."_s},
            {from, to, u"----------"_s, u"O'Brien"_s},
            {QDate(2020, 3, 1), QDate(2020, 3, 1), u"----------"_s, u"----"_s},
            {QDate(2030, 1, 1), QDate(2030, 12, 31), u"----------"_s, u"----"_s},
        };
        for (const ListingChoice& choice : choices) {
            const auto listing = BuildSourceTypeListing(store, choice);
            QVERIFY2(listing.Ok(), qPrintable(listing.error));
            QCOMPARE(Describe(listing.value), Describe(ListingFromWholeRecords(store, choice)));
            const auto report = BuildReport(store, choice);
            QVERIFY2(report.Ok(), qPrintable(report.error));
            QCOMPARE(Describe(report.value), Describe(ReportFromWholeRecords(store, choice)));
        }
    }

private Q_SLOTS:
    void foreignFileWithOddValues() {
        // The file is opened read-only, so the listings are run against the foreign file exactly
        // as written.
        const QString path = ForeignFile(10000);
        Database db;
        QVERIFY(db.Open(path, DatabaseAccess::ReadOnly));
        CertificateStore store(db);
        const auto listing = BuildSourceTypeListing(
            store, {QDate(2020, 1, 1), QDate(2020, 12, 31), u"----------"_s, u"----"_s});
        // More than ten lines means the case variants and the non-text types came out as separate
        // groups.
        QVERIFY(listing.value.lines.size() > 10); // the odd types are there
        CompareAll(store);
    }

    void ownFile() {
        const QString path = m_dir.filePath(u"own.MDB"_s);
        // This file comes from DatabaseCreation, so values reach it only through the store's
        // column checks.
        QVERIFY(DatabaseCreation::CreateCertificatesDatabase(path).Ok());
        Database db;
        QVERIFY(db.Open(path));
        CertificateStore store(db);
        QRandomGenerator rng(7);
        // All inserts share one transaction, committed after the loop.
        QVERIFY(db.Begin().Ok());
        for (int n = 1; n <= 10000; ++n) {
            CertificateRecord r;
            r.ID = n;
            r.ID_m = n;
            // One record in forty is left without a number.
            r.P_Number = rng.bounded(40) == 0 ? QString() : u"%1"_s.arg(n, 6, 10, QChar(u'0'));
            if (rng.bounded(15) != 0)
                r.P_S_type = QString::fromUtf8(kTypes[rng.bounded(int(std::size(kTypes)))]);
            r.P_Nuclide = QString::fromUtf8(kNuclides[rng.bounded(int(std::size(kNuclides)))]);
            r.P_Customer = QString::fromUtf8(kCustomers[rng.bounded(int(std::size(kCustomers)))]);
            if (rng.bounded(10) != 0)
                r.P_Activity = 0.001 + rng.bounded(5000.0);
            if (rng.bounded(10) != 0)
                r.P_A_degree = int(rng.bounded(9));
            if (rng.bounded(10) != 0)
                r.P_Count = 1 + int(rng.bounded(500));
            // Issue dates span the same range as in the foreign file, at whole hours.
            r.P_datum =
                QDateTime(QDate(2019, 12, 20).addDays(rng.bounded(400)), QTime(int(rng.bounded(24)), 0));
            if (rng.bounded(10) != 0)
                r.P_S_CO = int(rng.bounded(3));
            r.P_Data = MeasurementText(rng);
            QVERIFY(store.Insert(r).Ok());
        }
        QVERIFY(db.Commit().Ok());
        CompareAll(store);
    }
};

QTEST_GUILESS_MAIN(TstPeriodReads)
#include "tst_period_reads.moc"
