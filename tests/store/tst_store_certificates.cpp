/*
 * Tests CertificateStore on the PROTOCOL table for each backend row: the next-number rule, list
 * order, period filters, searches by column, Czech-aware comparisons, apostrophes, writes, the
 * change mark and copying a period. Fill makes a new certificates database through TestBackend for
 * each call and turns each Cert into a CertificateRecord whose P_Data holds the serial
 * "<number>-S1". m_shared keeps one database per backend, so the data-driven column test reuses a
 * single file, each row removing what it inserted.
 */
#include "TestServer.h"
#include "store/CertificateStore.h"
#include "store/Database.h"
#include "store/DatabaseCreation.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One test certificate; idM is used for both ID and ID_m, and kind becomes P_S_CO.
struct Cert {
    qint32 idM;
    QString number; // "<null>" for Null
    QDate issued;
    QString customer;
    QString type;
    QString nuclide;
    int kind;
};

// The common issue day; its year ends in 24, matching the numbers the tests use.
const QDate kDay(2024, 3, 15);

} // namespace

// The certificates table: key rules, the list, look-ups, period queries, searches and writes, on
// a file and on a server.
class TstStoreCertificates : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    TestBackend m_backend{m_dir};
    // One database path per backend (server flag), filled on first use by
    // columnNamesInAnyLetterCase.
    QHash<bool, QString> m_shared;

    // A fresh database holding the given certificates.
    QString Fill(const std::vector<Cert>& certs) {
        QFETCH_GLOBAL(bool, server);
        const QString path = m_backend.NewCertificates(server);
        if (path.isEmpty())
            return QString();
        Database db;
        db.Open(path);
        CertificateStore store(db);
        for (const Cert& c : certs) {
            CertificateRecord r;
            r.ID = c.idM;
            r.ID_m = c.idM;
            if (c.number == u"<null>"_qs)
                r.SetNull(u"P_Number"_qs);
            else
                r.P_Number = c.number;
            r.P_date = c.issued.toString(u"dd.MM.yy"_qs);
            r.P_datum = QDateTime(c.issued, QTime(0, 0));
            r.P_Year = c.issued.year();
            r.P_Customer = c.customer;
            r.P_S_type = c.type;
            r.P_Nuclide = c.nuclide;
            r.P_S_CO = c.kind;
            r.P_Count = 1;
            r.P_Activity = 1.5;
            // For example, number "000124" gives P_Data "000124-S1\t1\t1.5 MBq\t"; FindWithSerial
            // relies on that serial.
            r.P_Data = c.number + u"-S1\t1\t1.5 MBq\t"_qs;
            if (!store.Insert(r).Ok())
                return QString();
        }
        return path;
    }

    // A Null P_Number comes out as a null QString, which equals QString() in the expected lists.
    static QStringList Numbers(const std::vector<CertificateRecord>& records) {
        QStringList out;
        for (const auto& r : records)
            out << r.P_Number;
        return out;
    }

    static QStringList Numbers(const std::vector<CertificateListEntry>& entries) {
        QStringList out;
        for (const auto& e : entries)
            out << e.P_Number;
        return out;
    }

private Q_SLOTS:
    void initTestCase_data() { TestBackend::AddBackends(); }
    void init() {
        QFETCH_GLOBAL(bool, server);
        QString reason;
        if (TestBackend::SkipWithoutServer(server, reason))
            QSKIP(qPrintable(reason));
    }

    // The last two characters are the year and the rest is the running number. "012324" in the
    // same year becomes 0123+1 → "012424", and a new year restarts at "0001". "724" gives 7+1
    // padded to "0008"; 9999+1 keeps five digits; blanks are dropped (" 1 2" → 12 → "0013"); a
    // running part with letters counts as 0. In 2100 the year text "00" matches "004200", so it
    // continues.
    void nextNumberRule_data() {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("expected");
        QTest::newRow("same year continues") << u"012324"_qs << QDate(2024, 6, 1) << u"012424"_qs;
        QTest::newRow("new year restarts") << u"012324"_qs << QDate(2025, 1, 2) << u"000125"_qs;
        QTest::newRow("no last record") << QString() << QDate(2024, 6, 1) << u"000124"_qs;
        QTest::newRow("two characters") << u"24"_qs << QDate(2024, 6, 1) << u"000124"_qs;
        QTest::newRow("three characters") << u"724"_qs << QDate(2024, 6, 1) << u"000824"_qs;
        QTest::newRow("beyond four digits") << u"999924"_qs << QDate(2024, 6, 1) << u"1000024"_qs;
        QTest::newRow("letters count as 0") << u"AB0124"_qs << QDate(2024, 6, 1) << u"000124"_qs;
        QTest::newRow("blanks skipped") << u" 1 224"_qs << QDate(2024, 6, 1) << u"001324"_qs;
        QTest::newRow("year 2000 and on") << u"004200"_qs << QDate(2100, 1, 1) << u"004300"_qs;
    }

    void nextNumberRule() {
        QFETCH(QString, last);
        QFETCH(QDate, today);
        QFETCH(QString, expected);
        // Number() joins runningText and yearText, as "0124" + "24" = "012424" below.
        QCOMPARE(CertificateStore::NextNumberAfter(last, today).Number(), expected);
    }

    void nextNumbersFollowLastRecordInIdmOrder() {
        Database db;
        QVERIFY(db.Open(Fill({})));
        CertificateStore store(db);
        QCOMPARE(store.NextRecordNumber().value, 1);
        QCOMPARE(store.NextNumber(kDay).value.Number(), u"000124"_qs);

        // The same Database object is opened again on a second new file. The next number follows
        // the record last in ID_m order (ID_m 7, "012324"), not the one stored last or the highest
        // number, and the next record number is the largest ID_m plus 1.
        QVERIFY(db.Open(Fill({{7, u"012324"_qs, kDay, {}, {}, {}, 1},
                              {3, u"099924"_qs, kDay, {}, {}, {}, 1}}))); // inserted later, lower ID_m
        QCOMPARE(store.NextRecordNumber().value, 8);
        const auto next = store.NextNumber(kDay);
        QCOMPARE(next.value.runningText, u"0124"_qs);
        QCOMPARE(next.value.yearText, u"24"_qs);
        QCOMPARE(next.value.Number(), u"012424"_qs);
    }

    void listIsInIdmOrderWithKind() {
        Database db;
        QVERIFY(db.Open(Fill({{2, u"000224"_qs, kDay, {}, {}, {}, 0},
                              {1, u"000124"_qs, kDay, {}, {}, {}, 1},
                              {3, u"<null>"_qs, kDay, {}, {}, {}, 7}})));
        CertificateStore store(db);
        const auto list = store.ListEntries();
        QVERIFY(list.Ok());
        // The Null number stays a null string, and the P_S_CO value 7 is returned as stored.
        QCOMPARE(Numbers(list.value), (QStringList{u"000124"_qs, u"000224"_qs, QString()}));
        QCOMPARE(*list.value[0].P_S_CO, 1);
        QCOMPARE(*list.value[1].P_S_CO, 0);
        QCOMPARE(*list.value[2].ID_m, 3);
        const auto loaded = store.Load(list.value[1].rowId);
        QCOMPARE(loaded.value->P_Number, u"000224"_qs);
        QCOMPARE(store.Count().value, 3);
    }

    // The list read straight from SQLite equals the query read through QSqlQuery: ID_m order, ties
    // and Nulls in storing order, values stored by other tools (text, real) converted alike.
    void listMatchesQueryWithTiesAndForeignValues() {
        QFETCH_GLOBAL(bool, server);
        if (server)
            QSKIP("the direct read is SQLite's own interface: files only");
        const QString path = m_dir.filePath(u"foreign.db"_qs);
        {
            QSqlDatabase raw = QSqlDatabase::addDatabase(u"QSQLITE"_qs, u"foreign"_qs);
            raw.setDatabaseName(path);
            QVERIFY(raw.open());
            QSqlQuery q(raw);
            for (const char* sql :
                 {"CREATE TABLE PROTOCOL (ID INTEGER, ID_m INTEGER, P_Number TEXT, P_S_CO INTEGER, P_Data "
                  "TEXT)",
                  "INSERT INTO PROTOCOL (ID, ID_m, P_Number, P_S_CO) VALUES (1, 5, '000524', 1), "
                  "(2, 5, '000124', 0), (3, 2, '000224', 1), (4, 5, '000324', 1), (5, NULL, 'N1', 1), "
                  "(6, 'x5', 'T1', NULL), (7, NULL, 'N2', 1), (8, 2.5, 'R1', 1), ('abc', 2.0, NULL, 1.7), "
                  "(10, 5.0, 123, 1), (11, 'x5', 'T2', 'k')"})
                QVERIFY2(q.exec(QString::fromLatin1(sql)), qPrintable(q.lastError().text()));
            raw.close();
        }
        // raw has gone out of scope in the block above; QSqlDatabase::removeDatabase must run only
        // when no handle to the connection is alive.
        QSqlDatabase::removeDatabase(u"foreign"_qs);
        Database db;
        QVERIFY(db.Open(path, DatabaseAccess::ReadOnly));
        CertificateStore store(db);
        const auto direct = store.ListEntries();
        const auto query = store.Search({}, u"ID_m"_qs);
        QVERIFY2(direct.Ok() && query.Ok(), qPrintable(direct.error + query.error));
        QCOMPARE(direct.value.size(), size_t(11));
        QCOMPARE(direct.value.size(), query.value.size());
        for (size_t i = 0; i < direct.value.size(); ++i) {
            const CertificateListEntry& a = direct.value[i];
            const CertificateListEntry& b = query.value[i];
            QCOMPARE(a.rowId, b.rowId);
            QCOMPARE(a.ID_m, b.ID_m);
            QCOMPARE(a.ID, b.ID);
            QCOMPARE(a.P_Number, b.P_Number);
            QCOMPARE(a.P_Number.isNull(), b.P_Number.isNull());
            QCOMPARE(a.P_S_CO, b.P_S_CO);
        }
        // SQLite sorts Null before numbers and numbers before text; 5, 5.0 and 2 vs 2.0 compare
        // equal, so those ties stay in storing order, and the two 'x5' rows come last.
        QCOMPARE(Numbers(direct.value),
                 (QStringList{u"N1"_qs, u"N2"_qs, u"000224"_qs, QString(), u"R1"_qs, u"000524"_qs,
                              u"000124"_qs, u"000324"_qs, u"123"_qs, u"T1"_qs, u"T2"_qs}));
    }

    // The period includes both end days, skips records whose number is empty or Null, and includes
    // the kind 0 record.
    void periodIncludesLastDayAndSkipsUnnumbered() {
        Database db;
        QVERIFY(db.Open(Fill({
            {1, u"000124"_qs, QDate(2024, 2, 29), u"A"_qs, u"T1"_qs, u"Co-60"_qs, 1}, // day before
            {2, u"000224"_qs, QDate(2024, 3, 1), u"A"_qs, u"T1"_qs, u"Co-60"_qs, 1},  // first day
            {3, u"000324"_qs, QDate(2024, 3, 15), u"A"_qs, u"T2"_qs, u"Cs-137"_qs, 1},
            {4, u""_qs, QDate(2024, 3, 16), u"A"_qs, u"T1"_qs, u"Co-60"_qs, 1},       // no number
            {5, u"<null>"_qs, QDate(2024, 3, 17), u"A"_qs, u"T1"_qs, u"Co-60"_qs, 1}, // Null number
            {6, u"000424"_qs, QDate(2024, 3, 31), u"A"_qs, u"T1"_qs, u"Co-60"_qs, 0}, // last day
            {7, u"000524"_qs, QDate(2024, 4, 1), u"A"_qs, u"T1"_qs, u"Co-60"_qs, 1},  // day after
        })));
        CertificateStore store(db);
        PeriodFilter f;
        f.from = QDate(2024, 3, 1);
        f.to = QDate(2024, 3, 31);
        QCOMPARE(Numbers(store.Period(f).value), (QStringList{u"000224"_qs, u"000324"_qs, u"000424"_qs}));

        // A date value that carries a time of day still belongs to its day.
        CertificateRecord late = *store.FindByNumber(u"000424"_qs).value;
        late.P_datum = QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59));
        QVERIFY(store.Update(late).Ok());
        // The record at 23:59:59 on the last day is still counted, so dates are compared by day.
        QCOMPARE(store.Period(f).value.size(), size_t(3));

        f.nuclideLike = u"co-60"_qs;
        QCOMPARE(Numbers(store.Period(f).value), (QStringList{u"000224"_qs, u"000424"_qs}));
        // * is a wildcard, so "C*" matches both Co-60 and Cs-137; the type filter "t2" then leaves
        // only 000324.
        f.nuclideLike = u"C*"_qs;
        f.sourceType = u"t2"_qs;
        QCOMPARE(Numbers(store.Period(f).value), (QStringList{u"000324"_qs}));
        f.sourceType.reset();
        f.customer = u"a"_qs;
        // The column name's letter case differs from P_S_type; the two T1 records come before the
        // T2 one.
        f.orderBy = u"P_S_Type"_qs;
        QCOMPARE(Numbers(store.Period(f).value), (QStringList{u"000224"_qs, u"000424"_qs, u"000324"_qs}));
        f.orderBy = u"P_Nope"_qs;
        // An order column that does not exist fails instead of being ignored.
        QVERIFY(!store.Period(f).Ok());
    }

    void columnNamesInAnyLetterCase_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::newRow("P_S_Type") << u"P_S_Type"_qs << u"BEK-1"_qs;
        QTest::newRow("p_number") << u"p_number"_qs << u"000124"_qs;
        QTest::newRow("P_Datum") << u"P_Datum"_qs << u"15.03.2024"_qs;
        QTest::newRow("QR_Code") << u"QR_Code"_qs << u"|KOM|x"_qs;
        QTest::newRow("p_s_types") << u"p_s_types"_qs << u"OPEN"_qs;
    }

    // Each row inserts one record into the shared file, searches it by the named column, and
    // removes it, so the next row starts from an empty table.
    void columnNamesInAnyLetterCase() {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH_GLOBAL(bool, server);
        if (!m_shared.contains(server))
            m_shared.insert(server, Fill({}));
        const QString path = m_shared.value(server);
        Database db;
        QVERIFY(db.Open(path));
        CertificateStore store(db);
        CertificateRecord r;
        r.ID_m = 1;
        r.P_Number = u"000124"_qs;
        r.P_S_type = u"BEK-1"_qs;
        r.P_S_typeS = u"OPEN"_qs;
        r.P_datum = QDateTime(kDay, QTime(0, 0));
        r.QR_code = u"|KOM|x"_qs;
        const auto rowId = store.Insert(r).value;
        // The P_Datum row gives its value as dd.MM.yyyy text, which must match the stored date and
        // time.
        const auto found = store.Search({{column, u"="_qs, value}}, column);
        QVERIFY2(found.Ok(), qPrintable(found.error));
        QCOMPARE(found.value.size(), size_t(1));
        QVERIFY(!store.DistinctValues(column).value.isEmpty());
        QVERIFY(!r.Value(column).isNull());
        QVERIFY(store.Remove(rowId).Ok());
    }

    void textComparisonsIgnoreCzechCase() {
        Database db;
        QVERIFY(db.Open(Fill({{1, u"000124"_qs, kDay, u"ČEZ, a. s."_qs, u"Š-1"_qs, u"Co-60"_qs, 1},
                              {2, u"000224"_qs, kDay, u"čez, A. S."_qs, u"š-1"_qs, u"Co-60"_qs, 1},
                              {3, u"000324"_qs, kDay, u"Chemos"_qs, u"H-1"_qs, u"Co-60"_qs, 1},
                              {4, u"000424"_qs, kDay, u"Hornet"_qs, u"I-1"_qs, u"Co-60"_qs, 1}})));
        CertificateStore store(db);
        // "=" and "<>" ignore Czech letter case, so both ČEZ spellings count as one value.
        QCOMPARE(store.Search({{u"P_Customer"_qs, u"="_qs, u"ČEZ, A. S."_qs}}).value.size(), size_t(2));
        QCOMPARE(store.Search({{u"P_Customer"_qs, u"<>"_qs, u"čez, a. s."_qs}}).value.size(), size_t(2));
        // Like matches the pattern anywhere in the value, and ? stands for one character, so "?ez"
        // finds both ČEZ rows but neither Chemos nor Hornet.
        QCOMPARE(store.Search({{u"P_Customer"_qs, u"Like"_qs, u"ČEZ"_qs}}).value.size(), size_t(2));
        QCOMPARE(store.Search({{u"P_Customer"_qs, u"Like"_qs, u"?ez"_qs}}).value.size(), size_t(2));
        // Order by customer: ch after h.
        QCOMPARE(Numbers(store.Search({}, u"P_Customer"_qs).value),
                 (QStringList{u"000124"_qs, u"000224"_qs, u"000424"_qs, u"000324"_qs}));
        // The two ČEZ spellings fold to one distinct value, and Chemos sorts last.
        const QVariantList customers = store.DistinctValues(u"P_Customer"_qs).value;
        QCOMPARE(customers.size(), 3);
        QCOMPARE(customers.last().toString(), u"Chemos"_qs);
        QCOMPARE(store.FindByNumber(u"000324"_qs).value->P_Customer, u"Chemos"_qs);
    }

    // Apostrophes in numbers, customers and types must behave as ordinary characters in every kind
    // of query.
    void apostrophesAreOrdinaryText() {
        Database db;
        QVERIFY(db.Open(Fill({{1, u"12'424"_qs, kDay, u"O'Neil"_qs, u"T'1"_qs, u"Co-60"_qs, 1},
                              {2, u"000224"_qs, kDay, u"Other"_qs, u"T1"_qs, u"Co-60"_qs, 1}})));
        CertificateStore store(db);
        const auto found = store.FindByNumber(u"12'424"_qs);
        QVERIFY(found.Ok() && found.value);
        QCOMPARE(found.value->P_Customer, u"O'Neil"_qs);
        QCOMPARE(store.Search({{u"P_Customer"_qs, u"="_qs, u"o'neil"_qs}}).value.size(), size_t(1));
        QCOMPARE(store.Search({{u"P_Customer"_qs, u"Like"_qs, u"'N"_qs}}).value.size(), size_t(1));
        // Text that looks like an SQL condition is compared as a plain value, so it matches no
        // row.
        QCOMPARE(store.Search({{u"P_Customer"_qs, u"="_qs, u"x' OR '1'='1"_qs}}).value.size(), size_t(0));
        PeriodFilter f{kDay, kDay, {}, u"O'Neil"_qs, u"T'1"_qs, {}, u"ID"_qs};
        QCOMPARE(store.Period(f).value.size(), size_t(1));
        QVERIFY(store.DistinctValues(u"P_Customer"_qs).value.contains(u"O'Neil"_qs));
        // The serial "12'424-S1" is the one Fill put in that record's P_Data.
        QCOMPARE(store.FindWithSerial(u"T'1"_qs, u"12'424-S1"_qs).value.size(), size_t(1));
    }

    void searchOnNumbersAndDates() {
        Database db;
        QVERIFY(db.Open(Fill({{1, u"000124"_qs, QDate(2024, 1, 5), {}, {}, {}, 1},
                              {2, u"000224"_qs, QDate(2024, 2, 5), {}, {}, {}, 0},
                              {3, u"000324"_qs, QDate(2024, 3, 5), {}, {}, {}, 1}})));
        CertificateStore store(db);
        // Text values are converted to the column's type: "2" is compared with ID as a number, and
        // "05.02.2024" with P_datum as a date.
        QCOMPARE(Numbers(store.Search({{u"ID"_qs, u">="_qs, u"2"_qs}}).value),
                 (QStringList{u"000224"_qs, u"000324"_qs}));
        QCOMPARE(Numbers(store.Search({{u"P_datum"_qs, u"<"_qs, u"05.02.2024"_qs}}).value),
                 (QStringList{u"000124"_qs}));
        // Several conditions must all hold.
        QCOMPARE(
            Numbers(store.Search({{u"P_S_CO"_qs, u"="_qs, u"1"_qs}, {u"P_Number"_qs, u"Like"_qs, u"3"_qs}})
                        .value),
            (QStringList{u"000324"_qs}));
        // A value that cannot be converted, an unknown operator and an unknown column name each
        // fail the search.
        QVERIFY(!store.Search({{u"ID"_qs, u"="_qs, u"abc"_qs}}).Ok());
        QVERIFY(!store.Search({{u"ID"_qs, u"; DROP"_qs, u"1"_qs}}).Ok());
        QVERIFY(!store.Search({{u"ID; DROP TABLE PROTOCOL"_qs, u"="_qs, u"1"_qs}}).Ok());
        // The table still holds all 3 rows.
        QCOMPARE(store.Count().value, 3);
    }

    // * in a serial is an ordinary character here: only "A*1-S1" in a BEK record matches. Type and
    // serial ignore case, AX1 is not matched, and the a*1 record has another type.
    void serialSearchIsLiteral() {
        Database db;
        QVERIFY(db.Open(Fill({{1, u"A*1"_qs, kDay, {}, u"BEK"_qs, {}, 1},
                              {2, u"AX1"_qs, kDay, {}, u"BEK"_qs, {}, 1},
                              {3, u"a*1"_qs, kDay, {}, u"OTHER"_qs, {}, 1}})));
        CertificateStore store(db);
        const auto hits = store.FindWithSerial(u"bek"_qs, u"a*1-s1"_qs);
        QCOMPARE(Numbers(hits.value), (QStringList{u"A*1"_qs}));
    }

    void writeLoadUpdateRemove() {
        Database db;
        QVERIFY(db.Open(Fill({})));
        CertificateStore store(db);
        CertificateRecord r;
        // Every one of the 26 columns gets a value: digits 1 to 9 as text, with proper forms for
        // the two date columns.
        for (int i = 0; i < 26; ++i) {
            const QString name = CertificateStore::ColumnNames().at(i);
            if (name == u"P_datum"_qs)
                r.SetValue(i, QDateTime(kDay, QTime(0, 0)));
            else if (name == u"P_date"_qs)
                r.SetValue(i, u"15.03.24"_qs);
            else
                r.SetValue(i, QString::number(i % 9 + 1));
        }
        const auto rowId = store.Insert(r);
        QVERIFY2(rowId.Ok(), qPrintable(rowId.error));
        CertificateRecord back = *store.Load(rowId.value).value;
        QCOMPARE(back.rowId, rowId.value);
        for (int i = 0; i < 26; ++i)
            QCOMPARE(back.Value(i).toString(), r.Value(i).toString());
        back.P_Order = u"Č.obj. 12'4"_qs;
        QVERIFY(store.Update(back).Ok());
        QCOMPARE(store.Load(rowId.value).value->P_Order, u"Č.obj. 12'4"_qs);
        QVERIFY(store.Remove(rowId.value).Ok());
        // After Remove, Load returns an empty optional, and Update and Remove fail for the missing
        // row.
        QVERIFY(!store.Load(rowId.value).value.has_value());
        QVERIFY(!store.Update(back).Ok());
        QVERIFY(!store.Remove(rowId.value).Ok());
    }

    // The list's change mark moves when another connection commits a change, not for reads, this
    // connection's own write transactions or another's rolled-back one.
    void changeMarkMovesForOtherConnectionsOnly() {
        const QString path = Fill({{1, u"000124"_qs, kDay, {}, {}, {}, 1}});
        Database db, other;
        QVERIFY(db.Open(path));
        QVERIFY(other.Open(path));
        CertificateStore store(db), otherStore(other);
        // Gives -1 when ChangeMark fails, so a failure never equals a real mark.
        const auto mark = [&store] {
            const auto m = store.ChangeMark();
            return m.Ok() ? m.value : -1;
        };
        // Inserts one record inside a write transaction and returns its rowid, or 0 if starting,
        // inserting or committing fails; with commit false the transaction is never committed.
        const auto insert = [](Database& into, CertificateStore& s, qint32 id, bool commit) {
            WriteTransaction t(into);
            CertificateRecord r;
            r.ID = id;
            r.ID_m = id;
            r.P_Number = u"%1"_qs.arg(id, 4, 10, QLatin1Char('0')) + u"24"_qs;
            const auto row = s.Insert(r);
            return t.Started().Ok() && row.Ok() && (!commit || t.Commit().Ok()) ? row.value : qint64(0);
        };
        const qint64 start = mark();
        QVERIFY(start >= 0);
        QVERIFY(store.ListEntries().Ok());
        QCOMPARE(mark(), start);
        QVERIFY(insert(db, store, 2, true));
        QCOMPARE(mark(), start);
        QVERIFY(insert(other, otherStore, 3, false));
        QCOMPARE(mark(), start);
        const qint64 otherRow = insert(other, otherStore, 4, true);
        QVERIFY(otherRow);
        const qint64 afterInsert = mark();
        QVERIFY(afterInsert != start);
        QCOMPARE(mark(), afterInsert);
        // This connection's own committed write leaves the mark where it is.
        QVERIFY(insert(db, store, 5, true));
        QCOMPARE(mark(), afterInsert);
        QVERIFY(otherStore.Remove(otherRow).Ok());
        // A remove committed by the other connection moves the mark too.
        QVERIFY(mark() != afterInsert);
    }

    void shortNumbersArePadded() {
        Database db;
        QVERIFY(db.Open(Fill({{1, u"124"_qs, kDay, {}, {}, {}, 1},
                              {2, u""_qs, kDay, {}, {}, {}, 1},
                              {3, u"0001245"_qs, kDay, {}, {}, {}, 1}})));
        CertificateStore store(db);
        // "124" is padded to six characters, while the empty number and the seven-character number
        // stay as they are.
        QVERIFY(store.PadShortNumbers().Ok());
        QCOMPARE(Numbers(store.ListEntries().value), (QStringList{u"000124"_qs, u""_qs, u"0001245"_qs}));
    }

    void copyPeriodKeepsEveryValue() {
        const QString source = Fill({{1, u"000124"_qs, kDay, u"O'Neil"_qs, u"T"_qs, u"Co-60"_qs, 1},
                                     {2, u""_qs, kDay, u"A"_qs, u"T"_qs, u"Co-60"_qs, 1},
                                     {3, u"000324"_qs, kDay, u"B"_qs, u"T"_qs, u"Co-60"_qs, 0}});
        Database db;
        QVERIFY(db.Open(source));
        CertificateStore store(db);
        CertificateRecord withNulls = *store.FindByNumber(u"000324"_qs).value;
        withNulls.SetNull(u"QR_code"_qs);
        withNulls.SetNull(u"P_Order"_qs);
        // Nulls in two text columns and an absent Toler_A must arrive in the copy unchanged.
        withNulls.Toler_A.reset();
        QVERIFY(store.Update(withNulls).Ok());

        const QString targetPath = Fill({});
        Database target;
        QVERIFY(target.Open(targetPath));
        PeriodFilter f{kDay, kDay, {}, {}, {}, {}, u"ID_m"_qs};
        QList<int> progress;
        const auto copied = store.CopyPeriod(f, target, [&](int done, int) { progress << done; });
        QVERIFY2(copied.Ok(), qPrintable(copied.error));
        // The record with an empty number is not copied, so 2 of the 3 are, and progress reports 1
        // and 2 as each one finishes.
        QCOMPARE(copied.value, 2);
        QCOMPARE(progress, (QList<int>{1, 2}));
        const auto rows = CertificateStore(target).Period(f).value;
        const auto originals = store.Period(f).value;
        QCOMPARE(rows.size(), size_t(2));
        for (size_t i = 0; i < rows.size(); ++i) {
            for (int c = 0; c < 26; ++c)
                QCOMPARE(rows[i].Value(c), originals[i].Value(c));
        }
        // rows[1] is the ID_m 3 record, the one given Null values above.
        QVERIFY(rows[1].IsNull(u"QR_code"_qs) && rows[1].IsNull(u"P_Order"_qs) && !rows[1].Toler_A);

        QVERIFY(!store.CopyPeriod(f, target).Ok()); // target not empty any more
        QVERIFY(!store.CopyPeriod(f, db).Ok());     // never into the file it reads
        // The refused copies did not change the source.
        QCOMPARE(store.Count().value, 3);
    }
};

// Generates a main that runs these tests under a QCoreApplication.
QTEST_GUILESS_MAIN(TstStoreCertificates)
#include "tst_store_certificates.moc"
