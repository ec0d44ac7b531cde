/*
 * Tests the period listings: sums per source type, report lines, and the workbooks written from
 * them. Fill closes the previous file, creates a new numbered one in the temporary folder and
 * inserts the fixture, so each test works on its own database through the store it returns.
 * Listings come from BuildSourceTypeListing and BuildReport, are turned into text rows by
 * ListingText with a Czech locale, and are written by ListingWorkbook and read back through
 * WorkbookReader. The last tests cover write failures, export file names and the export folder's
 * permissions.
 */
#include "WorkbookReader.h"
#include "reports/ListingWorkbook.h"
#include "reports/PeriodListing.h"
#include "store/CertificateStore.h"
#include "store/Database.h"
#include "store/DatabaseCreation.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// One certificate of a fixture: what the listings read.
struct Cert {
    // Defaults give a certificate with one piece of 1 GBq, issued inside the default period, of
    // kind 1, with a default customer and order, so fixtures spell out only the fields they vary.
    Cert(QString number_, QString type_, QString nuclide_ = u"Co-60"_s, QString customer_ = u"Chirana"_s,
         double activity_ = 1, std::optional<qint32> unit_ = 7, std::optional<qint32> count_ = 1,
         QDateTime issued_ = QDateTime(QDate(2024, 3, 15), QTime(10, 0)), int kind_ = 1,
         QString data_ = QString(), QString order_ = u"OBJ-1"_s)
        : number(number_), type(type_), nuclide(nuclide_), customer(customer_), activity(activity_),
          unit(unit_), count(count_), issued(issued_), kind(kind_), data(data_), order(order_) {}
    QString number;
    QString type;
    QString nuclide;
    QString customer;
    double activity;
    // std::nullopt is a certificate without a unit.
    std::optional<qint32> unit; // GBq by default
    std::optional<qint32> count;
    QDateTime issued;
    int kind;
    QString data;
    QString order;
};

// The Czech locale gives the decimal comma of the expected texts, as in "1,11E+09", and the short
// date format the report rows use.
const QLocale kCzech(QLocale::Czech, QLocale::CzechRepublic);

// Covers the whole month; the dashed nuclide and customer are the choices the "none" filter row
// shows to select every certificate.
ListingChoice March(const QString& nuclide = u"----------"_s, const QString& customer = u"----"_s) {
    return {QDate(2024, 3, 1), QDate(2024, 3, 31), nuclide, customer};
}

} // namespace

// The period listings: sums by source type, report lines, and the workbooks written from them.
class TstListings : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_files = 0;
    Database m_db;
    std::unique_ptr<CertificateStore> m_store;

    // A fresh certificates file holding the certificates, open in m_db.
    CertificateStore& Fill(const std::vector<Cert>& certs) {
        // The counter gives each call its own file, c1.MDB, c2.MDB and so on, so no test sees rows
        // of another.
        const QString path = m_dir.filePath(QStringLiteral("c%1.MDB").arg(++m_files));
        // The previous file is closed before the connection is opened on the new path.
        m_db.Close();
        // QVERIFY returns from the function it is in, so it sits in a lambda: a bare return would
        // not compile in a function returning a reference; a failure is recorded and Fill goes on.
        [&] { QVERIFY(DatabaseCreation::CreateCertificatesDatabase(path).Ok()); }();
        m_db.Open(path);
        // Replacing the store destroys the one before, so a reference from an earlier Fill must
        // not be used after the next call.
        m_store = std::make_unique<CertificateStore>(m_db);
        CertificateStore* store = m_store.get();
        int id = 0;
        for (const Cert& c : certs) {
            CertificateRecord r;
            // ID and ID_m both count 1, 2, 3 in list order.
            r.ID = ++id;
            r.ID_m = id;
            r.P_Number = c.number;
            r.P_S_type = c.type;
            r.P_Nuclide = c.nuclide;
            r.P_Customer = c.customer;
            r.P_Order = c.order;
            r.P_Activity = c.activity;
            r.P_A_degree = c.unit;
            r.P_Count = c.count;
            r.P_datum = c.issued;
            // The short date text follows the issue time, as the stored records carry both.
            r.P_date = c.issued.date().toString(u"dd.MM.yy"_s);
            r.P_S_CO = c.kind;
            r.P_Data = c.data;
            [&] { QVERIFY(store->Insert(r).Ok()); }();
        }
        return *store;
    }

private Q_SLOTS:
    // Expected sums per type: AMK-5 is 3 x 10 mCi = 3 x 3.7E8 Bq = 1.11E9 Bq; BEK-1 is 2 x 1 GBq,
    // the certificate without a number and the one after the period are left out; CSE-2 has 1 + 4
    // = 5 pieces, 185 GBq plus 4 x 5 Bq. Totals: 10 pieces and 1.8811E11 Bq.
    void sourceTypeSums() {
        auto& store = Fill({
            {u"000124"_s, u"BEK-1"_s, u"Co-60"_s, u"Chirana"_s, 1, 7, 2},             // 2 x 1 GBq
            {u"000224"_s, u"AMK-5"_s, u"Am-241"_s, u"Chirana"_s, 10, 1, 3},           // 3 x 10 mCi
            {u"000324"_s, u"CSE-2"_s, u"Cs-137"_s, u"Chirana"_s, 185, 7, 1},          // 185 GBq
            {u"000424"_s, u"CSE-2"_s, u"Cs-137"_s, u"Chirana"_s, 5, std::nullopt, 4}, // unit Null: as it is
            {u""_s, u"BEK-1"_s},                                                      // without a number
            {u"000524"_s, u"BEK-1"_s, u"Co-60"_s, u"Chirana"_s, 1, 7, 1,
             QDateTime(QDate(2024, 4, 1), QTime(0, 0))}, // after the period
        });
        const auto listing = BuildSourceTypeListing(store, March(), kCzech);
        QVERIFY2(listing.Ok(), qPrintable(listing.error));
        // Rows are numbered from 1 in type order, and trailing zeros of the mantissa are dropped:
        // 2E9 becomes "2E+09".
        const QList<QStringList> rows = ListingText::SourceTypeRows(listing.value, kCzech);
        // Three type lines in type order, an empty line and the total line.
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows[0], (QStringList{u"1"_s, u"AMK-5"_s, u"3"_s, u"1,11E+09"_s}));
        QCOMPARE(rows[1], (QStringList{u"2"_s, u"BEK-1"_s, u"2"_s, u"2E+09"_s}));
        QCOMPARE(rows[2], (QStringList{u"3"_s, u"CSE-2"_s, u"5"_s, u"1,85E+11"_s}));
        QCOMPARE(rows[3], (QStringList{QString(), QString(), QString(), QString()}));
        QCOMPARE(rows[4], (QStringList{QString(), u"Celkem"_s, u"10"_s, u"1,8811E+11"_s}));
        // 20 Bq of the certificate without unit vanish in single precision.
        QCOMPARE(listing.value.lines[2].activityBq, 185E9F);
    }

    // Types that differ only in letter case are lines of their own; nothing is counted twice.
    void typesDifferingInCase() {
        // Two "BEK-1" and one "bek-1": two lines whose counts add up to 3, and a total of 3.
        auto& store = Fill({{u"000124"_s, u"BEK-1"_s}, {u"000224"_s, u"bek-1"_s}, {u"000324"_s, u"BEK-1"_s}});
        const auto listing = BuildSourceTypeListing(store, March());
        QVERIFY(listing.Ok());
        QCOMPARE(listing.value.lines.size(), size_t(2));
        QCOMPARE(listing.value.lines[0].count + listing.value.lines[1].count, 3);
        QCOMPARE(listing.value.totalCount, 3.0);
    }

    // Filters over a fixed fixture of three certificates, one per type. Customers match regardless
    // of letter case and with an apostrophe; an empty nuclide, as when no nuclide list exists,
    // selects every nuclide; "C*" takes Co-60 and Cs-137 but not Ir-192, and an empty customer
    // then filters nothing. Type C is issued at 23:59:59, so it is kept when the period ends on
    // its day and dropped when it ends the day before.
    void filters_data() {
        QTest::addColumn<QString>("nuclide");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("types");
        QTest::newRow("none") << u"----------"_s << u"----"_s << QDate(2024, 3, 31)
                              << QStringList{u"A'1"_s, u"B"_s, u"C"_s};
        QTest::newRow("customer with apostrophe")
            << u"----"_s << u"O'Neil Ltd."_s << QDate(2024, 3, 31) << QStringList{u"A'1"_s};
        QTest::newRow("customer letter case")
            << u"----"_s << u"o'neil ltd."_s << QDate(2024, 3, 31) << QStringList{u"A'1"_s};
        QTest::newRow("no nuclide list (NUKLID.TAB missing)")
            << u""_s << u"----"_s << QDate(2024, 3, 31) << QStringList{u"A'1"_s, u"B"_s, u"C"_s};
        QTest::newRow("nuclide") << u"Cs-137"_s << u"----"_s << QDate(2024, 3, 31) << QStringList{u"B"_s};
        QTest::newRow("nuclide wildcard")
            << u"C*"_s << u""_s << QDate(2024, 3, 31) << QStringList{u"A'1"_s, u"B"_s};
        QTest::newRow("last day whatever the time")
            << u"----"_s << u"----"_s << QDate(2024, 3, 20) << QStringList{u"A'1"_s, u"B"_s, u"C"_s};
        QTest::newRow("day before") << u"----"_s << u"----"_s << QDate(2024, 3, 19)
                                    << QStringList{u"A'1"_s, u"B"_s};
    }
    void filters() {
        QFETCH(QString, nuclide);
        QFETCH(QString, customer);
        QFETCH(QDate, to);
        QFETCH(QStringList, types);
        auto& store = Fill({
            {u"000124"_s, u"A'1"_s, u"Co-60"_s, u"O'Neil Ltd."_s},
            {u"000224"_s, u"B"_s, u"Cs-137"_s, u"Chirana"_s},
            {u"000324"_s, u"C"_s, u"Ir-192"_s, u"Chirana"_s, 1, 7, 1,
             QDateTime(QDate(2024, 3, 20), QTime(23, 59, 59))},
        });
        // Only the period's end varies between rows; the start stays at the month's first day.
        ListingChoice choice = March(nuclide, customer);
        choice.to = to;
        const auto listing = BuildSourceTypeListing(store, choice);
        QVERIFY2(listing.Ok(), qPrintable(listing.error));
        QStringList found;
        for (const auto& line : listing.value.lines)
            found << line.type;
        QCOMPARE(found, types);
        // The report takes the same period and nuclide, in order of issue.
        const auto report = BuildReport(store, choice);
        QVERIFY(report.Ok());
        if (customer.isEmpty() || IsNoFilterChoice(customer))
            QCOMPARE(qsizetype(report.value.size()), types.size());
    }

    // Activity in GBq and the measurement date of one report line. Unit 1 is mCi, so 10 becomes
    // 0,37 GBq; unit 7 is GBq; a Null unit or code 9 gives 0; unit 5 turns 1 into 1E-06. Kind 1
    // takes the fourth tab-separated cell of the data and kind 0 the sixth; a two-digit year is
    // widened, a four-digit one kept, a longer text cut to its last eight characters, a shorter
    // one shown as it is; too few cells or an unknown kind give an empty date.
    void reportLines_data() {
        QTest::addColumn<double>("activity");
        QTest::addColumn<int>("unit"); // -1 Null
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("gbq");
        QTest::addColumn<QString>("measured");
        const QString sealed = u"S-1\t1\t1 GBq\t05.03.24\t1\t06.03.24\t"_s;
        const QString unsealed = u"u\tL-1\t1\t2\t3\t07.03.24\t"_s;
        QTest::newRow("mCi") << 10.0 << 1 << 1 << sealed << u"3,7000E-01"_s << u"05.03.2024"_s;
        QTest::newRow("GBq") << 1.0 << 7 << 1 << sealed << u"1,0000E+00"_s << u"05.03.2024"_s;
        QTest::newRow("unit Null") << 5.0 << -1 << 1 << sealed << u"0,0000E+00"_s << u"05.03.2024"_s;
        QTest::newRow("unit out of range") << 5.0 << 9 << 1 << sealed << u"0,0000E+00"_s << u"05.03.2024"_s;
        QTest::newRow("unsealed sixth cell")
            << 1.0 << 5 << 0 << unsealed << u"1,0000E-06"_s << u"07.03.2024"_s;
        QTest::newRow("four-digit year kept")
            << 1.0 << 7 << 1 << u"S\t1\t1\t05.03.2024\t"_s << u"1,0000E+00"_s << u"05.03.2024"_s;
        QTest::newRow("last eight characters")
            << 1.0 << 7 << 1 << u"S\t1\t1\tč. 05.03.24\t"_s << u"1,0000E+00"_s << u"05.03.2024"_s;
        QTest::newRow("short text as it is")
            << 1.0 << 7 << 1 << u"S\t1\t1\t5.3.24\t"_s << u"1,0000E+00"_s << u"5.3.24"_s;
        QTest::newRow("too few cells") << 1.0 << 7 << 1 << u"S\t1\t1\t"_s << u"1,0000E+00"_s << QString();
        QTest::newRow("unknown kind") << 1.0 << 7 << 5 << sealed << u"1,0000E+00"_s << QString();
    }
    void reportLines() {
        QFETCH(double, activity);
        QFETCH(int, unit);
        QFETCH(int, kind);
        QFETCH(QString, data);
        QFETCH(QString, gbq);
        QFETCH(QString, measured);
        Cert c{u"012324"_s, u"BEK-1"_s};
        c.activity = activity;
        // -1 in the data stands for a certificate without unit.
        c.unit = unit < 0 ? std::nullopt : std::optional<qint32>(unit);
        c.kind = kind;
        c.data = data;
        // Two pieces make the count cell differ from the line number 1.
        c.count = 2;
        auto& store = Fill({c});
        const auto report = BuildReport(store, March());
        QVERIFY(report.Ok());
        QCOMPARE(report.value.size(), size_t(1));
        // Cells 2 and 5 are not checked here; cell 7 is the issue date in the locale's short
        // format.
        const QStringList row = ListingText::ReportRow(1, report.value[0], kCzech);
        QCOMPARE(row.size(), 9);
        QCOMPARE(row[0], u"1"_s);
        QCOMPARE(row[1], u"012324"_s);
        QCOMPARE(row[3], u"2"_s);
        QCOMPARE(row[4], gbq);
        QCOMPARE(row[6], u"OBJ-1"_s);
        QCOMPARE(row[7], kCzech.toString(QDate(2024, 3, 15), QLocale::ShortFormat));
        QCOMPARE(row[8], measured);
    }

    // Only certificates of the chosen nuclide and customer are written. Type "1E3" would read as a
    // number if written as one; it must stay text and, as '1' sorts before 'B', comes first. D7
    // totals 2E9 + 1.85E11 = 1.87E11 Bq.
    void sourceTypeWorkbook() {
        auto& store = Fill({
            {u"000124"_s, u"1E3"_s, u"Co-60"_s, u"Chirana"_s, 1, 7, 2},
            {u"000224"_s, u"BEK-1"_s, u"Co-60"_s, u"Chirana"_s, 185, 7, 1},
        });
        const ListingChoice choice = March(u"Co-60"_s, u"Chirana"_s);
        const auto listing = BuildSourceTypeListing(store, choice);
        QVERIFY(listing.Ok());
        // A name with non-ASCII letters and a space checks that Write takes such paths.
        const QString path = m_dir.filePath(u"Výpis dat.xlsx"_s);
        QVERIFY(ListingWorkbook::Write(ListingWorkbook::SourceTypeSheet(choice, listing.value), path).Ok());
        QString error;
        const auto cells = WorkbookReader::Read(path, &error);
        QVERIFY2(!cells.isEmpty(), qPrintable(error));
        // Type and value are checked per cell; a failed QVERIFY2 returns only from the lambda, and
        // the message names the cell and its value.
        auto check = [&](const char* ref, const char* type, const QVariant& value) {
            const auto cell = cells.value(QString::fromLatin1(ref));
            QVERIFY2(cell.type == QLatin1String(type), ref);
            QVERIFY2(cell.value == value,
                     qPrintable(QString::fromLatin1(ref) + u' ' + cell.value.toString()));
        };
        check("A1", "d", u"2024-03-01"_s);
        check("B1", "d", u"2024-03-31"_s);
        // The period dates are date cells shown as day, month and four-digit year.
        QCOMPARE(cells.value(u"A1"_s).format, u"dd.mm.yyyy"_s);
        check("A2", "s", u"Co-60"_s);
        check("B2", "s", u"Chirana"_s);
        check("A3", "s", u"č."_s);
        check("B3", "s", u"Typ zářiče"_s);
        check("D3", "s", u"Aktivita [Bq]"_s);
        // Types in type order: "1E3" stays a text.
        check("A4", "n", 1.0);
        check("B4", "s", u"1E3"_s);
        check("C4", "n", 2.0);
        check("D4", "n", 2e9);
        check("B5", "s", u"BEK-1"_s);
        check("D5", "n", 1.85e11);
        // The empty line: only D, as 0.
        QVERIFY(!cells.contains(u"A6"_s) && !cells.contains(u"B6"_s) && !cells.contains(u"C6"_s));
        check("D6", "n", 0.0);
        check("B7", "s", u"Celkem"_s);
        check("C7", "n", 3.0);
        check("D7", "n", 1.87e11);
    }

    // First line: 10 mCi x 2 pieces gives 0.37 GBq in E4, order "0012" keeps its leading zeros as
    // text, and its measurement date "05.03.24" becomes a date cell in I4. Second line: "5.3.24"
    // stays text in I5 and the certificate without count leaves D5 empty. A2 shows the nuclide
    // choice as it is, while B2 stays empty for the no-filter customer.
    void reportWorkbook() {
        auto& store = Fill({
            {u"000124"_s, u"1E3"_s, u"Co-60"_s, u"O'Neil"_s, 10, 1, 2,
             QDateTime(QDate(2024, 3, 2), QTime(8, 0)), 1, u"S-1\t1\t1 GBq\t05.03.24\t"_s, u"0012"_s},
            {u"000224"_s, u"BEK-1"_s, u"Co-60"_s, u"Chirana"_s, 1, 7, std::nullopt,
             QDateTime(QDate(2024, 3, 3), QTime(8, 0)), 1, u"S\t1\t1\t5.3.24\t"_s},
        });
        const auto lines = BuildReport(store, March());
        QVERIFY(lines.Ok());
        const QString path = m_dir.filePath(u"report.xlsx"_s);
        QVERIFY(ListingWorkbook::Write(ListingWorkbook::ReportSheet(March(), lines.value), path).Ok());
        const auto cells = WorkbookReader::Read(path);
        QVERIFY(!cells.isEmpty());
        QCOMPARE(cells.value(u"A2"_s).value.toString(), u"----------"_s);
        QVERIFY(!cells.contains(u"B2"_s));
        QCOMPARE(cells.value(u"I3"_s).value.toString(), u"Datum měření"_s);
        const QStringList types{u"A4=n"_s, u"B4=s"_s, u"C4=s"_s, u"D4=n"_s, u"E4=n"_s,
                                u"F4=s"_s, u"G4=s"_s, u"H4=d"_s, u"I4=d"_s, u"I5=s"_s};
        for (const QString& t : types) {
            const QStringList parts = t.split(u'=');
            // The reference is appended to both sides so a failing comparison names the cell.
            QCOMPARE(cells.value(parts[0]).type + u'@' + parts[0], parts[1] + u'@' + parts[0]);
        }
        QCOMPARE(cells.value(u"B4"_s).value.toString(), u"000124"_s);
        QCOMPARE(cells.value(u"C4"_s).value.toString(), u"1E3"_s);
        QCOMPARE(cells.value(u"E4"_s).value.toDouble(), 0.37);
        QCOMPARE(cells.value(u"E4"_s).format, u"0.0000E+00"_s);
        QCOMPARE(cells.value(u"G4"_s).value.toString(), u"0012"_s);
        QCOMPARE(cells.value(u"H4"_s).value.toString(), u"2024-03-02"_s);
        QCOMPARE(cells.value(u"I4"_s).value.toString(), u"2024-03-05"_s);
        QCOMPARE(cells.value(u"I5"_s).value.toString(), u"5.3.24"_s);
        QVERIFY(!cells.contains(u"D5"_s)); // a certificate without count
    }

    void workbookFailures() {
        ListingSheet sheet;
        sheet.Set(1, 1, SheetCell::Text(u"x"_s));
        // A folder that does not exist makes Write fail with an error naming the path.
        const Status missingFolder = ListingWorkbook::Write(sheet, m_dir.filePath(u"none/x.xlsx"_s));
        QVERIFY(!missingFolder.Ok());
        QVERIFY(missingFolder.error.contains(u"none"_s));
        // A text longer than a cell holds is refused, and no partial file stays.
        sheet.Set(2, 1, SheetCell::Text(QString(40000, u'x')));
        const QString path = m_dir.filePath(u"long.xlsx"_s);
        QVERIFY(!ListingWorkbook::Write(sheet, path).Ok());
        QVERIFY(!QFileInfo::exists(path));
    }

    void fileNames() {
        const QDateTime now(QDate(2026, 12, 12), QTime(15, 30));
        // The name is the base, the date and the hour and minute, with .xlsx.
        const QString first = ListingWorkbook::FileNameFor(m_dir.path(), u"Vypis dat"_s, now);
        QCOMPARE(QFileInfo(first).fileName(), u"Vypis dat 2026-12-12 1530.xlsx"_s);
        // With that file present, the next name for the same minute gets " (2)" instead of
        // overwriting it.
        QFile(first).open(QIODevice::WriteOnly);
        QCOMPARE(QFileInfo(ListingWorkbook::FileNameFor(m_dir.path(), u"Vypis dat"_s, now)).fileName(),
                 u"Vypis dat 2026-12-12 1530 (2).xlsx"_s);
    }

    void exportFolderIsTheUsersOwn() {
        // Under the user's XDG cache folder, closed to others; a written listing readable by its
        // user only.
        const QByteArray saved = qgetenv("XDG_CACHE_HOME");
        // The variable points into the temporary folder only while ExportFolder runs and is
        // restored right after, so later tests see the user's own value.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir.filePath(u"cache"_s)));
        const QString folder = ListingWorkbook::ExportFolder();
        qputenv("XDG_CACHE_HOME", saved);
        QCOMPARE(folder, m_dir.filePath(u"cache/TELVAR_CR/Vypisy"_s));
        QVERIFY(QFileInfo(folder).isDir());
        const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                            QFile::WriteOther | QFile::ExeOther;
        // Neither the folder nor a listing written into it may carry any group or other permission
        // bit.
        QCOMPARE(QFileInfo(folder).permissions() & others, QFileDevice::Permissions());
        ListingSheet sheet;
        sheet.Set(2, 1, SheetCell::Text(u"Chirana"_s));
        const QString path = QDir(folder).filePath(u"x.xlsx"_s);
        QVERIFY(ListingWorkbook::Write(sheet, path).Ok());
        QCOMPARE(QFileInfo(path).permissions() & others, QFileDevice::Permissions());
    }
};

// No GUI is needed, so the test runs with a core application only.
QTEST_GUILESS_MAIN(TstListings)
#include "tst_listings.moc"
