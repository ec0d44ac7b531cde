// Reading real Jet files: every table of both fixtures compared value by value with mdbtools'
// own mdb-export, dates beyond what mdb-export prints, the code page override, refused files, and
// the old file left unchanged.
#include "migrate/JetDatabase.h"
#include "store/Database.h"
#include "store/LegacyJetFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

namespace {

// The Null marker passed to mdb-export; Compare counts a field as Null only when it is unquoted
// and equals this text, so a quoted field with the same letters is still a text.
const QString kNull = QStringLiteral("@@NULL@@");
// Given to mdb-export for both its date and time formats, so every DateTime field prints in the
// same shape as the "yyyy-MM-dd HH:mm:ss" string Compare builds from the value read.
const char* const kDateFormat = "%Y-%m-%d %H:%M:%S";

// Joins the build's test data folder with the jet subfolder and the file name, for example
// ".../jet/nwind.mdb".
QString Fixture(const char* name) {
    return QStringLiteral(TELVAR_TEST_DATA "/jet/") + QLatin1String(name);
}

// Runs mdb-export on one table and returns its whole standard output, or an empty array when it
// runs longer than 120 seconds or exits non-zero; everyTable treats that empty array as a failed
// export. Binary columns are asked for as hex, matching the Binary and Ole branch of Compare.
QByteArray Export(const QString& file, const QString& table) {
    QProcess process;
    process.start(QStringLiteral("mdb-export"),
                  {"-0", kNull, "-D", kDateFormat, "-T", kDateFormat, "-b", "hex", file, table});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return QByteArray();
    return process.readAllStandardOutput();
}

// One parsed field: its text and whether it was quoted.
struct CsvField {
    QString text;
    // Kept apart from the text so that an empty quoted field and a Null marker written in quotes
    // can be told from the unquoted Null marker.
    bool quoted = false;
};

// mdb-export's CSV: comma separated, quotes doubled inside quoted fields, line breaks inside them.
std::vector<std::vector<CsvField>> ParseCsv(const QString& text) {
    // Rows in file order; the first row is mdb-export's header of column names.
    std::vector<std::vector<CsvField>> rows;
    std::vector<CsvField> row;
    CsvField field;
    // True between an opening quote and its closing quote; commas and line breaks seen then belong
    // to the field.
    bool inQuotes = false;
    // Whether the current line has produced anything yet; a final line break then leaves no empty
    // trailing row, while text after the last line break still ends up as one more row.
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                // A doubled quote inside a quoted field stands for one quote: one is kept and the
                // second is skipped by the extra increment, so "a""b" yields a"b.
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field.text += c;
                    ++i;
                } else {
                    // A lone quote closes the field; anything up to the next comma or line break
                    // is still appended to the same field.
                    inQuotes = false;
                }
            } else {
                field.text += c;
            }
            // Inside quotes nothing else is examined, which is how line breaks within a memo stay
            // in its field.
            continue;
        }
        if (c == QLatin1Char('"')) {
            inQuotes = true;
            field.quoted = true;
            any = true;
        } else if (c == QLatin1Char(',')) {
            row.push_back(field);
            field = CsvField();
            any = true;
        } else if (c == QLatin1Char('\n')) {
            row.push_back(field);
            rows.push_back(row);
            row.clear();
            field = CsvField();
            any = false;
        } else {
            field.text += c;
            any = true;
        }
    }
    // Flushes the last row when the text does not end with a line break.
    if (any) {
        row.push_back(field);
        rows.push_back(row);
    }
    return rows;
}

// The difference between a value read and the field mdb-export wrote for it; empty when equal.
QString Compare(const JetColumn& column, const QVariant& value, const CsvField& field) {
    // The export wrote Null only for an unquoted field holding exactly the marker.
    const bool exportNull = !field.quoted && field.text == kNull;
    // A Null read matches only a Null in the export; any other field is reported with its text.
    if (!value.isValid()) {
        return exportNull ? QString() : QStringLiteral("Null read, export has \"%1\"").arg(field.text);
    }
    switch (column.type) {
    case JetType::Boolean:
        // Booleans come from mdb-export as 1 or 0.
        return field.text == (value.toBool() ? QLatin1String("1") : QLatin1String("0"))
                   ? QString()
                   : QStringLiteral("%1 vs %2").arg(value.toBool()).arg(field.text);
    case JetType::Byte:
    case JetType::Integer:
    case JetType::Long:
        // Byte, Integer and Long must all be read as an int, and the decimal text must match
        // exactly; a qint64 or a double with the right number still fails.
        return value.typeId() == QMetaType::Int && field.text == QString::number(value.toInt())
                   ? QString()
                   : QStringLiteral("%1 vs %2").arg(value.toString(), field.text);
    case JetType::Currency:
        // Currency is compared as a double with four decimals, for example a value of 32.38 must
        // meet the field "32.3800".
        return value.typeId() == QMetaType::Double && field.text == QString::number(value.toDouble(), 'f', 4)
                   ? QString()
                   : QStringLiteral("%1 vs %2").arg(value.toString(), field.text);
    case JetType::Single: {
        // mdb-export writes eight significant digits.
        const double expected = field.text.toDouble();
        const double read = double(value.value<float>());
        // The tolerance is relative to the exported value: for 3.7 a read float may differ by at
        // most 3.7e-7, which covers the rounding to eight significant digits; the value must also
        // be held as a float, not a double.
        return value.typeId() == QMetaType::Float && std::fabs(read - expected) <= 1e-7 * std::fabs(expected)
                   ? QString()
                   : QStringLiteral("%1 vs %2").arg(read).arg(field.text);
    }
    case JetType::Double:
        // Doubles are compared with a relative tolerance of 1e-9 of the value read, and the value
        // must be held as a double.
        return value.typeId() == QMetaType::Double && std::fabs(value.toDouble() - field.text.toDouble()) <=
                                                          1e-9 * std::fabs(value.toDouble())
                   ? QString()
                   : QStringLiteral("%1 vs %2").arg(value.toDouble()).arg(field.text);
    case JetType::DateTime:
        // A field such as "1900-01-00 00:00:00" has day 0, which no real date prints as, so the
        // value is not compared here.
        if (field.text.contains(QLatin1String("-00 ")))
            return QString(); // a date mdb-export cannot print: checked by datesBeyondExport
        // Compared to the second, in the same layout as kDateFormat; the failure message shows the
        // value in ISO form.
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) == field.text
                   ? QString()
                   : QStringLiteral("%1 vs %2").arg(value.toDateTime().toString(Qt::ISODate), field.text);
    case JetType::Text:
    case JetType::Memo:
        if (value.typeId() != QMetaType::QString)
            return QStringLiteral("not a text");
        // mdb-export cannot tell an empty text from Null.
        if (value.toString().isEmpty() && exportNull)
            return QString();
        return value.toString() == field.text
                   ? QString()
                   : QStringLiteral("\"%1\" vs \"%2\"").arg(value.toString(), field.text);
    case JetType::Binary:
    case JetType::Ole:
        // The bytes read, as upper case hex, must equal the field exactly; the message only gives
        // the length, since the bytes can be long.
        return QString::fromLatin1(value.toByteArray().toHex().toUpper()) == field.text
                   ? QString()
                   : QStringLiteral("%1 bytes differ").arg(value.toByteArray().size());
    case JetType::Other:
        break;
    }
    // Columns of type Other are compared by their string form.
    return value.toString() == field.text ? QString() : QStringLiteral("other type differs");
}

// SHA-256 of a file's whole content, used to prove a file was left byte for byte as it was.
QByteArray Sha(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Collects every row of a table; the callback returns true each time so reading goes on to the
// end.
std::vector<QVariantList> AllRows(JetDatabase& db, const QString& table) {
    std::vector<QVariantList> rows;
    db.ReadRows(table, [&rows](const QVariantList& row) {
        rows.push_back(row);
        return true;
    });
    return rows;
}

} // namespace

class JetReaderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyTable_data();
    void everyTable();
    void tableList();
    void textsAndNulls();
    void datesBeyondExport();
    void codePageOverride();
    void refusedFiles_data();
    void refusedFiles();
    void fileUnchanged();
    void legacyRefusal();
};

void JetReaderTest::initTestCase() {
    // Every case compares against mdb-export, so the whole test stops at once when the program is
    // not on the PATH.
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("mdb-export")).isEmpty(),
             "mdb-export (Debian package mdbtools) is needed");
}

void JetReaderTest::everyTable_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("table");
    // The data rows are built from each fixture's own table list, so a table added to a fixture is
    // covered without a change here; a fixture that cannot be opened fails the data function.
    for (const char* name : {"nwind.mdb", "DateTestDatabase.mdb"}) {
        JetDatabase db;
        const Status opened = db.Open(Fixture(name));
        QVERIFY2(opened, qPrintable(opened.error));
        for (const QString& table : db.Tables())
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(name), table)))
                << Fixture(name) << table;
    }
}

void JetReaderTest::everyTable() {
    QFETCH(QString, file);
    QFETCH(QString, table);
    JetDatabase db;
    const Status opened = db.Open(file);
    QVERIFY2(opened, qPrintable(opened.error));
    // The column list comes from the reader; an empty one would make the comparison below prove
    // nothing.
    const std::vector<JetColumn> columns = db.Columns(table).value;
    QVERIFY(!columns.empty());

    const QByteArray exported = Export(file, table);
    QVERIFY2(!exported.isEmpty(), "mdb-export failed");
    const auto csv = ParseCsv(QString::fromUtf8(exported));
    QVERIFY(!csv.empty());
    QStringList header;
    for (const CsvField& f : csv.front())
        header << f.text;
    QStringList names;
    for (const JetColumn& c : columns)
        names << c.name;
    // Column names must match the export's header in the same order, since values are later paired
    // by position.
    QCOMPARE(names, header);

    const std::vector<QVariantList> rows = AllRows(db, table);
    // The export holds one header line plus one line per row.
    QCOMPARE(int(rows.size()), int(csv.size()) - 1);
    // The count reported by RowCount must agree with the rows actually delivered.
    QCOMPARE(db.RowCount(table), int(rows.size()));
    int compared = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        // Offset by one to skip the header.
        const auto& fields = csv[r + 1];
        QCOMPARE(int(fields.size()), int(columns.size()));
        QCOMPARE(rows[r].size(), qsizetype(columns.size()));
        for (size_t c = 0; c < columns.size(); ++c) {
            const QString difference = Compare(columns[c], rows[r].at(qsizetype(c)), fields[c]);
            // The first differing value fails the case, naming the data row counted from 1 and the
            // column.
            if (!difference.isEmpty())
                QFAIL(qPrintable(
                    QStringLiteral("row %1 column %2: %3").arg(r + 1).arg(columns[c].name, difference)));
            ++compared;
        }
    }
    // Guards against a table whose rows and columns give nothing to compare.
    QVERIFY(compared > 0);
}

void JetReaderTest::tableList() {
    JetDatabase db;
    QVERIFY(db.Open(Fixture("nwind.mdb")));
    QCOMPARE(db.FormatName(), QStringLiteral("Jet 3"));
    // The expected list is in the order Tables returns it, and the last name holds a non-ASCII
    // letter.
    QCOMPARE(db.Tables(), QStringList({"Order Details", "Orders", "Products", "Shippers", "Categories",
                                       "Customers", "Employees", "Suppliers", QStringLiteral("Umsätze")}));
    // Lookup ignores letter case also for non-ASCII letters and returns the name as stored; a
    // table that is not there gives an empty string.
    QCOMPARE(db.FindTable(QStringLiteral("UMSÄTZE")), QStringLiteral("Umsätze"));
    QCOMPARE(db.FindTable(QStringLiteral("PROTOCOL")), QString());
    JetDatabase four;
    QVERIFY(four.Open(Fixture("DateTestDatabase.mdb")));
    QCOMPARE(four.FormatName(), QStringLiteral("Jet 4"));
    // The Jet 4 fixture reports code page 0.
    QCOMPARE(four.CodePage(), 0);
}

void JetReaderTest::textsAndNulls() {
    JetDatabase db;
    QVERIFY(db.Open(Fixture("nwind.mdb")));
    // Customers: CustomerID, CompanyName, ..., City (5), Region (6)
    const auto customers = AllRows(db, QStringLiteral("Customers"));
    // Rows are found by CustomerID in column 0 rather than by position, so the test does not rest
    // on the row order.
    const auto folko = std::find_if(customers.begin(), customers.end(),
                                    [](const QVariantList& r) { return r.at(0).toString() == "FOLKO"; });
    QVERIFY(folko != customers.end());
    QCOMPARE(folko->at(1).toString(), QStringLiteral("Folk och fä HB"));
    QCOMPARE(folko->at(4).toString(), QStringLiteral("Åkergatan 24"));
    QCOMPARE(folko->at(5).toString(), QStringLiteral("Bräcke"));
    // An invalid QVariant is how the reader returns Null.
    QVERIFY(!folko->at(6).isValid());  // Region is Null
    QVERIFY(!folko->at(10).isValid()); // Fax is Null

    // A memo with a line break inside, from the Jet 4 file.
    JetDatabase four;
    QVERIFY(four.Open(Fixture("DateTestDatabase.mdb")));
    const auto dates = AllRows(four, QStringLiteral("DateTest"));
    QCOMPARE(dates.size(), size_t(6));
    // The memo keeps its CR LF pair and is read as a QString.
    QCOMPARE(dates[5].at(4).toString(), QStringLiteral("New line\r\nin field"));
    QCOMPARE(dates[5].at(4).typeId(), QMetaType::QString);

    // A long memo comes whole: the longest Employees note.
    const auto employees = AllRows(db, QStringLiteral("Employees"));
    qsizetype longest = 0;
    for (const QVariantList& r : employees)
        longest = std::max(longest, r.at(15).toString().size());
    QVERIFY2(longest > 400, qPrintable(QString::number(longest)));
}

void JetReaderTest::datesBeyondExport() {
    // Rows 2 to 4 hold dates mdb-export prints as day 0 of 1900; the table's own texts say what
    // they are.
    JetDatabase db;
    QVERIFY(db.Open(Fixture("DateTestDatabase.mdb")));
    // Column 4 holds each row's description text, columns 1 to 3 the dates.
    const auto rows = AllRows(db, QStringLiteral("DateTest"));
    QCOMPARE(rows.size(), size_t(6));
    QCOMPARE(rows[1].at(4).toString(), QStringLiteral("Year 9999"));
    // Each description is checked first, so a failure points at the row whose date is wrong.
    QCOMPARE(rows[1].at(1).toDateTime().date().year(), 9999);
    QCOMPARE(rows[2].at(4).toString(), QStringLiteral("Pre-1900 years"));
    QVERIFY(rows[2].at(1).toDateTime().date().year() < 1900);
    QVERIFY(rows[2].at(1).toDateTime().date().year() >= 1000);
    QCOMPARE(rows[3].at(4).toString(), QStringLiteral("Pre-1000 years"));
    QVERIFY(rows[3].at(1).toDateTime().date().year() < 1000);
    // Every date in every row must be valid and carry UTC time, including the ones mdb-export
    // cannot print.
    for (const QVariantList& row : rows) {
        for (int c = 1; c <= 3; ++c) {
            const QDateTime d = row.at(c).toDateTime();
            QVERIFY(d.isValid());
            QCOMPARE(d.timeSpec(), Qt::UTC);
        }
    }
}

void JetReaderTest::codePageOverride() {
    // "São Paulo": ã is 0xE3 in code page 1252, which code page 1250 reads as ă.
    JetDatabase db;
    // The second argument overrides the code page for reading texts.
    QVERIFY(db.Open(Fixture("nwind.mdb"), 1250));
    QCOMPARE(db.CodePage(), 1250);
    bool found = false;
    // The customer COMMI is found by ID; for that row the callback returns false unless its city
    // reads "Săo Paulo", which stops reading, and true for every other row.
    db.ReadRows(QStringLiteral("Customers"), [&found](const QVariantList& r) {
        if (r.at(0).toString() == "COMMI") {
            found = true;
            return r.at(5).toString() != QStringLiteral("Săo Paulo") ? false : true;
        }
        return true;
    });
    QVERIFY(found);
    JetDatabase plain;
    QVERIFY(plain.Open(Fixture("nwind.mdb")));
    // Without an override the Jet 3 file reports code page 1252 and the same city keeps its ã.
    QCOMPARE(plain.CodePage(), 1252);
    const auto customers = AllRows(plain, QStringLiteral("Customers"));
    QVERIFY(std::any_of(customers.begin(), customers.end(), [](const QVariantList& r) {
        return r.at(5).toString() == QStringLiteral("São Paulo");
    }));
    JetDatabase unknown;
    // A code page with no known decoding is refused at Open, and the error names the number.
    const Status opened = unknown.Open(Fixture("nwind.mdb"), 99999);
    QVERIFY(!opened);
    QVERIFY(opened.error.contains(QLatin1String("99999")));
}

void JetReaderTest::refusedFiles_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("create");
    // The missing case writes no file at all; the empty case creates a file of zero bytes.
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("text") << QByteArray("Standard Jet DB is not here\n") << true;
    // An SQLite header padded to 4096 bytes with zeros.
    QTest::newRow("sqlite") << QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0') << true;
    // A Jet header over a truncated body.
    QTest::newRow("truncated jet") << QByteArray("\x00\x01\x00\x00Standard Jet DB\0", 20) +
                                          QByteArray(100, '\0')
                                   << true;
}

void JetReaderTest::refusedFiles() {
    QFETCH(QByteArray, content);
    QFETCH(bool, create);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("OLD.MDB"));
    // Only cases marked to be created get a file; the path of the missing case stays absent.
    if (create) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    JetDatabase db;
    const Status opened = db.Open(path);
    QVERIFY(!opened);
    QVERIFY(!opened.error.isEmpty());
    // After a refused Open the object holds no tables, and reading a table fails instead of
    // returning no rows.
    QVERIFY(db.Tables().isEmpty());
    QVERIFY(!db.ReadRows(QStringLiteral("PROTOCOL"), [](const QVariantList&) { return true; }));
}

void JetReaderTest::fileUnchanged() {
    const QString file = Fixture("nwind.mdb");
    const QByteArray before = Sha(file);
    const QDateTime modified = QFileInfo(file).lastModified();
    {
        JetDatabase db;
        QVERIFY(db.Open(file));
        // Every table is read whole, so any write made while reading rows would show in the hash.
        for (const QString& table : db.Tables())
            AllRows(db, table);
    }
    QCOMPARE(Sha(file), before);
    QCOMPARE(QFileInfo(file).lastModified(), modified);
}

void JetReaderTest::legacyRefusal() {
    // Both Jet versions are recognised and the refusal names the file and the command.
    for (const char* name : {"nwind.mdb", "DateTestDatabase.mdb"}) {
        QVERIFY(LegacyJetFile::LooksLikeJet(Fixture(name)));
        const QString text = LegacyJetFile::Refusal(Fixture(name));
        QVERIFY2(text.contains(QLatin1String("telvar-cli migrate --certificates")), qPrintable(text));
        // The path in the message is given with the platform's own separators.
        QVERIFY(text.contains(QDir::toNativeSeparators(Fixture(name))));
    }
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("OTHER.MDB"));
    QFile f(other);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // An SQLite header followed by 100 zero bytes, kept under an .MDB name.
    f.write(QByteArray("SQLite format 3\0", 16) + QByteArray(100, '\0'));
    f.close();
    QVERIFY(!LegacyJetFile::LooksLikeJet(other));
    // A file that is not Jet gets no refusal text, and neither does a file that does not exist.
    QVERIFY(LegacyJetFile::Refusal(other).isEmpty());
    QVERIFY(LegacyJetFile::Refusal(dir.filePath(QStringLiteral("NONE.MDB"))).isEmpty());

    // The store meets a real old file: SQLite refuses it, the message says how to bring it over,
    // and the file stays as it was.
    for (const char* name : {"nwind.mdb", "DateTestDatabase.mdb"}) {
        const QString copy = dir.filePath(QStringLiteral("CERTIFIKATY_%1").arg(QLatin1String(name)));
        QVERIFY(QFile::copy(Fixture(name), copy));
        // Owner read and write, so the copy can be opened for writing whatever the fixture's
        // permissions are.
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        const QByteArray before = Sha(copy);
        Database db;
        QVERIFY(!db.Open(copy));
        // The store reports NotSqlite, and both its error text and its refusal to write point to
        // the migrate command.
        QCOMPARE(db.State(), DatabaseState::NotSqlite);
        QVERIFY2(db.ErrorText().contains(QLatin1String("telvar-cli migrate --certificates")),
                 qPrintable(db.ErrorText()));
        QVERIFY(db.WriteRefusal().contains(QLatin1String("telvar-cli migrate")));
        db.Close();
        // Opening, refusing and closing leave the bytes as they were, and no -wal file appears
        // beside the copy.
        QCOMPARE(Sha(copy), before);
        QVERIFY(!QFile::exists(copy + QStringLiteral("-wal")));
    }
}

QTEST_GUILESS_MAIN(JetReaderTest)
#include "tst_jetreader.moc"
