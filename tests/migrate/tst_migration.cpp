// The mapping of old tables onto the schema, fed with values as the Jet reader yields them:
// columns by name in any letter case and order, Nulls kept, missing columns left Null, unknown
// ones reported, refused rows reported while the rest is written, the serial index built, and
// nothing left behind by a failed run. Also a real table of nwind.mdb taken over whole.
#include "migrate/JetDatabase.h"
#include "migrate/Migration.h"
#include "store/CertificateStore.h"
#include "store/CustomerStore.h"
#include "store/DatabaseCreation.h"
#include "store/SerialIndex.h"
#include "store/SourceTypeStore.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Wraps a float so the QVariant holds a float, as the reader yields Single columns.
QVariant Single(float f) {
    return QVariant::fromValue(f);
}

// Midnight in UTC, the form the reader gives dates in.
QDateTime Day(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0), Qt::UTC);
}

// A source holding rows in memory, with the reader's column types.
MigrationSource InMemory(const QString& table, std::vector<JetColumn> columns,
                         std::vector<QVariantList> rows) {
    MigrationSource s;
    s.table = table;
    s.columns = std::move(columns);
    // The declared row count is the number of rows given; a test can still make read deliver fewer
    // or more.
    s.rowCount = int(rows.size());
    // The rows are captured by value, so the source outlives the vector it was built from; reading
    // stops as soon as onRow returns false, and it always ends with success.
    s.read = [rows](const std::function<bool(const QVariantList&)>& onRow) {
        for (const QVariantList& r : rows) {
            if (!onRow(r))
                break;
        }
        return OkStatus();
    };
    return s;
}

// Sealed P_Data of sources with these serials: nine TAB-terminated cells a grid row, two rows a
// source.
QString SealedData(const QStringList& serials) {
    // For example "A-1" gives "A-1\t10.5\t1\t01.03.24\tA\t1\t01.03.24\tV\tOK\t" followed by nine
    // cells each holding a single space.
    QString text;
    for (const QString& serial : serials) {
        text += serial + QStringLiteral("\t10.5\t1\t01.03.24\tA\t1\t01.03.24\tV\tOK\t");
        text += QStringLiteral(" \t \t \t \t \t \t \t \t \t");
    }
    return text;
}

// Old PROTOCOL columns: another order, other letter case, no Toler_A and QR_code (an older file),
// and one column this program does not have.
std::vector<JetColumn> OldProtocolColumns() {
    // Twenty-five columns; OldProtocolRow gives values in this same order, and index 12 is
    // P_Count.
    return {
        {"id_m", JetType::Long, 4},
        {"ID", JetType::Long, 4},
        {"P_YEAR", JetType::Integer, 2},
        {"P_date", JetType::Text, 8},
        {"P_Number", JetType::Text, 15},
        {"P_Order", JetType::Text, 20},
        {"P_Customer", JetType::Text, 100},
        {"P_S_Type", JetType::Text, 15},
        {"P_ISO_clas", JetType::Text, 20},
        {"P_Nuclide", JetType::Text, 10},
        {"P_Activity", JetType::Single, 4},
        {"P_A_degree", JetType::Integer, 2},
        {"P_Count", JetType::Integer, 2},
        {"P_Interval", JetType::Single, 4},
        {"P_Ch_form", JetType::Text, 100},
        {"P_F_form", JetType::Text, 100},
        {"P_Total_dimension", JetType::Text, 100},
        {"P_Sealing_technique", JetType::Text, 100},
        {"P_name", JetType::Text, 20},
        {"P_S_types", JetType::Text, 15},
        {"P_Datum", JetType::DateTime, 8},
        {"P_S_CO", JetType::Byte, 1},
        {"P_Notes", JetType::Memo, 0},
        {"P_Data", JetType::Memo, 0},
        {"Old_Flag", JetType::Boolean, 1},
    };
}

// One row for OldProtocolColumns: id fills both id_m and ID, number goes to P_Number, count to
// P_Count and data to P_Data; every other value is the same in each row.
QVariantList OldProtocolRow(int id, const QString& number, const QVariant& count, const QString& data) {
    return {id,
            id,
            2024,
            QStringLiteral("05.03.24"),
            number,
            QStringLiteral("Obj. 7/24"),
            QStringLiteral("Ústav jaderné fyziky AV ČR, Řež"),
            QStringLiteral("BZK"),
            QStringLiteral("C66545"),
            QStringLiteral("Cs-137"),
            Single(3.7f),
            6,
            count,
            Single(15.0f),
            QStringLiteral("CsCl"),
            QStringLiteral("keramika"),
            QStringLiteral("O 8 x 10 mm"),
            QStringLiteral("svařování"),
            QStringLiteral("Dvořák"),
            QStringLiteral("A"),
            Day(2024, 3, 5),
            1,
            QStringLiteral("Poznámka: žluťoučký kůň\r\ndruhý řádek"),
            data,
            true};
}

// SHA-256 of the whole file, to show a refused target was left byte for byte as it was.
QByteArray Sha(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

class MigrationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void convertValue_data();
    void convertValue();
    void certificatesMapped();
    void refusedRowsReported();
    void sourceTypesAndCustomers();
    void realJetTable();
    void targetWithRecordsRefused();
    void failureLeavesNothing();
    void declaredRowsCompared();
    void foreignTablesRefused_data();
    void foreignTablesRefused();
};

void MigrationTest::convertValue_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("width");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QVariant>("expected");
    // The target column types as ints, so they fit a data column of type int.
    const int text = int(ColumnType::Text), shortType = int(ColumnType::Short),
              byteType = int(ColumnType::Byte), single = int(ColumnType::Single),
              date = int(ColumnType::DateTime), longText = int(ColumnType::LongText);
    // A Null value stays Null whatever the target type.
    QTest::newRow("null stays null") << text << 8 << QVariant() << true << QVariant();
    QTest::newRow("empty text stays empty")
        << text << 8 << QVariant(QString("")) << true << QVariant(QString(""));
    QTest::newRow("text at its width")
        << text << 8 << QVariant(QString("05.03.24")) << true << QVariant(QString("05.03.24"));
    // Eight characters fit a width of 8; ten do not, and the value is refused.
    QTest::newRow("text over its width")
        << text << 8 << QVariant(QString("05.03.2024")) << false << QVariant();
    QTest::newRow("number into text") << text << 3 << QVariant(10) << true << QVariant(QString("10"));
    // A float becomes its shortest text, "0.1" rather than the longer digits of its double form.
    QTest::newRow("single into text, shortest")
        << text << 10 << Single(0.1f) << true << QVariant(QString("0.1"));
    QTest::newRow("date into text refused") << text << 20 << QVariant(Day(2024, 1, 1)) << false << QVariant();
    // Seventy thousand non-ASCII letters go into a long text column whole.
    QTest::newRow("long memo") << longText << 0 << QVariant(QString(70000, QChar(u'ř'))) << true
                               << QVariant(QString(70000, QChar(u'ř')));
    // Integer results come back as qint64; -32768 is the lowest a Short accepts, while 40000 is
    // above its range.
    QTest::newRow("short in range") << shortType << 0 << QVariant(-32768) << true << QVariant(qint64(-32768));
    QTest::newRow("short out of range") << shortType << 0 << QVariant(40000) << false << QVariant();
    QTest::newRow("byte negative") << byteType << 0 << QVariant(-1) << false << QVariant();
    QTest::newRow("whole single into short")
        << shortType << 0 << Single(12.0f) << true << QVariant(qint64(12));
    // A float is accepted into an integer column only when it is whole, so 12.0 gives 12 and 1.5
    // is refused.
    QTest::newRow("fraction into short refused") << shortType << 0 << Single(1.5f) << false << QVariant();
    // Text with digits is trimmed and read as a number, empty text becomes Null, and a word is
    // refused.
    QTest::newRow("digits into short")
        << shortType << 0 << QVariant(QString(" 42 ")) << true << QVariant(qint64(42));
    QTest::newRow("empty text into short is null")
        << shortType << 0 << QVariant(QString("")) << true << QVariant();
    QTest::newRow("word into short refused")
        << shortType << 0 << QVariant(QString("abc")) << false << QVariant();
    QTest::newRow("boolean into short refused") << shortType << 0 << QVariant(true) << false << QVariant();
    // The float is kept as the double it converts to exactly, double(3.7f), not as 3.7.
    QTest::newRow("single kept exactly") << single << 0 << Single(3.7f) << true << QVariant(double(3.7f));
    // A decimal comma is accepted in text for a Single, so "2,5" gives 2.5.
    QTest::newRow("decimal comma text") << single << 0 << QVariant(QString("2,5")) << true << QVariant(2.5);
    QTest::newRow("double beyond single") << single << 0 << QVariant(1e300) << false << QVariant();
    QTest::newRow("date") << date << 0 << QVariant(Day(1999, 12, 31)) << true << QVariant(Day(1999, 12, 31));
    // Dates are accepted only as date values; a date written as text is refused.
    QTest::newRow("text into date refused")
        << date << 0 << QVariant(QString("05.03.24")) << false << QVariant();
}

void MigrationTest::convertValue() {
    QFETCH(int, type);
    QFETCH(int, width);
    QFETCH(QVariant, value);
    QFETCH(bool, ok);
    QFETCH(QVariant, expected);
    // A column named X with the given type and width.
    const ColumnInfo column{"X", ColumnType(type), width};
    const Result<QVariant> converted = Migration::ConvertValue(value, column);
    const QVariant& out = converted.value;
    QCOMPARE(converted.Ok(), ok);
    // Success and an empty error must go together.
    QCOMPARE(converted.error.isEmpty(), ok);
    if (ok) {
        // Validity is compared first, since a Null expected value is compared only in that way.
        QCOMPARE(out.isValid(), expected.isValid());
        if (expected.isValid())
            QCOMPARE(out, expected);
    }
}

void MigrationTest::certificatesMapped() {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("CERTIFIKATY.MDB"));
    QVariantList nulls;
    // A row of Nulls as long as the old column list.
    for (size_t i = 0; i < OldProtocolColumns().size(); ++i)
        nulls << QVariant();
    // Index 0 is id_m; all other values stay Null.
    nulls[0] = 3; // ID_m
    QVariantList emptyTexts = nulls;
    emptyTexts[0] = 4;
    // Index 4 is P_Number, set to an empty string to show it is stored as empty, not Null.
    emptyTexts[4] = QString(""); // P_Number empty, not Null
    const std::vector<QVariantList> rows = {
        OldProtocolRow(1, QStringLiteral("000124"), 2, SealedData({"A-100", "A-101"})),
        OldProtocolRow(2, QStringLiteral("000224"), 1, SealedData({"B-7"})),
        nulls,
        emptyTexts,
    };
    MigrationTarget t{target, {InMemory(QStringLiteral("PROTOCOL"), OldProtocolColumns(), rows)}};
    QStringList lines;
    // The second argument collects the progress lines the run reports.
    const MigrationReport report = Migration::Run({t}, [&lines](const QString& l) { lines << l; });
    QVERIFY2(report.committed, qPrintable(report.error));
    QVERIFY(report.refused.empty());
    QCOMPARE(report.tables.size(), size_t(1));
    QCOMPARE(report.tables[0].read, 4);
    QCOMPARE(report.tables[0].written, 4);
    // Target columns with no source column are listed as missing, and old columns with no target
    // column as unused.
    QCOMPARE(report.tables[0].missing, QStringList({"Toler_A", "QR_code"}));
    QCOMPARE(report.tables[0].unused, QStringList({"Old_Flag"}));
    QVERIFY(!lines.isEmpty());

    Database db;
    QVERIFY2(db.Open(target), qPrintable(db.ErrorText()));
    CertificateStore store(db);
    const auto first = store.FindByNumber(QStringLiteral("000124"));
    QVERIFY(first.Ok() && first.value);
    const CertificateRecord& r = *first.value;
    // ID and ID_m are matched to their old columns though the old names differ in letter case and
    // order.
    QCOMPARE(r.ID, std::optional<qint32>(1));
    QCOMPARE(r.ID_m, std::optional<qint32>(1));
    QCOMPARE(r.P_Year, std::optional<qint32>(2024));
    QCOMPARE(r.P_date, QStringLiteral("05.03.24"));
    QCOMPARE(r.P_Customer, QStringLiteral("Ústav jaderné fyziky AV ČR, Řež"));
    QCOMPARE(r.P_S_type, QStringLiteral("BZK"));
    QCOMPARE(r.P_S_typeS, QStringLiteral("A"));
    // P_Activity is stored as the double its float was.
    QCOMPARE(r.P_Activity, std::optional<double>(double(3.7f)));
    QCOMPARE(r.P_A_degree, std::optional<qint32>(6));
    QCOMPARE(r.P_Count, std::optional<qint32>(2));
    QCOMPARE(r.P_Interval, std::optional<double>(15.0));
    QCOMPARE(r.P_name, QStringLiteral("Dvořák"));
    QCOMPARE(r.P_datum.date(), QDate(2024, 3, 5));
    QCOMPARE(r.P_datum.time(), QTime(0, 0));
    QCOMPARE(r.P_S_CO, std::optional<qint32>(1));
    QCOMPARE(r.P_Notes, QStringLiteral("Poznámka: žluťoučký kůň\r\ndruhý řádek"));
    QCOMPARE(r.P_Data, SealedData({"A-100", "A-101"}));
    // Toler_A had no source column, so it holds no value.
    QVERIFY(!r.Toler_A);
    QVERIFY(r.IsNull(QStringLiteral("QR_code")));

    const auto allNull = store.FindByIdM(3);
    QVERIFY(allNull.Ok() && allNull.value);
    // In the all-Null row every column but ID_m is Null.
    for (const QString& column : CertificateStore::ColumnNames()) {
        if (column != QLatin1String("ID_m"))
            QVERIFY2(allNull.value->IsNull(column), qPrintable(column));
    }
    const auto empty = store.FindByIdM(4);
    QVERIFY(empty.Ok() && empty.value);
    // The empty P_Number stays empty, not Null, while P_Order, absent from this row, is Null.
    QVERIFY(!empty.value->IsNull(QStringLiteral("P_Number")));
    QVERIFY(empty.value->IsNull(QStringLiteral("P_Order")));

    // The serial index is built and current.
    SerialIndex index(db);
    // The index counts as current right after the run.
    const auto current = index.IsCurrent();
    QVERIFY(current.Ok() && current.value);
    // A-101 is found once, under certificate 000124; B-7 is found once; C-1, present in no row,
    // gives an empty list.
    const auto hits = index.Find({QStringLiteral("A-101"), QStringLiteral("B-7"), QStringLiteral("C-1")});
    QVERIFY(hits.Ok());
    QCOMPARE(hits.value.value(QStringLiteral("A-101")).size(), size_t(1));
    QCOMPARE(hits.value.value(QStringLiteral("A-101")).front().P_Number, QStringLiteral("000124"));
    QCOMPARE(hits.value.value(QStringLiteral("B-7")).size(), size_t(1));
    QVERIFY(hits.value.value(QStringLiteral("C-1")).empty());
}

void MigrationTest::refusedRowsReported() {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("CERTIFIKATY.MDB"));
    std::vector<QVariantList> rows = {
        OldProtocolRow(1, QStringLiteral("000124"), 2, SealedData({"A-1"})),
        OldProtocolRow(2, QStringLiteral("0002240000000000"), 1, SealedData({"A-2"})), // 16 characters
        OldProtocolRow(3, QStringLiteral("000324"), 40000, SealedData({"A-3"})),       // beyond SHORT
        OldProtocolRow(4, QStringLiteral("000424"), 1, SealedData({"A-4"})),
    };
    std::vector<JetColumn> columns = OldProtocolColumns();
    // Index 12 of the old columns is P_Count, typed Long here so a value of 40000 is not out of
    // place in the old file.
    columns[12].type = JetType::Long; // P_Count was a LONG in this old file
    MigrationTarget t{target, {InMemory(QStringLiteral("PROTOCOL"), columns, rows)}};
    const MigrationReport report = Migration::Run({t});
    // The run is still committed: the two refused rows are reported and the other two written.
    QVERIFY2(report.committed, qPrintable(report.error));
    QCOMPARE(report.tables[0].read, 4);
    QCOMPARE(report.tables[0].written, 2);
    QCOMPARE(report.refused.size(), size_t(2));
    // Rows are counted from 1; the key names the row by values that identify it, P_Number or ID_m,
    // and the reason names the column that failed.
    QCOMPARE(report.refused[0].row, 2);
    QVERIFY(report.refused[0].key.contains(QLatin1String("P_Number=0002240000000000")));
    QVERIFY2(report.refused[0].reason.contains(QLatin1String("P_Number")),
             qPrintable(report.refused[0].reason));
    QCOMPARE(report.refused[1].row, 3);
    QVERIFY(report.refused[1].key.contains(QLatin1String("ID_m=3")));
    QVERIFY2(report.refused[1].reason.contains(QLatin1String("P_Count")),
             qPrintable(report.refused[1].reason));

    Database db;
    QVERIFY(db.Open(target));
    CertificateStore store(db);
    QCOMPARE(store.Count().value, 2);
    // A refused row leaves its serial out of the index, while an accepted row's serial is found.
    const auto hits = SerialIndex(db).Find({QStringLiteral("A-3"), QStringLiteral("A-4")});
    QVERIFY(hits.value.value(QStringLiteral("A-3")).empty());
    QCOMPARE(hits.value.value(QStringLiteral("A-4")).size(), size_t(1));
}

void MigrationTest::sourceTypesAndCustomers() {
    QTemporaryDir dir;
    // An existing, empty source types file is filled; a Live_W and Code_M kept as numbers in the
    // old file become texts.
    const QString target = dir.filePath(QStringLiteral("TYPE_of_SOURCE.MDB"));
    // The target exists already and is empty, so the run fills it rather than creating it.
    QVERIFY(DatabaseCreation::CreateSourceTypesDatabase(target).Ok());
    const std::vector<JetColumn> typeColumns = {
        {"ID", JetType::Long, 4},       {"S_type", JetType::Text, 15},  {"S_typeS", JetType::Text, 15},
        {"Nuclide", JetType::Text, 10}, {"Code_M", JetType::Byte, 1},   {"Live_W", JetType::Integer, 2},
        {"N_test2", JetType::Text, 1},  {"Notes_Cz", JetType::Memo, 0}, {"Notes_En", JetType::Memo, 0},
    };
    const std::vector<QVariantList> types = {
        {1, QStringLiteral("BZK"), QStringLiteral(" NONE"), QStringLiteral("Co-60"), 5, 15, QVariant(),
         QStringLiteral("Zářič pro průmyslové měřidlo"), QString(2000, QLatin1Char('x'))},
        {2, QStringLiteral("OPEN-1"), QStringLiteral("OPEN"), QStringLiteral("I-125"), QVariant(), QVariant(),
         QStringLiteral("2"), QVariant(), QStringLiteral("")},
    };
    const std::vector<JetColumn> customerColumns = {{"ID", JetType::Long, 4},
                                                    {"S_Customer", JetType::Text, 100}};
    const std::vector<QVariantList> customers = {{1, QStringLiteral("Škoda JS a.s., Plzeň")},
                                                 {2, QVariant()}};
    // One target file takes two sources, the source types and the customers tables.
    MigrationTarget t{target,
                      {InMemory(QStringLiteral("SOURCE_O"), typeColumns, types),
                       InMemory(QStringLiteral("CUSTOMERS"), customerColumns, customers)}};
    const MigrationReport report = Migration::Run({t});
    QVERIFY2(report.committed, qPrintable(report.error));
    QCOMPARE(report.tables.size(), size_t(2));
    QCOMPARE(report.tables[0].written, 2);
    QCOMPARE(report.tables[1].written, 2);
    // The target column ISO_clas has no source column and is listed as missing; every old column
    // has a target, so none is unused.
    QVERIFY(report.tables[0].missing.contains(QStringLiteral("ISO_clas")));
    QVERIFY(report.tables[0].unused.isEmpty());

    Database db;
    QVERIFY(db.Open(target));
    const auto list = SourceTypeStore(db).ListById();
    QVERIFY(list.Ok());
    QCOMPARE(list.value.size(), size_t(2));
    // The leading space of S_typeS is kept.
    QCOMPARE(list.value[0].S_typeS, QStringLiteral(" NONE"));
    // The Byte and Integer values are stored as the texts "5" and "15".
    QCOMPARE(list.value[0].Code_M, QStringLiteral("5"));
    QCOMPARE(list.value[0].Live_W, QStringLiteral("15"));
    QCOMPARE(list.value[0].Notes_Cz, QStringLiteral("Zářič pro průmyslové měřidlo"));
    QCOMPARE(list.value[0].Notes_En.size(), 2000);
    QVERIFY(list.value[0].IsNull(QStringLiteral("N_test2")));
    QCOMPARE(list.value[1].N_test2, QStringLiteral("2"));
    QVERIFY(list.value[1].IsNull(QStringLiteral("Live_W")));
    // An empty Notes_En is stored as empty, not as Null.
    QVERIFY(!list.value[1].IsNull(QStringLiteral("Notes_En")));
    const auto names = CustomerStore(db).ListByName();
    QVERIFY(names.Ok());
    QCOMPARE(names.value.size(), size_t(2));
    QVERIFY(std::any_of(names.value.begin(), names.value.end(), [](const CustomerRecord& c) {
        return c.S_Customer == QStringLiteral("Škoda JS a.s., Plzeň");
    }));
}

void MigrationTest::realJetTable() {
    // nwind's Customers read by the Jet reader, its CompanyName taken as S_Customer: every row and
    // every non-ASCII letter arrives.
    JetDatabase jet;
    QVERIFY(jet.Open(QStringLiteral(TELVAR_TEST_DATA "/jet/nwind.mdb")));
    // The table is found though the name is given in lower case.
    Result<MigrationSource> found = Migration::SourceFromJet(jet, QStringLiteral("customers"));
    QVERIFY2(found, qPrintable(found.error));
    MigrationSource& source = found.value;
    // Renaming the column in the source is enough to map it onto S_Customer.
    for (JetColumn& c : source.columns) {
        if (c.name == QLatin1String("CompanyName"))
            c.name = QStringLiteral("S_Customer");
    }
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("TYPE_of_SOURCE.MDB"));
    // nwind has no SOURCE_O table; the error names the table.
    const Result<MigrationSource> types = Migration::SourceFromJet(jet, QStringLiteral("SOURCE_O"));
    QVERIFY(!types);
    QVERIFY(types.error.contains(QLatin1String("SOURCE_O")));
    MigrationTarget t{target, {source}};
    const MigrationReport report = Migration::Run({t});
    QVERIFY2(report.committed, qPrintable(report.error));
    QCOMPARE(report.tables[0].read, source.rowCount);
    QCOMPARE(report.tables[0].written, source.rowCount);
    // Only ID lacks a source column; the other ten columns of Customers are unused.
    QCOMPARE(report.tables[0].missing, QStringList({"ID"}));
    QCOMPARE(report.tables[0].unused.size(), 10);

    Database db;
    QVERIFY(db.Open(target));
    const auto names = CustomerStore(db).ListByName();
    QVERIFY(names.Ok());
    QCOMPARE(int(names.value.size()), source.rowCount);
    QStringList stored;
    for (const CustomerRecord& c : names.value) {
        stored << c.S_Customer;
        // With no ID column in the source, every customer's ID is Null.
        QVERIFY(c.IsNull(QStringLiteral("ID")));
    }
    // Names with non-ASCII letters arrive unchanged.
    QVERIFY(stored.contains(QStringLiteral("Folk och fä HB")));
    QVERIFY(stored.contains(QStringLiteral("Comércio Mineiro")));
}

void MigrationTest::targetWithRecordsRefused() {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("CERTIFIKATY.MDB"));
    QVERIFY(DatabaseCreation::CreateCertificatesDatabase(target).Ok());
    {
        Database db;
        QVERIFY(db.Open(target));
        CertificateRecord r;
        r.ID = 1;
        r.ID_m = 1;
        r.P_Number = QStringLiteral("000124");
        QVERIFY(CertificateStore(db).Insert(r).Ok());
    }
    const QByteArray before = Sha(target);
    MigrationTarget t{target,
                      {InMemory(QStringLiteral("PROTOCOL"), OldProtocolColumns(),
                                {OldProtocolRow(5, QStringLiteral("000524"), 1, SealedData({"Z-1"}))})}};
    const MigrationReport report = Migration::Run({t});
    QVERIFY(!report.committed);
    // A target that already holds records is refused, with the message that it already contains
    // records, and its bytes stay unchanged.
    QVERIFY2(report.error.contains(QStringLiteral("už obsahuje záznamy")), qPrintable(report.error));
    QCOMPARE(Sha(target), before);
    QVERIFY(QFile::exists(target));
}

void MigrationTest::failureLeavesNothing() {
    QTemporaryDir dir;
    const QString certificates = dir.filePath(QStringLiteral("CERTIFIKATY.MDB"));
    const QString types = dir.filePath(QStringLiteral("TYPE_of_SOURCE.MDB"));
    // This target exists before the run; the certificates target does not.
    QVERIFY(DatabaseCreation::CreateSourceTypesDatabase(types).Ok()); // exists and stays empty
    MigrationSource broken = InMemory(QStringLiteral("CUSTOMERS"),
                                      {{"ID", JetType::Long, 4}, {"S_Customer", JetType::Text, 100}}, {});
    // Hands over two rows, ignoring what the callback returns, and then fails.
    broken.read = [](const std::function<bool(const QVariantList&)>& onRow) {
        onRow({1, "A"});
        onRow({2, "B"});
        return Status::Failure(QStringLiteral("page 12 unreadable"));
    };
    // The failing source comes last, in the second target, after the first target has been filled.
    const std::vector<MigrationTarget> targets = {
        {certificates,
         {InMemory(QStringLiteral("PROTOCOL"), OldProtocolColumns(),
                   {OldProtocolRow(1, QStringLiteral("000124"), 1, SealedData({"A-1"}))})}},
        {types,
         {InMemory(QStringLiteral("SOURCE_O"), {{"ID", JetType::Long, 4}, {"S_type", JetType::Text, 15}},
                   {{7, "T"}}),
          broken}},
    };
    const MigrationReport report = Migration::Run(targets);
    QVERIFY(!report.committed);
    // The source's own error is the run's error.
    QCOMPARE(report.error, QStringLiteral("page 12 unreadable"));
    // A target created by the failed run is removed, with no -wal file left.
    QVERIFY(!QFile::exists(certificates)); // created by the run, removed again
    QVERIFY(!QFile::exists(certificates + QStringLiteral("-wal")));
    Database db;
    QVERIFY(db.Open(types));
    // The target that existed before keeps no rows in either table, including the source that had
    // been read without error.
    QCOMPARE(SourceTypeStore(db).Count().value, 0);
    QCOMPARE(CustomerStore(db).Count().value, 0);
    db.Close();

    // Both targets in one file are refused before anything is written.
    const MigrationReport same = Migration::Run({{types, {}}, {dir.filePath("./TYPE_of_SOURCE.MDB"), {}}});
    QVERIFY(!same.committed);
    QVERIFY(!same.error.isEmpty());
}

void MigrationTest::declaredRowsCompared() {
    // nwind's Customers declares 91 rows; one row slot marked deleted on its first data page leaves
    // 90 to read: the report says so and the run is not complete.
    QTemporaryDir dir;
    const QString damaged = dir.filePath(QStringLiteral("damaged.mdb"));
    QVERIFY(QFile::copy(QStringLiteral(TELVAR_TEST_DATA "/jet/nwind.mdb"), damaged));
    QFile::setPermissions(damaged, QFile::ReadOwner | QFile::WriteOwner);
    {
        QFile f(damaged);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Page 79 of 2048-byte pages, ten bytes into the page plus one.
        const qint64 flagByte = 79 * 2048 + 10 + 1; // high byte of the first row offset
        QVERIFY(f.seek(flagByte));
        char c = 0;
        QVERIFY(f.getChar(&c));
        QVERIFY(f.seek(flagByte));
        // Sets the 0x40 bit and keeps the other bits of the byte.
        QVERIFY(f.putChar(char(c | 0x40)));
    }
    // The intact file and its damaged copy go through the same steps, each into its own target.
    for (const QString& file : {QStringLiteral(TELVAR_TEST_DATA "/jet/nwind.mdb"), damaged}) {
        JetDatabase jet;
        QVERIFY(jet.Open(file));
        Result<MigrationSource> found = Migration::SourceFromJet(jet, QStringLiteral("customers"));
        QVERIFY2(found, qPrintable(found.error));
        for (JetColumn& c : found.value.columns) {
            if (c.name == QLatin1String("CompanyName"))
                c.name = QStringLiteral("S_Customer");
        }
        // Each run writes to a target named after its source file.
        const QString target = dir.filePath(QFileInfo(file).baseName() + QStringLiteral(".db"));
        const MigrationReport report = Migration::Run({{target, {found.value}}});
        QVERIFY2(report.committed, qPrintable(report.error));
        // The declared count is 91 in both files.
        QCOMPARE(report.tables[0].declared, 91);
        const bool intact = file != damaged;
        // The damaged file yields 90 rows; the run is committed, but it is not complete and
        // reports one shortfall.
        QCOMPARE(report.tables[0].read, intact ? 91 : 90);
        QCOMPARE(report.Complete(), intact);
        QCOMPARE(int(report.Shortfalls().size()), intact ? 0 : 1);
    }
}

void MigrationTest::foreignTablesRefused_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no column of the program")
        << "PROTOCOL" << QStringList{"ShipperID", "CompanyName"} << "nemá žádný sloupec";
    QTest::newRow("certificate without its number")
        << "PROTOCOL" << QStringList{"ID", "ID_m", "P_Customer"} << "chybí sloupec P_Number";
    QTest::newRow("source type without its name")
        << "SOURCE_O" << QStringList{"ID", "S_typeS"} << "chybí sloupec S_type";
    QTest::newRow("customer without a name")
        << "CUSTOMERS" << QStringList{"ID"} << "chybí sloupec S_Customer";
}

void MigrationTest::foreignTablesRefused() {
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    QFETCH(QString, reason);
    std::vector<JetColumn> old;
    // Every old column is a text of width 50, and the one row holds "1" in each.
    for (const QString& c : columns)
        old.push_back({c, JetType::Text, 50});
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("NEW.MDB"));
    QVariantList row;
    for (qsizetype i = 0; i < columns.size(); ++i)
        row << QStringLiteral("1");
    // Each case is refused before anything is written: the error gives the reason, and the target
    // is never created.
    const MigrationReport report = Migration::Run({{target, {InMemory(table, old, {row})}}});
    QVERIFY(!report.committed);
    QVERIFY2(report.error.contains(reason), qPrintable(report.error));
    QVERIFY(!QFile::exists(target));
}

QTEST_GUILESS_MAIN(MigrationTest)
#include "tst_migration.moc"
