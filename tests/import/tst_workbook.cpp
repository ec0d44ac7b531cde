/*
 * Qt Test suite that opens fixture workbooks in .xlsx, .xls and .ods form through OpenWorkbook and
 * checks sheet names, cell types and display texts, and how open errors are classified. It also
 * tests the standalone helpers that format numbers and serial dates and that recognise date format
 * codes. The cell tests are data-driven: cells_data crosses every basic file with the shared
 * kCommonCells table, then adds the writer-specific rows of kExtraCells. Each row opens its file
 * anew, loads the sheet, turns an A1-style reference into row and column with Position, and
 * compares text and type. The last test feeds byte-mutated copies of the fixtures to the reader.
 */
#include "import/Workbook.h"
#include "import/WorkbookCellText.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

// These declarations let QTest::addColumn and QFETCH carry the two enum types as data columns.
Q_DECLARE_METATYPE(WorkbookCellType)
Q_DECLARE_METATYPE(WorkbookError)

namespace {

QString Fixture(const QString& name) {
    // TELVAR_TEST_DATA must expand to a string literal, because it is joined to the following
    // literal by adjacent-literal concatenation.
    return QStringLiteral(TELVAR_TEST_DATA "/workbooks/") + name;
}

// "B3" -> row 3, column 2
void Position(const QString& reference, int& row, int& column) {
    column = 0;
    // Letters are read as base 26 with A counted as 1, so "AB" gives 1*26+2 = 28 and "IV" gives
    // 9*26+22 = 256. Only uppercase ASCII letters work, since each is offset from 'A'.
    int i = 0;
    for (; i < reference.size() && reference.at(i).isLetter(); ++i)
        column = column * 26 + reference.at(i).unicode() - 'A' + 1;
    // Whatever follows the letters is the row, so "Z1048576" gives row 1048576. toInt yields 0
    // when nothing numeric is left, as for a bare "B".
    row = reference.mid(i).toInt();
}

struct ExpectedCell {
    // Sheets are numbered from 1, which matches SheetName(2) returning the second name and sheet 0
    // reading as empty.
    int sheet;
    const char* reference;
    WorkbookCellType type;
    // Expected display text in UTF-8, formatted Czech-style with a decimal comma and dd.MM.yyyy
    // dates.
    const char* text;
};

using T = WorkbookCellType;

// The cells every basic workbook holds, whichever program wrote it.
const ExpectedCell kCommonCells[] = {
    {1, "A1", T::Text, "Typ zářiče"},
    {1, "B2", T::Text, "ČŘŽ-Co60 ±10 %"},
    {1, "E2", T::Text, "370 kBq"},
    {1, "I2", T::Text, "OBJ-2024/15"},
    {1, "A2", T::Empty, ""},
    {1, "B3", T::Number, "1,5"},
    {1, "C3", T::Number, "370"},
    {1, "D3", T::Number, "0,1"},
    {1, "E3", T::Number, "1E-07"},
    {1, "F3", T::Number, "-2,25"},
    {1, "G3", T::Number, "123456789012345"},
    {1, "H3", T::Number, "0,333333333333333"},
    {1, "I3", T::Number, "1E+20"},
    {1, "B4", T::Date, "01.02.2024"},
    {1, "C4", T::Date, "01.02.2024 12:30:00"},
    {1, "D4", T::Date, "31.12.2023"},
    {1, "E4", T::Number, "0,25"},
    {1, "B5", T::Text, "SN-001"},
    {1, "B6", T::Empty, ""},
    {1, "B7", T::Text, "SN-003"},
    {1, "D5", T::Text, "Mn-54;01.02.2024;"},
    {1, "E5", T::Text, "  mezera  "},
    {1, "F5", T::Text, "řádek 1\nřádek 2"},
    {1, "K20", T::Text, "daleko"},
    {1, "Z1000", T::Empty, ""},
    {2, "A1", T::Text, "druhý list"},
    {2, "B2", T::Number, "42"},
    {3, "A1", T::Empty, ""},
};

// Cached formula values, booleans and errors, where the writer stores them.
struct FileCells {
    const char* file;
    // Rows checked only for this file, on top of kCommonCells when the file is also in
    // kBasicFiles.
    std::vector<ExpectedCell> cells;
};
// Formula results, booleans and errors differ between writers, so each file lists only the cells
// its writer actually stores.
const FileCells kExtraCells[] = {
    // openpyxl stores formulas without a calculated value
    {"basic.xlsx",
     {{1, "B8", T::Empty, ""},
      {1, "C5", T::Boolean, "Pravda"},
      {1, "D7", T::Boolean, "Nepravda"},
      {1, "G5", T::Error, "#DIV/0!"}}},
    {"basic-inline.xlsx",
     {{1, "B8", T::Number, "740"},
      {1, "C8", T::Text, "AB"},
      {1, "C5", T::Boolean, "Pravda"},
      {1, "D7", T::Boolean, "Nepravda"},
      {1, "G5", T::Error, "#DIV/0!"}}},
    {"basic.ods", {{1, "B8", T::Number, "740"}, {1, "C8", T::Text, "AB"}, {1, "G5", T::Error, "#DIV/0!"}}},
    {"basic-lo.xlsx",
     {{1, "B8", T::Number, "740"}, {1, "C8", T::Text, "AB"}, {1, "G5", T::Error, "#DIV/0!"}}},
    {"basic.xls",
     {{1, "C5", T::Boolean, "Pravda"}, {1, "D7", T::Boolean, "Nepravda"}, {1, "G5", T::Error, "#DIV/0!"}}},
    {"date1904.xlsx", {{1, "A1", T::Date, "01.02.2024"}}},
    {"date1904.xls", {{1, "A1", T::Date, "01.02.2024"}}},
    // a production sheet of 200 sources
    {"sources200.xlsx",
     {{1, "B206", T::Text, "SN-0200"}, {1, "C206", T::Number, "399,75"}, {1, "B207", T::Empty, ""}}},
    {"sources200.xls",
     {{1, "B206", T::Text, "SN-0200"}, {1, "C206", T::Number, "399,75"}, {1, "B207", T::Empty, ""}}},
    {"sources200.ods",
     {{1, "B206", T::Text, "SN-0200"},
      {1, "C206", T::Number, "399,75"},
      {1, "D7", T::Text, "kBq;M-17;01.02.2024;"}}},
    // LibreOffice's .xls keeps no text result of a formula
    {"basic-lo.xls", {{1, "B8", T::Number, "740"}, {1, "G5", T::Error, "#DIV/0!"}}},
};

// Each of these files must hold every cell of kCommonCells and the same three sheets, in the same
// order.
const QStringList kBasicFiles = {QStringLiteral("basic.xlsx"),    QStringLiteral("basic-inline.xlsx"),
                                 QStringLiteral("basic.xls"),     QStringLiteral("basic.ods"),
                                 QStringLiteral("basic-lo.xlsx"), QStringLiteral("basic-lo.xls"),
                                 QStringLiteral("stored.xlsx"),   QStringLiteral("stored.ods")};

} // namespace

// Reading workbooks written by openpyxl, XlsxWriter, xlwt and LibreOffice.
class TestWorkbook : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Produces 8 × 28 = 224 common rows plus 31 extra rows, named like "basic.xlsx 1!B3" so that a
    // failure points at the file, sheet and cell.
    void cells_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("sheet");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<WorkbookCellType>("type");
        QTest::addColumn<QString>("text");
        // References are plain ASCII and read as Latin-1, while texts hold Czech letters and must
        // be decoded as UTF-8 to compare equal.
        auto add = [](const QString& file, const ExpectedCell& cell) {
            QTest::addRow("%s %d!%s", qPrintable(file), cell.sheet, cell.reference)
                << file << cell.sheet << QString::fromLatin1(cell.reference) << cell.type
                << QString::fromUtf8(cell.text);
        };
        for (const QString& file : kBasicFiles)
            for (const ExpectedCell& cell : kCommonCells)
                add(file, cell);
        for (const FileCells& extra : kExtraCells)
            for (const ExpectedCell& cell : extra.cells)
                add(QString::fromLatin1(extra.file), cell);
    }

    // Every row opens its own workbook, so no row depends on sheets loaded by an earlier row.
    void cells() {
        QFETCH(QString, file);
        QFETCH(int, sheet);
        QFETCH(QString, reference);
        QFETCH(WorkbookCellType, type);
        QFETCH(QString, text);
        WorkbookOpenResult opened = OpenWorkbook(Fixture(file));
        QVERIFY2(opened.Ok(), qPrintable(opened.errorText));
        // LoadSheet returns an empty string on success and a message otherwise;
        // sheetNamesInWorkbookOrder relies on that message for sheet 4.
        QCOMPARE(opened.workbook->LoadSheet(sheet), QString());
        int row = 0;
        int column = 0;
        Position(reference, row, column);
        // Cell takes the 1-based sheet number and the row and column produced by Position.
        const WorkbookCell cell = opened.workbook->Cell(sheet, row, column);
        QCOMPARE(cell.text, text);
        QCOMPARE(cell.type, type);
    }

    // The names must come back in the order the sheets appear in the workbook, including the empty
    // third sheet.
    void sheetNamesInWorkbookOrder() {
        const QStringList expected = {QStringLiteral("Výroba"), QStringLiteral("Data 2024"),
                                      QStringLiteral("Prázdný list")};
        for (const QString& file : kBasicFiles) {
            WorkbookOpenResult opened = OpenWorkbook(Fixture(file));
            QVERIFY2(opened.Ok(), qPrintable(opened.errorText));
            QCOMPARE(opened.workbook->SheetNames(), expected);
            QCOMPARE(opened.workbook->SheetCount(), 3);
            QCOMPARE(opened.workbook->SheetName(2), expected.at(1));
            // An index past the last sheet yields an empty name rather than an error.
            QCOMPARE(opened.workbook->SheetName(4), QString());
            QVERIFY(!opened.workbook->LoadSheet(4).isEmpty());
            // Sheet 0 is out of range and must still give an empty cell.
            QVERIFY(opened.workbook->Cell(0, 1, 1).IsEmpty());
        }
    }

    // Cells of rows and cells without a reference follow each other.
    void cellsWithoutReference() {
        WorkbookOpenResult opened = OpenWorkbook(Fixture(QStringLiteral("noref.xlsx")));
        QVERIFY2(opened.Ok(), qPrintable(opened.errorText));
        Workbook& book = *opened.workbook;
        QCOMPARE(book.CellText(1, 1, 1), QStringLiteral("a"));
        QCOMPARE(book.CellText(1, 1, 3), QStringLiteral("c"));
        // Row 2 is numbered, yet its value "2" lands in column 2.
        QCOMPARE(book.CellText(1, 2, 2), QStringLiteral("2"));
        QCOMPARE(book.CellText(1, 3, 1), QStringLiteral("x"));
        // openpyxl leaves out the empty cell, so "z" moves up to its place
        QCOMPARE(book.CellText(1, 3, 2), QStringLiteral("z"));
        // The fixture has three rows, so row 4 reads as empty.
        QVERIFY(book.Cell(1, 4, 1).IsEmpty());
    }

    // A sheet whose used range runs to the last row is read sparsely (its timing is in the bench).
    void hugeClaimedRange_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("last");
        // 1048576 rows is the largest row an .xlsx or .ods sheet can have.
        QTest::newRow("xlsx") << QStringLiteral("huge.xlsx") << QStringLiteral("Z1048576");
        QTest::newRow("ods") << QStringLiteral("huge.ods") << QStringLiteral("Z1048576");
        // 256 columns (IV) by 65536 rows is the largest .xls sheet.
        QTest::newRow("xls") << QStringLiteral("huge.xls") << QStringLiteral("IV65536");
    }
    void hugeClaimedRange() {
        QFETCH(QString, file);
        QFETCH(QString, last);
        WorkbookOpenResult opened = OpenWorkbook(Fixture(file));
        QVERIFY2(opened.Ok(), qPrintable(opened.errorText));
        int row = 0;
        int column = 0;
        Position(last, row, column);
        QCOMPARE(opened.workbook->CellText(1, 1, 1), QStringLiteral("začátek"));
        QCOMPARE(opened.workbook->CellText(1, row, column), QStringLiteral("konec"));
        // The neighbours of the last cell and a row in the middle must be empty, so the reader
        // cannot simply fill the whole claimed range.
        QVERIFY(opened.workbook->Cell(1, row - 1, column).IsEmpty());
        QVERIFY(opened.workbook->Cell(1, row, column - 1).IsEmpty());
        QVERIFY(opened.workbook->Cell(1, 500000, 3).IsEmpty());
    }

    void openErrors_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<WorkbookError>("error");
        // A missing file is Missing, whereas a folder, renamed text or a script is NotWorkbook.
        QTest::newRow("missing") << Fixture(QStringLiteral("chybí.xlsx")) << WorkbookError::Missing;
        QTest::newRow("folder") << QStringLiteral(TELVAR_TEST_DATA "/workbooks")
                                << WorkbookError::NotWorkbook;
        QTest::newRow("text renamed .xls")
            << Fixture(QStringLiteral("text.xls")) << WorkbookError::NotWorkbook;
        // Cut-off files of a known format count as Damaged, not as NotWorkbook.
        QTest::newRow("truncated xlsx")
            << Fixture(QStringLiteral("truncated.xlsx")) << WorkbookError::Damaged;
        QTest::newRow("truncated xls") << Fixture(QStringLiteral("truncated.xls")) << WorkbookError::Damaged;
        QTest::newRow("password xls") << Fixture(QStringLiteral("encrypted.xls")) << WorkbookError::Encrypted;
        QTest::newRow("password ods") << Fixture(QStringLiteral("encrypted.ods")) << WorkbookError::Encrypted;
        QTest::newRow("script") << Fixture(QStringLiteral("make_fixtures.py")) << WorkbookError::NotWorkbook;
    }
    void openErrors() {
        QFETCH(QString, path);
        QFETCH(WorkbookError, error);
        const WorkbookOpenResult opened = OpenWorkbook(path);
        QVERIFY(!opened.Ok());
        QCOMPARE(opened.error, error);
        // The message must name the file; for the folder row, fileName() gives "workbooks".
        QVERIFY2(opened.errorText.contains(QFileInfo(path).fileName()), qPrintable(opened.errorText));
    }

    // A zero-byte file with a workbook extension counts as NotWorkbook, not Damaged. QTemporaryDir
    // removes it when the test ends.
    void emptyFileIsNoWorkbook() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("prázdný.xlsx"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const WorkbookOpenResult opened = OpenWorkbook(path);
        QCOMPARE(opened.error, WorkbookError::NotWorkbook);
        QVERIFY(opened.errorText.contains(QStringLiteral("prázdný.xlsx")));
    }

    // Numbers are shown with a decimal comma and at most 15 significant digits. 16 digits switch
    // to E notation rounded to 15 digits, -0 prints as 0, and 0.1 + 0.2 (0.30000000000000004)
    // collapses to "0,3".
    void numberTexts_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("1.5") << 1.5 << "1,5";
        QTest::newRow("370") << 370.0 << "370";
        QTest::newRow("0.1") << 0.1 << "0,1";
        QTest::newRow("-0") << -0.0 << "0";
        QTest::newRow("0.0001") << 0.0001 << "0,0001";
        // 0.0001 stays plain while 1e-5 switches to E notation with a signed two-digit exponent.
        QTest::newRow("1e-5") << 1e-5 << "1E-05";
        QTest::newRow("15 digits") << 123456789012345.0 << "123456789012345";
        QTest::newRow("16 digits") << 1234567890123456.0 << "1,23456789012346E+15";
        QTest::newRow("float noise") << 0.1 + 0.2 << "0,3";
        QTest::newRow("negative") << -370.25 << "-370,25";
    }
    void numberTexts() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(WorkbookNumberText(value), text);
    }

    // Serial days count from 1 = 01.01.1900, and the fraction of a serial is the time of day.
    void serialDates_data() {
        QTest::addColumn<double>("serial");
        QTest::addColumn<bool>("date1904");
        QTest::addColumn<QString>("text");
        QTest::newRow("1.1.1900") << 1.0 << false << "01.01.1900";
        QTest::newRow("28.2.1900") << 59.0 << false << "28.02.1900";
        // Serial 60 stands for the non-existent 29.02.1900 of the 1900 system, so serial 61 is
        // 01.03.1900.
        QTest::newRow("leap year quirk") << 60.0 << false << "29.02.1900";
        QTest::newRow("1.3.1900") << 61.0 << false << "01.03.1900";
        QTest::newRow("2024") << 45323.0 << false << "01.02.2024";
        QTest::newRow("with time") << 45323.75 << false << "01.02.2024 18:00:00";
        // A time within rounding of midnight rolls over to the next date, and the 00:00:00 time is
        // then left out.
        QTest::newRow("rounds to next day") << 45323.999999999 << false << "02.02.2024";
        QTest::newRow("time only") << 0.5 << false << "12:00:00";
        QTest::newRow("1904 system") << 0.0 << true << "01.01.1904";
        // In the 1904 system serial 0 is 01.01.1904, and 45323 - 43861 = 1462 days separate the
        // two systems.
        QTest::newRow("1904 2024") << 43861.0 << true << "01.02.2024";
        // Serials outside the representable date range keep their number text.
        QTest::newRow("negative stays number") << -1.0 << false << "-1";
        QTest::newRow("beyond 9999 stays number") << 3000000.0 << false << "3000000";
    }
    void serialDates() {
        QFETCH(double, serial);
        QFETCH(bool, date1904);
        QFETCH(QString, text);
        QCOMPARE(WorkbookSerialDateCell(serial, date1904).text, text);
    }

    // Built-in ids 14 and 22 are date formats and id 2 is not. Custom codes are judged by their
    // text.
    void dateFormats_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("isDate");
        QTest::newRow("built-in 14") << 14 << "" << true;
        QTest::newRow("built-in 22") << 22 << "" << true;
        QTest::newRow("built-in 2") << 2 << "" << false;
        // Escaped characters and [h] elapsed time still count as date parts.
        QTest::newRow("escaped dots") << 165 << R"(dd\.mm\.yyyy)" << true;
        QTest::newRow("elapsed hours") << 166 << "[h]:mm" << true;
        QTest::newRow("general") << 167 << "General" << false;
        QTest::newRow("colour and decimals") << 168 << "[Red]0.00" << false;
        // Letters inside quotes, a colour tag or the E of scientific notation do not make a format
        // a date.
        QTest::newRow("quoted letters") << 169 << R"(0.0 "dny")" << false;
        QTest::newRow("locale tag") << 170 << "[$-405]d/m/yyyy" << true;
        QTest::newRow("scientific") << 171 << "0.00E+00" << false;
        // Only the first section of a format counts, so "dd" after the semicolon is ignored.
        QTest::newRow("second section only") << 172 << "0;[Red]dd" << false;
    }
    void dateFormats() {
        QFETCH(int, id);
        QFETCH(QString, code);
        QFETCH(bool, isDate);
        QCOMPARE(IsWorkbookDateFormat(id, code), isDate);
    }

    // Damaged copies of every kind of workbook open or fail with a message, never crash.
    void mutatedFilesNeverCrash() {
        QTemporaryDir dir;
        QRandomGenerator random(20240201);
        const QStringList files = {QStringLiteral("stored.xlsx"), QStringLiteral("stored.ods"),
                                   QStringLiteral("basic.xls"), QStringLiteral("basic-lo.xls"),
                                   QStringLiteral("basic.xlsx")};
        int opened = 0;
        int refused = 0;
        for (const QString& name : files) {
            QFile source(Fixture(name));
            QVERIFY(source.open(QIODevice::ReadOnly));
            const QByteArray original = source.readAll();
            for (int round = 0; round < 150; ++round) {
                QByteArray data = original;
                // Each copy gets 1 to 8 random byte replacements.
                const int flips = 1 + int(random.bounded(8));
                for (int i = 0; i < flips; ++i) {
                    const int at = int(random.bounded(data.size()));
                    data[at] = char(random.bounded(256));
                }
                // Rounds 9, 19, 29 and so on also truncate the copy to a random shorter length.
                if (round % 10 == 9)
                    data.truncate(int(random.bounded(data.size())));
                // The copy keeps the source extension from its first dot, so "basic-lo.xls" in
                // round 9 becomes "m9.xls".
                const QString path =
                    dir.filePath(QStringLiteral("m%1").arg(round) + name.mid(name.indexOf('.')));
                QFile target(path);
                QVERIFY(target.open(QIODevice::WriteOnly));
                target.write(data);
                target.close();
                WorkbookOpenResult result = OpenWorkbook(path);
                // A refused copy passes as long as it carries a message.
                if (!result.Ok()) {
                    QVERIFY(!result.errorText.isEmpty());
                    ++refused;
                    continue;
                }
                ++opened;
                // An opened copy is read over 25 rows by 12 columns on every sheet it reports, so
                // damaged cell data is actually reached.
                for (int sheet = 1; sheet <= result.workbook->SheetCount(); ++sheet)
                    for (int row = 1; row <= 25; ++row)
                        for (int column = 1; column <= 12; ++column)
                            result.workbook->Cell(sheet, row, column);
            }
        }
        // The test asserts nothing about the split between opened and refused copies; it only logs
        // it.
        qInfo("mutated workbooks: %d opened, %d refused", opened, refused);
    }
};

// Runs the suite under a QCoreApplication without a GUI. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestWorkbook)
#include "tst_workbook.moc"
