/*
 * Data-driven Qt tests of the production and customer workbook imports, each run against the xlsx,
 * xls and ods versions of the same-named workbooks. A test queues its sheet choices in a
 * ScriptedPrompt in the order the imports will ask for them, starts from the Edited() certificate,
 * imports, and then checks the certificate, the ImportResult and the prompts that were shown.
 * AddCaseRows, ImportRow and CheckFilled turn the kProductionCases and kCustomerCases tables into
 * test rows and check what both imports fill alike. init() resets the remembered sheet before
 * every row, so no row depends on the one before it.
 */
#include "certificate/ScriptedPrompt.h"
#include "import/CustomerImport.h"
#include "import/ProductionImport.h"
#include "store/CertificateStore.h"
#include "store/Database.h"
#include "store/DatabaseCreation.h"
#include "store/SerialIndex.h"
#include "store/TagSegments.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

// Registers ImportStep as a Qt meta-type, so QVariant can hold it.
Q_DECLARE_METATYPE(ImportStep)

namespace {

QString Fixture(const QString& name) {
    // The directory comes from the compile-time TELVAR_TEST_DATA macro; `name` carries its own
    // extension, as in "production.xls".
    return QStringLiteral(TELVAR_TEST_DATA "/imports/") + name;
}

// Each data function adds one row per entry here, so every case runs three times, once against
// each format of a workbook with the same stem.
const char* const kFormats[] = {"xlsx", "xls", "ods"};

// A certificate being edited before the import: fields the import must keep or overwrite.
Certificate Edited() {
    // The starting values double as markers: production rows expect customer "Zákazník s.r.o." and
    // tolerance "3" to survive, while the customer rows expect them overwritten.
    Certificate c;
    c.number = QStringLiteral("0123");
    c.numberYear = QStringLiteral("24");
    c.customer = QStringLiteral("Zákazník s.r.o.");
    c.nuclide = QStringLiteral("Cs-137");
    c.order = QStringLiteral("staré");
    c.activity = QStringLiteral("9");
    c.activityUnit = 7;
    c.tolerance = QStringLiteral("3");
    // The two segments hold "staré", so a customer step that fails shows through. In "failing
    // cells are skipped", X_DNO and X_DAT2 still read "|X_DNO|staré" and "|X_DAT2|staré"
    // afterwards.
    c.tagSegments[size_t(CustomerTag::XDno)] = QStringLiteral("|X_DNO|staré");
    c.tagSegments[size_t(CustomerTag::XDat2)] = QStringLiteral("|X_DAT2|staré");
    return c;
}

// Every member of the value, so "left exactly as it was" is checked in full.
bool Same(const Certificate& a, const Certificate& b) {
    // Compares member by member, because the stop and unreadable tests rely on it to prove that
    // nothing changed. A member added to Certificate but not listed here would escape those
    // checks.
    return a.recordNumber == b.recordNumber && a.creationDate == b.creationDate &&
           a.yearDisplay == b.yearDisplay && a.number == b.number && a.numberYear == b.numberYear &&
           a.order == b.order && a.customer == b.customer && a.sourceType == b.sourceType &&
           a.kind == b.kind && a.kindSelected == b.kindSelected && a.sealedPanelShown == b.sealedPanelShown &&
           a.isoClass == b.isoClass && a.nuclide == b.nuclide && a.activity == b.activity &&
           a.activityUnit == b.activityUnit && a.tolerance == b.tolerance && a.note == b.note &&
           a.issueDate == b.issueDate && a.signatory == b.signatory && a.sealedCount == b.sealedCount &&
           a.twoRow == b.twoRow && a.workingLife == b.workingLife && a.chemicalForm == b.chemicalForm &&
           a.physicalForm == b.physicalForm && a.dimension == b.dimension &&
           a.sealingTechnique == b.sealingTechnique && a.unsealedCount == b.unsealedCount &&
           a.unsealedFields == b.unsealedFields && a.unsealedUnits == b.unsealedUnits && a.grid == b.grid &&
           a.resultUnit == b.resultUnit && a.resultFormat == b.resultFormat &&
           a.tagSegments == b.tagSegments && a.derivedFields == b.derivedFields;
}

// One expected grid cell. `row` counts from 1 for the first source's line, `column` is zero-based,
// and an empty `text` requires the cell to be empty, which is how the tables check that nothing
// was written past the last source.
struct GridCell {
    int row;
    int column;
    const char* text;
};

// One sheet of a production workbook. `sheet` is 1-based, `activity` is the number as stored,
// including its trailing blank (e.g. "370 "), and `unit` is the activityUnit index. `count` is the
// expected sealedCount text, and `failed` lists the steps expected in result.failed, in order.
struct ProductionCase {
    const char* name;
    int sheet;
    const char* type;
    const char* order;
    const char* activity;
    int unit;
    const char* count;
    bool twoRow;
    std::vector<ImportStep> failed;
    std::vector<GridCell> cells;
    const char* note = nullptr; // what the warning at the end says, if there is one
};

// The kBq sheet has three sources, one row each; row 3 checks the third source, and the empty
// columns 0 and 1 of row 4 show that no fourth line was filled.
const std::vector<GridCell> kBqRow1 = {
    {1, 0, "1"},        {1, 1, "CS101"},    {1, 2, "1"},        {1, 3, "3.62 GBq"},
    {1, 4, "01.02.24"}, {1, 5, "3"},        {1, 6, "02.02.24"}, {1, 7, "5"},
    {1, 8, "03.02.24"}, {1, 9, "04.02.24"}, {3, 0, "3"},        {3, 1, "CS103"},
    {3, 3, "370 GBq"},  {3, 9, "04.02.24"}, {4, 0, ""},         {4, 1, ""}};

// The sheets of production.*; the certificate starts as Edited().
const ProductionCase kProductionCases[] = {
    {"kBq, one row each", 2, "CSK.2 -> A", "OBJ-15/2024", "370 ", 5, "3", false, {}, kBqRow1},
    {"Bq, H7 switches two rows on",
     3,
     "CSK.3",
     "OBJ-16/2024",
     "5 ",
     4,
     "2",
     true,
     {},
     {{1, 0, "1"},
      {1, 1, "A1"},
      {1, 3, "1.5 GBq"},
      {2, 0, ""},
      {2, 1, ""},
      {2, 5, "12"},
      {2, 6, "01.02.2024"},
      {3, 0, "2"},
      {3, 1, "A2"},
      {3, 3, "2.25 GBq"},
      {3, 5, "3"},
      {4, 5, "12"},
      {4, 6, "01.02.2024"}}},
    {"empty B7: B8 is not read, with a note",
     8,
     "CSK.8",
     "OBJ-20/2024",
     "2 ",
     5,
     "0",
     false,
     {},
     {{1, 0, ""}, {1, 1, ""}, {1, 3, ""}},
     "řádky za řádkem 7 nebyly načteny"},
    {"Ci", 5, "CSK.5", "OBJ-18/2024", "3,7 ", 2, "1", false, {}, {{1, 1, "C1"}, {1, 3, "3.5 GBq"}}},
    {"D7 without its last ;: stops, keeps what was filled",
     6,
     "CSK.6",
     "OBJ-19/2024",
     "1 ",
     7,
     "2",
     false,
     {ImportStep::Grid},
     {{1, 1, "D1"}, {1, 2, "1"}, {1, 3, "1.01 GBq"}, {1, 4, ""}, {1, 5, ""}, {2, 1, ""}}},
    {"error value in I2: stops after the type",
     7,
     "CSK.7",
     "staré",
     "9",
     7,
     "",
     false,
     {ImportStep::Order},
     {{1, 1, ""}}},
};

// One expected text per tag, in tag index order, each written as "|TAG|value". List tags carry one
// value per source, each followed by '@': three sources give "|KOM|11@12@13@".
struct Segments {
    const char* values[kTagCount];
};

// One sheet of a customer workbook. Unlike production, the customer import owns the tolerance and
// the tag segments. `failureCells` are cell names that the final warning must contain, such as
// "H3".
struct CustomerCase {
    const char* name;
    int sheet;
    const char* type;
    const char* order;
    const char* activity;
    int unit;
    const char* tolerance;
    const char* count;
    bool twoRow;
    std::vector<ImportStep> failed;
    std::vector<GridCell> cells;
    Segments segments;
    std::vector<const char*> failureCells; // cells the failure message names
    const char* note = nullptr;            // what the warning at the end says besides
};

// The sheets of customer.*; the certificate starts as Edited().
const CustomerCase kCustomerCases[] = {
    {"three sources, blank G",
     1,
     "CSK.2",
     "OBJ-778/2026",
     "3,7",
     6,
     "10",
     "3",
     false,
     {},
     {{1, 0, "1"},
      {1, 1, "CS1"},
      {1, 2, "1"},
      {1, 3, "3.61 GBq"},
      {1, 4, "01.02.24"},
      {1, 5, "3"},
      {1, 6, "02.02.24"},
      {1, 7, "5"},
      {1, 8, "03.02.24"},
      {1, 9, "04.02.24"},
      {2, 1, "CS2"},
      {2, 3, "3,7 GBq"},
      {3, 1, "CS3"},
      {3, 3, "3.65 GBq"},
      {4, 1, ""}},
     {{"|KOM|11@12@13@", "|KPOS|10@20@30@", "|MAT|MAT1@MAT2@MAT3@", "|X_PNO|", "|X_DNO|D-889912",
       "|X_DAT1|01.02.2024", "|X_DAT2|01.02.24", "|X_SFORM|FS-12", "|X_STYP|Cs-137", "|X_AKT|3,7",
       "|BEST|4500123999", "|BESTPOS|1@2@3@", "|X_PRODUCTCODE|CSK.2", "|X_ORDER_NO_QTV|012324"}},
     {}},
    {"bq, 7,5 %, two rows, blank G",
     2,
     "CSK.3",
     "OBJ-779/2026",
     "2",
     4,
     "7,5",
     "2",
     true,
     {},
     {{1, 1, "S1"},
      {1, 3, "1.9 GBq"},
      {2, 3, ""},
      {2, 5, "12"},
      {2, 6, "01.02.2024"},
      {3, 0, "2"},
      {3, 1, "S2"},
      {3, 3, "2 GBq"},
      {4, 3, "7,5 %"},
      {4, 5, "12"},
      {4, 6, "01.02.2024"}},
     {{"|KOM|K1@K2@", "|KPOS|P1@P2@", "|MAT|M1@M2@", "|X_PNO|", "|X_DNO|D-889912", "|X_DAT1|01.02.2024",
       "|X_DAT2|01.02.24", "|X_SFORM|FS-12", "|X_STYP|Cs-137", "|X_AKT|2", "|BEST|4500123999",
       "|BESTPOS|B1@B2@", "|X_PRODUCTCODE|CSK.3", "|X_ORDER_NO_QTV|012324"}},
     {}},
    {"Ci, empty F8",
     3,
     "CSK.4",
     "OBJ-780/2026",
     "1",
     2,
     "5",
     "0",
     false,
     {},
     {{1, 1, ""}, {1, 3, ""}},
     {{"|KOM|", "|KPOS|", "|MAT|", "|X_PNO|", "|X_DNO|D-889912", "|X_DAT1|01.02.2024", "|X_DAT2|01.02.24",
       "|X_SFORM|FS-12", "|X_STYP|Cs-137", "|X_AKT|1", "|BEST|4500123999", "|BESTPOS|",
       "|X_PRODUCTCODE|CSK.4", "|X_ORDER_NO_QTV|012324"}},
     {},
     "řádky za řádkem 8 nebyly načteny"},
    {"failing cells are skipped",
     4,
     "CSK.5",
     "OBJ-781/2026",
     "4",
     7,
     "10",
     "3",
     false,
     {ImportStep::Grid, ImportStep::Segments},
     {{1, 1, "T1"},
      {1, 2, ""},
      {1, 3, "4.1 GBq"},
      {1, 4, ""},
      {1, 5, "3"},
      {2, 1, "T2"},
      {2, 3, "3.9 GBq"},
      {3, 1, "T3"},
      {3, 9, "04.02.24"}},
     {{"|KOM|K1@K2@K3@", "|KPOS|P1@P2@P3@", "|MAT|N1@@N3@", "|X_PNO|", "|X_DNO|staré", "|X_DAT1|01.02.2024",
       "|X_DAT2|staré", "|X_SFORM|FS-12", "|X_STYP|Cs-137", "|X_AKT|4", "|BEST|4500123999",
       "|BESTPOS|B1@B2@B3@", "|X_PRODUCTCODE|CSK.5", "|X_ORDER_NO_QTV|012324"}},
     {"H3", "H8", "B9"}},
    {"separators in customer values, unit with a leading blank",
     5,
     "CSK.6",
     "OBJ-782/2026",
     "5",
     6,
     "10",
     "2",
     false,
     {},
     {{1, 1, "V1"}, {2, 1, "V2"}, {2, 3, "4.9 GBq"}},
     {{"|KOM|K1@K2@", "|KPOS|P1@P2@", "|MAT|MAT1@MAT/2@", "|X_PNO|", "|X_DNO|DN-1/BEST/podvrh",
       "|X_DAT1|01.02.2024", "|X_DAT2|01.02.24", "|X_SFORM|FS-12", "|X_STYP|Cs-137", "|X_AKT|5",
       "|BEST|4500123999", "|BESTPOS|POS/1@2@", "|X_PRODUCTCODE|CSK.6", "|X_ORDER_NO_QTV|012324"}},
     {"H3", "E8", "B9"}},
};

// Only the listed cells are compared, and the message shows the actual text beside the expected
// one. A failing QVERIFY2 returns from this helper only, not from the test function.
void CheckCells(const Certificate& c, const std::vector<GridCell>& cells) {
    for (const GridCell& cell : cells)
        QVERIFY2(c.grid.cell(cell.row, cell.column) == QString::fromUtf8(cell.text),
                 qPrintable(QStringLiteral("cell %1,%2 is „%3“, expected „%4“")
                                .arg(cell.row)
                                .arg(cell.column)
                                .arg(c.grid.cell(cell.row, cell.column), QString::fromUtf8(cell.text))));
}

QList<ImportStep> Steps(const std::vector<ImportStep>& steps) {
    // Converts to the QList type of result.failed, so QCOMPARE can compare the two directly.
    return QList<ImportStep>(steps.begin(), steps.end());
}

// One row a case and a format: the fixture "<stem><format>" and the case's index.
template <typename Case, size_t N> void AddCaseRows(const QString& stem, const Case (&cases)[N]) {
    // A row stores the case's index rather than the case, and ImportRow looks it up again in the
    // same table. Row names read like "xls: Ci".
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("index");
    for (const char* format : kFormats)
        for (int i = 0; i < int(N); ++i)
            QTest::addRow("%s: %s", format, cases[i].name) << Fixture(stem + QLatin1String(format)) << i;
}

// What both imports fill alike: the chosen sheet, the failed steps, the header, the count, the
// two-row switch and the grid cells.
template <typename Case>
void CheckFilled(const ImportResult& result, const Certificate& c, const Case& expected) {
    // result.sheet is 1-based, while ImportRow answers the chooser with sheet - 1: sheet 2 is
    // chosen by answering 1.
    QCOMPARE(result.sheet, expected.sheet);
    // The order of the failed steps is compared too, not only which steps failed.
    QCOMPARE(result.failed, Steps(expected.failed));
    QCOMPARE(c.sourceType, QString::fromUtf8(expected.type));
    QCOMPARE(c.order, QString::fromUtf8(expected.order));
    QCOMPARE(c.activity, QString::fromUtf8(expected.activity));
    QCOMPARE(c.activityUnit, expected.unit);
    QCOMPARE(c.sealedCount, QString::fromUtf8(expected.count));
    QCOMPARE(c.twoRow, expected.twoRow);
    // Only the listed cells are checked; cells not named in a case may hold anything.
    CheckCells(c, expected.cells);
}

using ImportFn = ImportResult (*)(const QString&, Certificate&, const ImportOptions&);

// Imports the current data row's fixture into `c` (a certificate as Edited()), choosing the row's
// sheet through `prompt`, and checks what both imports fill alike: the chosen sheet, the failed
// steps, the header, the count, the two-row switch and the grid cells. Returns the row's case.
template <typename Case, size_t N>
const Case& ImportRow(const Case (&cases)[N], ImportFn import, ScriptedPrompt& prompt, Certificate& c,
                      ImportResult& result) {
    // The data columns come from AddCaseRows, so this helper works only in tests whose data
    // function called it.
    QFETCH(QString, file);
    QFETCH(int, index);
    const Case& expected = cases[index];
    // The answer has to be queued before the import, because the import asks for the sheet during
    // the call. The answer is the zero-based row, so sheet 5 is answered with 4.
    prompt.AnswerChoice(expected.sheet - 1);
    c = Edited();
    // Empty options leave out both the applySourceType and the findStoredSerials hooks.
    result = import(file, c, {});
    CheckFilled(result, c, expected);
    return expected;
}

} // namespace

class TestImports : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function and every data row. sheetChoice relies on this, ending with
    // LastChosenSheet() at 3 only because it starts from 0.
    void init() { SetLastChosenSheet(0); }

    void production_data();
    void production();
    void customer_data();
    void customer();
    void customerListsStartAnew();
    void activityUnits_data();
    void activityUnits();
    void stops_data();
    void stops();
    void notesAtImport_data();
    void notesAtImport();
    void valuesAsTheOperatorSeesThem_data();
    void valuesAsTheOperatorSeesThem();
    void leftoverRowsAreCleared_data();
    void leftoverRowsAreCleared();
    void moreSourcesThanTheGrid_data();
    void moreSourcesThanTheGrid();
    void damagedSheet();
    void sourceTypeGoesThroughTheEditor();
    void unreadable_data();
    void unreadable();
    void sheetChoice();
    void demoSheets();
    void mutatedFilesNeverCrash();
};

void TestImports::production_data() {
    // Gives six cases times three formats: 18 rows on production.xlsx, production.xls and
    // production.ods.
    AddCaseRows(QStringLiteral("production."), kProductionCases);
}

void TestImports::production() {
    ScriptedPrompt prompt;
    Certificate c;
    ImportResult result;
    const ProductionCase& expected = ImportRow(kProductionCases, &ImportProductionData, prompt, c, result);
    // A failed check inside ImportRow or CheckFilled returns only from that helper, so the test
    // stops here instead of going on with a half-checked result.
    if (QTest::currentTestFailed())
        return;
    // The import is complete exactly when no step failed. result.beeps is 2 on the two-row sheet
    // and 0 on every other sheet.
    QCOMPARE(result.complete, expected.failed.empty());
    QCOMPARE(result.beeps, expected.twoRow ? 2 : 0);
    // Fields the import does not own keep their values.
    QCOMPARE(c.customer, QStringLiteral("Zákazník s.r.o."));
    QCOMPARE(c.tolerance, QStringLiteral("3"));
    // The production import leaves all tag segments alone, including the two "staré" markers from
    // Edited().
    QCOMPARE(c.tagSegments, Edited().tagSegments);

    // Chooser, then a warning only when a step failed.
    QCOMPARE(prompt.Shown().first().kind, ScriptedPrompt::Kind::Choose);
    QCOMPARE(prompt.Shown().first().message.title, QStringLiteral("Transport dat"));
    // Only the chooser, or the chooser plus one warning. A failed step and a note never make three
    // prompts, because both go into the same warning at the end.
    QCOMPARE(prompt.Shown().size(), expected.failed.empty() && !expected.note ? 1 : 2);
    if (!expected.failed.empty()) {
        QCOMPARE(prompt.Last()->message.icon, PromptIcon::Warning);
        // Only sheets 6 and 7 have failed steps; the warning names D7 for sheet 6 and I2 for sheet
        // 7.
        QVERIFY(prompt.Last()->message.text.contains(expected.sheet == 6 ? QStringLiteral("D7")
                                                                         : QStringLiteral("I2")));
    }
    if (expected.note) {
        QCOMPARE(prompt.Last()->message.icon, PromptIcon::Warning);
        QVERIFY2(prompt.Last()->message.text.contains(QString::fromUtf8(expected.note)),
                 qPrintable(prompt.Last()->message.text));
    }
}

void TestImports::customer_data() {
    // Gives five cases times three formats on customer.xlsx, customer.xls and customer.ods.
    AddCaseRows(QStringLiteral("customer."), kCustomerCases);
}

void TestImports::customer() {
    ScriptedPrompt prompt;
    Certificate c;
    ImportResult result;
    const CustomerCase& expected = ImportRow(kCustomerCases, &ImportCustomerData, prompt, c, result);
    if (QTest::currentTestFailed())
        return;
    // Checked only here because the customer import overwrites the tolerance, while the production
    // import keeps Edited()'s "3".
    QCOMPARE(c.tolerance, QString::fromUtf8(expected.tolerance));
    for (int i = 0; i < kTagCount; ++i)
        QCOMPARE(c.tagSegments[size_t(i)], QString::fromUtf8(expected.segments.values[i]));

    // Skipped steps and replaced separators are listed in one warning at the end.
    QCOMPARE(prompt.Shown().size(), expected.failureCells.empty() && !expected.note ? 1 : 2);
    if (expected.note)
        QVERIFY2(prompt.Last()->message.text.contains(QString::fromUtf8(expected.note)),
                 qPrintable(prompt.Last()->message.text));
    // What is stored reads back as imported.
    QCOMPARE(SplitTagSegments(JoinTagSegments(c.tagSegments)), c.tagSegments);
    // In "failing cells are skipped" the warning must name H3, H8 and B9, and its icon must be a
    // warning.
    for (const char* cell : expected.failureCells) {
        QCOMPARE(prompt.Last()->message.icon, PromptIcon::Warning);
        QVERIFY2(prompt.Last()->message.text.contains(QLatin1String(cell)), cell);
    }
}

void TestImports::customerListsStartAnew() {
    ScriptedPrompt prompt;
    // Two answers for two imports of the same first sheet.
    prompt.AnswerChoice(0);
    prompt.AnswerChoice(0);
    Certificate c = Edited();
    ImportCustomerData(Fixture(QStringLiteral("customer.xlsx")), c);
    const ImportResult second = ImportCustomerData(Fixture(QStringLiteral("customer.xlsx")), c);
    QVERIFY(second.complete);
    // Still three entries after the second import; lists extended instead of replaced would give
    // six.
    QCOMPARE(c.tagSegments[size_t(CustomerTag::Kom)], QStringLiteral("|KOM|11@12@13@"));
    // Grid row 2 is the second source's line in one-row mode, filled again with the same value.
    QCOMPARE(c.grid.cell(2, 3), QStringLiteral("3,7 GBq"));
}

// Each case is one sheet of production-units.*, in order, so case i is sheet i + 1. The expected
// activity keeps the blank before the unit, and unit -1 means the import must stop.
void TestImports::activityUnits_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("sheet");
    QTest::addColumn<QString>("activity");
    QTest::addColumn<int>("unit"); // -1: the import stops
    struct Case {
        const char* text;
        const char* activity;
        int unit;
    };
    // The sheets of production-units.*, one E2 each.
    const Case cases[] = {{"370 kBq + blank", "370 ", 5},
                          {"370 KBq", "370 ", 5},
                          {"10 mCi", "10 ", 1},
                          {"3,7 GBQ", "3,7 ", 7},
                          {"1.5 µCi", "1.5 ", 0},
                          {"2 kCi", "2 ", 3},
                          {"5 Bq", "5 ", 4},
                          {"2 mBq", "", -1},
                          {"10 MCi", "", -1},
                          {"bare number 370", "", -1},
                          {"370 kB", "", -1},
                          {"kBq alone", "", -1},
                          {"370 Ci!", "", -1}};
    // Row names read like "ods: 10 mCi".
    for (const char* format : kFormats)
        for (int i = 0; i < int(std::size(cases)); ++i)
            QTest::addRow("%s: %s", format, cases[i].text)
                << Fixture(QStringLiteral("production-units.") + QLatin1String(format)) << i + 1
                << QString::fromUtf8(cases[i].activity) << cases[i].unit;
}

// For example, "370 KBq" and "3,7 GBQ" are read as units 5 and 7, while "10 MCi", "2 mBq" and a
// bare "370" stop the import.
void TestImports::activityUnits() {
    // A unit is never turned into another one: the list's units in any unambiguous letter case,
    // anything else stops the import before the editor changes.
    QFETCH(QString, file);
    QFETCH(int, sheet);
    QFETCH(QString, activity);
    QFETCH(int, unit);
    ScriptedPrompt prompt;
    prompt.AnswerChoice(sheet - 1);
    Certificate c = Edited();
    const ImportResult result = ImportProductionData(file, c);
    // A refused unit stops the import, leaves the certificate equal to Edited(), and the error
    // names E2 together with "beze změny".
    if (unit < 0) {
        QVERIFY(result.stopped && !result.Imported());
        QVERIFY(Same(c, Edited()));
        QCOMPARE(prompt.Last()->message.icon, PromptIcon::Error);
        QVERIFY2(prompt.Last()->message.text.contains(QStringLiteral("E2")),
                 qPrintable(prompt.Last()->message.text));
        QVERIFY(prompt.Last()->message.text.contains(QStringLiteral("beze změny")));
        return;
    }
    // On failure, the import's own messages are printed joined line by line.
    QVERIFY2(result.complete, qPrintable(result.messages.join(u'\n')));
    QCOMPARE(c.activity, activity);
    QCOMPARE(c.activityUnit, unit);
}

// `named` lists substrings the error must contain and `absent` substrings it must not contain.
// Cell lists are single strings, so their order counts: "B2, I2, B7" fails if the message lists
// the cells differently.
void TestImports::stops_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("sheet");
    QTest::addColumn<bool>("customer");
    QTest::addColumn<QStringList>("named");  // cells and words the message names
    QTest::addColumn<QStringList>("absent"); // and what it must not say
    const QString vzorce = QStringLiteral("vzorce");
    for (const char* format : kFormats) {
        const QString f = QLatin1String(format);
        QTest::addRow("%s: formulas without results in the header and B7", format)
            << Fixture(QStringLiteral("production-formulas.") + f) << 1 << false
            << QStringList{QStringLiteral("B2, I2, B7"), vzorce} << QStringList{};
        QTest::addRow("%s: formula without result in a measured value", format)
            << Fixture(QStringLiteral("production-formulas.") + f) << 2 << false
            << QStringList{QStringLiteral("C7"), vzorce} << QStringList{};
        // With every cell a formula without a result, the message must not suggest choosing the
        // right sheet ("správný list").
        QTest::addRow("%s: every cell a formula without result", format)
            << Fixture(QStringLiteral("production-formulas.") + f) << 3 << false
            << QStringList{QStringLiteral("B2, E2, I2, B7"), QStringLiteral("Všechny vyplněné buňky"), vzorce}
            << QStringList{QStringLiteral("správný list")};
        QTest::addRow("%s: customer formulas", format)
            << Fixture(QStringLiteral("customer-formulas.") + f) << 1 << true
            << QStringList{QStringLiteral("I2, G8"), vzorce} << QStringList{};
        // The production import on the kBq workbook's first sheet must name E2 and I2 and suggest
        // the right sheet, without mentioning formulas.
        QTest::addRow("%s: wrong sheet", format)
            << Fixture(QStringLiteral("production.") + f) << 1 << false
            << QStringList{QStringLiteral("E2, I2"), QStringLiteral("správný list")} << QStringList{vzorce};
        QTest::addRow("%s: customer, wrong sheet", format)
            << Fixture(QStringLiteral("customer.") + f) << 7 << true
            << QStringList{QStringLiteral("I2, J2, M2"), QStringLiteral("správný list")} << QStringList{};
        QTest::addRow("%s: mBq", format) << Fixture(QStringLiteral("production.") + f) << 4 << false
                                         << QStringList{QStringLiteral("E2 („2 mBq“)")} << QStringList{};
        QTest::addRow("%s: customer, mBq", format)
            << Fixture(QStringLiteral("customer.") + f) << 8 << true
            << QStringList{QStringLiteral("J2 („mBq“)")} << QStringList{};

        // The nominal activity by one rule in both imports: a number above zero, named by its cell.
        const QString checks = QStringLiteral("checks-production.") + f;
        // These are stems only; Fixture() adds the directory when the rows are added below.
        const QString customer = QStringLiteral("checks-customer.") + f;
        const QString unreadable = QStringLiteral("nelze přečíst jako číslo");
        const QString positive = QStringLiteral("větší než nula");
        // Production refusals of the number must not mention the unit, which is valid in those
        // rows.
        const QStringList notUnit{QStringLiteral("jednotku")};
        // `file` is a reference to `checks` or `customer`, which live in the same loop pass as the
        // array that uses them.
        struct Refused {
            const char* name;
            const QString& file;
            int sheet;
            bool customer;
            QStringList named;
            QStringList absent;
        };
        // Negative and zero values are refused as not above zero, while "1 370" and "3.7E+2" are
        // refused as unreadable numbers; each message quotes the cell with its text.
        const Refused refused[] = {
            {"-370 kBq", checks, 6, false, {QStringLiteral("E2 („-370 kBq“)"), positive}, notUnit},
            {"0 kBq", checks, 7, false, {QStringLiteral("E2 („0 kBq“)"), positive}, notUnit},
            {"1 370 kBq", checks, 8, false, {QStringLiteral("E2 („1 370 kBq“)"), unreadable}, notUnit},
            {"3.7E+2 kBq", checks, 9, false, {QStringLiteral("E2 („3.7E+2 kBq“)"), unreadable}, notUnit},
            {"customer abc", customer, 1, true, {QStringLiteral("I2 („abc“)"), unreadable}, {}},
            {"customer -37", customer, 2, true, {QStringLiteral("I2 („-37“)"), positive}, {}},
            {"customer 1E-07", customer, 3, true, {QStringLiteral("I2 („1E-07“)"), unreadable}, {}},
            // A serial cell of blanks is named itself, not the result beside it.
            {"lone blank in B10",
             checks,
             5,
             false,
             {QStringLiteral("B10"), QStringLiteral("mezery")},
             {QStringLiteral("C10")}},
            {"customer, lone blank in F9",
             customer,
             6,
             true,
             {QStringLiteral("F9"), QStringLiteral("mezery")},
             {}},
            // The result unit is one of the list, as the nominal activity's is.
            {"Bq/g in D7", checks, 11, false, {QStringLiteral("D7 („Bq/g;"), QStringLiteral("jednotku")}, {}},
        };
        // Row names read like "xlsx: 0 kBq".
        for (const Refused& r : refused)
            QTest::addRow("%s: %s", format, r.name)
                << Fixture(r.file) << r.sheet << r.customer << r.named << r.absent;
    }
}

// Every row must stop with exactly the chooser and one error, and the certificate must equal its
// state before the call.
void TestImports::stops() {
    // What the import needs is missing or not understood: one message, nothing changes.
    QFETCH(QString, file);
    QFETCH(int, sheet);
    QFETCH(bool, customer);
    QFETCH(QStringList, named);
    QFETCH(QStringList, absent);
    ScriptedPrompt prompt;
    prompt.AnswerChoice(sheet - 1);
    Certificate c = Edited();
    // A serial in the grid makes any grid write visible, since Same() would catch it being
    // overwritten or cleared.
    c.grid.setCell(1, 1, QStringLiteral("SN-1"));
    const Certificate before = c;
    int applied = 0;
    ImportOptions options;
    // Counts calls to the editor's type hook; a stopped import must return before it ever runs.
    options.applySourceType = [&](Certificate&, const QString&) { ++applied; };
    const ImportResult result =
        customer ? ImportCustomerData(file, c, options) : ImportProductionData(file, c, options);
    QVERIFY(result.stopped);
    QVERIFY(!result.Imported());
    QVERIFY(Same(c, before));
    QCOMPARE(applied, 0);
    QCOMPARE(prompt.Shown().size(), 2); // the sheet chooser, then the message
    QCOMPARE(prompt.Last()->message.icon, PromptIcon::Error);
    for (const QString& text : named)
        QVERIFY2(prompt.Last()->message.text.contains(text), qPrintable(prompt.Last()->message.text));
    for (const QString& text : absent)
        QVERIFY2(!prompt.Last()->message.text.contains(text), qPrintable(prompt.Last()->message.text));
}

// `hiddenRows` is the count expected in result.hiddenRows; `named` and `absent` are checked
// against the closing warning.
void TestImports::notesAtImport_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("sheet");
    QTest::addColumn<bool>("customer");
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("hiddenRows");
    QTest::addColumn<QStringList>("named");  // what the warning at the end says
    QTest::addColumn<QStringList>("absent"); // and what it must not say
    for (const char* format : kFormats) {
        const QString f = QLatin1String(format);
        const QString production = Fixture(QStringLiteral("checks-production.") + f);
        const QString customer = Fixture(QStringLiteral("checks-customer.") + f);
        // The database holds "cs3" for CSK.2 in 000724, so the sheet's CS3 is reported with that
        // certificate despite the letter case. CS2 is stored for another type (000824) and CS1 in
        // the edited record itself (000924), so neither certificate number may appear.
        QTest::addRow("%s: serials repeated on the sheet and stored for the type", format)
            << production << 1 << false << QStringLiteral("5") << 0
            << QStringList{QStringLiteral("CS1 (řádky 7, 8)"), QStringLiteral("CS2 (řádky 9, 11)"),
                           QStringLiteral("typu zářiče CSK.2"),
                           QStringLiteral("CS3 (řádek 10) v osvědčení č. 000724")}
            << QStringList{QStringLiteral("000824"), QStringLiteral("000924")};
        // A blank B10 ends the reading, and the warning names the first filled cell below it, B11,
        // with its text "pozn.".
        QTest::addRow("%s: filled serials below a blank cell", format)
            << production << 2 << false << QStringLiteral("3") << 0
            << QStringList{QStringLiteral("Buňka B10 je prázdná"), QStringLiteral("řádky za řádkem 10"),
                           QStringLiteral("B11 „pozn.“")}
            << QStringList{QStringLiteral("opakují")};
        QTest::addRow("%s: filled serials below a merged cell", format)
            << production << 3 << false << QStringLiteral("2") << 0
            << QStringList{QStringLiteral("Buňka B9"), QStringLiteral("řádky za řádkem 9"),
                           QStringLiteral("B10 „CS4“")}
            << QStringList{};
        // Hidden rows are read and counted, and the warning lists them: two rows, 8 and 9.
        QTest::addRow("%s: hidden rows read", format)
            << production << 4 << false << QStringLiteral("4") << 2
            << QStringList{QStringLiteral("skryté řádky listu, celkem 2: 8, 9")} << QStringList{};
        // The customer warning must not name any stored certificate, so "osvědčení č." must be
        // absent.
        QTest::addRow("%s: customer: repeated, hidden and unread rows", format)
            << customer << 5 << true << QStringLiteral("3") << 1
            << QStringList{QStringLiteral("S1 (řádky 8, 9)"), QStringLiteral("celkem 1: 10"),
                           QStringLiteral("řádky za řádkem 11"), QStringLiteral("F12 „S5“")}
            << QStringList{QStringLiteral("osvědčení č.")};
    }
}

void TestImports::notesAtImport() {
    // What "Uložit" would find only later, or what would go unseen, is said in the one warning at
    // the end of the import; the import itself goes through.
    QFETCH(QString, file);
    QFETCH(int, sheet);
    QFETCH(bool, customer);
    QFETCH(QString, count);
    QFETCH(int, hiddenRows);
    QFETCH(QStringList, named);
    QFETCH(QStringList, absent);

    // A real certificates database: "cs3" stored for the type, "CS2" for another type, "CS1" in
    // the certificate being edited.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // A fresh database in a temporary folder, so the stored serials are exactly the three inserted
    // below.
    const QString path = folder.filePath(QStringLiteral("PROTOCOL.MDB"));
    QVERIFY(DatabaseCreation::CreateCertificatesDatabase(path).Ok());
    Database db;
    QVERIFY(db.Open(path));
    // A QVERIFY inside the lambda returns only from the lambda. The serial is the first
    // tab-separated field of P_Data, which is the field the serial search uses here.
    const auto store = [&](qint32 id, const QString& number, const QString& type, const QString& serial) {
        CertificateRecord r;
        r.ID = id;
        r.ID_m = id;
        r.P_Number = number;
        r.P_S_type = type;
        r.P_S_CO = 1;
        r.P_Count = 1;
        r.P_Data = serial + QStringLiteral("\tK\t1 kBq\t01.02.24\t1\t01.02.24\t3\t01.02.24\t01.02.24\t");
        QVERIFY(CertificateStore(db).Insert(r).Ok());
    };
    store(1, QStringLiteral("000724"), QStringLiteral("CSK.2"), QStringLiteral("cs3"));
    store(2, QStringLiteral("000824"), QStringLiteral("JINÝ"), QStringLiteral("CS2"));
    store(3, QStringLiteral("000924"), QStringLiteral("CSK.2"), QStringLiteral("CS1"));
    ImportOptions options;
    // Without this hook the imports get no stored serials, and the "osvědčení č." part of the
    // warning cannot appear.
    options.findStoredSerials = [&db](const QStringList& serials) { return SerialIndex(db).Find(serials); };

    ScriptedPrompt prompt;
    prompt.AnswerChoice(sheet - 1);
    Certificate c = Edited();
    // Matches record 3, so CS1, stored only in the certificate being changed, is not reported
    // against itself.
    c.recordNumber = QStringLiteral("3"); // the certificate being changed holds CS1 itself
    const ImportResult result =
        customer ? ImportCustomerData(file, c, options) : ImportProductionData(file, c, options);
    QVERIFY2(result.complete, qPrintable(result.messages.join(u'\n')));
    QCOMPARE(c.sealedCount, count);
    QCOMPARE(result.hiddenRows, hiddenRows);
    // The import goes through (complete), yet a second prompt appears: the warning with the notes.
    QCOMPARE(prompt.Shown().size(), 2);
    QCOMPARE(prompt.Last()->message.icon, PromptIcon::Warning);
    const QString text = prompt.Last()->message.text;
    for (const QString& part : named)
        QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" not in: ") + text));
    for (const QString& part : absent)
        QVERIFY2(!text.contains(part), qPrintable(part + QStringLiteral(" in: ") + text));
}

void TestImports::valuesAsTheOperatorSeesThem_data() {
    // The format is the only column; each test below builds its workbook path from it.
    QTest::addColumn<QString>("format");
    for (const char* format : kFormats)
        QTest::newRow(format) << QString::fromLatin1(format);
}

void TestImports::valuesAsTheOperatorSeesThem() {
    QFETCH(QString, format);
    ScriptedPrompt prompt;
    // "kbq" in D7 is the unit of the list, as in E2.
    prompt.AnswerChoice(9);
    Certificate c = Edited();
    QVERIFY(ImportProductionData(Fixture(QStringLiteral("checks-production.") + format), c).complete);
    CheckCells(c, {{1, 3, "360 kBq"}, {2, 3, "360 kBq"}});

    // A tolerance formatted as a percentage (0.1 shown as "10 %") is 10, and the second row of a
    // source without a measured value shows it as seen; "gbq" in H8 is "GBq".
    prompt.AnswerChoice(3);
    Certificate e = Edited();
    const ImportResult result = ImportCustomerData(Fixture(QStringLiteral("checks-customer.") + format), e);
    QVERIFY2(result.complete, qPrintable(result.messages.join(u'\n')));
    QCOMPARE(e.tolerance, QStringLiteral("10"));
    QCOMPARE(e.activity, QStringLiteral("3,7"));
    QVERIFY(e.twoRow);
    // In two-row mode source n uses rows 2n-1 and 2n, so row 3 is the second source and row 4,
    // column 3 is its second line, shown as "10 %".
    CheckCells(e, {{1, 3, "3.6 GBq"}, {3, 3, "3,7 GBq"}, {4, 3, "10 %"}});
}

void TestImports::leftoverRowsAreCleared_data() {
    QTest::addColumn<QString>("format");
    for (const char* format : kFormats)
        QTest::newRow(format) << QString::fromLatin1(format);
}

void TestImports::leftoverRowsAreCleared() {
    // Five sources in one row each, then two sources in two rows each: the second lines and the
    // rows below the last source hold nothing of the first import.
    QFETCH(QString, format);
    // The first answer picks sheet 9 (five sources, one row each) and the second picks sheet 3
    // (two sources, two rows each).
    ScriptedPrompt prompt;
    prompt.AnswerChoice(8);
    prompt.AnswerChoice(2);
    Certificate c = Edited();
    QVERIFY(ImportProductionData(Fixture(QStringLiteral("production.") + format), c).complete);
    QCOMPARE(c.grid.cell(5, 1), QStringLiteral("P5"));
    QVERIFY(ImportProductionData(Fixture(QStringLiteral("production.") + format), c).complete);
    QCOMPARE(c.sealedCount, QStringLiteral("2"));
    QVERIFY(c.twoRow);
    QCOMPARE(c.grid.cell(3, 1), QStringLiteral("A2"));
    // Row 1 and row 3 are the two sources' first lines and are checked elsewhere. Rows 2 and 4 may
    // hold only the second leak test in columns 5 and 6 ("12" and "01.02.2024"), and the first
    // import's rows 4 and 5 ("P5") must be gone.
    for (int row = 2; row <= MeasurementGrid::kLastDataRow; ++row) {
        if (row == 3)
            continue;
        for (int column = 0; column < MeasurementGrid::kColumns; ++column) {
            const bool secondLeak = (row == 2 || row == 4) && (column == 5 || column == 6);
            QVERIFY2(secondLeak || c.grid.cell(row, column).isEmpty(),
                     qPrintable(QStringLiteral("row %1, column %2: %3")
                                    .arg(row)
                                    .arg(column)
                                    .arg(c.grid.cell(row, column))));
        }
    }

    // The customer import alike: its second lines hold the second leak test and, for a blank
    // measured value, the tolerance text.
    prompt.AnswerChoice(0);
    // Sheet 1 (three sources, one row each), then sheet 2 (two sources, two rows each). The first
    // import's result is ignored; only the second must be complete.
    prompt.AnswerChoice(1);
    Certificate e = Edited();
    ImportCustomerData(Fixture(QStringLiteral("customer.") + format), e);
    QVERIFY(ImportCustomerData(Fixture(QStringLiteral("customer.") + format), e).complete);
    QCOMPARE(e.grid.cell(4, 3), QStringLiteral("7,5 %"));
    // The first import filled rows 1 to 3; rows 5 onward must now be empty.
    for (int row = 5; row <= MeasurementGrid::kLastDataRow; ++row)
        for (int column = 0; column < MeasurementGrid::kColumns; ++column)
            QVERIFY(e.grid.cell(row, column).isEmpty());
    // Columns 1, 2, 4, 7, 8 and 9 of the second lines must be empty, so the first import's "CS2"
    // in row 2, column 1 is gone.
    for (int column : {1, 2, 4, 7, 8, 9})
        QVERIFY(e.grid.cell(2, column).isEmpty() && e.grid.cell(4, column).isEmpty());
    // The first import wrote "3,7 GBq" here for its second source; in two-row mode this is the
    // first source's second line and must be cleared.
    QVERIFY(e.grid.cell(2, 3).isEmpty());
}

void TestImports::moreSourcesThanTheGrid_data() {
    // Uses the same one-row-per-format data.
    leftoverRowsAreCleared_data();
}

void TestImports::moreSourcesThanTheGrid() {
    // 260 sources in two rows each: 250 fit; the count and the lists hold those 250.
    QFETCH(QString, format);
    for (bool customer : {false, true}) {
        ScriptedPrompt prompt;
        // The production import uses sheet 10 and the customer import sheet 6, both holding 260
        // sources.
        prompt.AnswerChoice(customer ? 5 : 9);
        Certificate c = Edited();
        const QString file =
            Fixture((customer ? QStringLiteral("customer.") : QStringLiteral("production.")) + format);
        const ImportResult result = customer ? ImportCustomerData(file, c) : ImportProductionData(file, c);
        QCOMPARE(result.count, 260);
        QCOMPARE(result.leftOut, 10);
        QCOMPARE(c.sealedCount, QStringLiteral("250"));
        QVERIFY(c.twoRow);
        // Two rows each: source 250 starts at row 2·250-1 = 499, and its second line, row 500 with
        // the second leak test, is the last row filled.
        QCOMPARE(c.grid.cell(499, 0), QStringLiteral("250"));
        QCOMPARE(c.grid.cell(499, 1), customer ? QStringLiteral("S250") : QStringLiteral("M250"));
        QCOMPARE(c.grid.cell(500, 5), QStringLiteral("12"));
        // The warning is looked up by its icon, since the chooser comes first among the prompts
        // shown.
        const auto warning =
            std::find_if(prompt.Shown().begin(), prompt.Shown().end(),
                         [](const auto& shown) { return shown.message.icon == PromptIcon::Warning; });
        QVERIFY(warning != prompt.Shown().end());
        for (const char* number : {"260", "250", "10"})
            QVERIFY2(warning->message.text.contains(QLatin1String(number)),
                     qPrintable(warning->message.text));
        if (customer) {
            const QString kom = TagSegmentValue(c.tagSegments, CustomerTag::Kom);
            // One '@' per kept source: 250, ending with the 250th value.
            QCOMPARE(kom.count(u'@'), 250);
            QVERIFY(kom.endsWith(QStringLiteral("@K250@")));
        }
    }
}

void TestImports::damagedSheet() {
    // A sheet whose XML is cut off: one Czech sentence naming the file and the place.
    ScriptedPrompt prompt;
    // The answer picks sheet 2, the one with the cut-off XML.
    prompt.AnswerChoice(1);
    Certificate c = Edited();
    const ImportResult result = ImportProductionData(Fixture(QStringLiteral("badxml.xlsx")), c);
    QVERIFY(!result.Imported());
    QVERIFY(Same(c, Edited()));
    const QString text = prompt.Last()->message.text;
    QCOMPARE(prompt.Last()->message.icon, PromptIcon::Error);
    // The message must name the file, the part inside the archive and the row ("řádku").
    QVERIFY2(text.contains(QStringLiteral("badxml.xlsx")) &&
                 text.contains(QStringLiteral("xl/worksheets/sheet2.xml")) &&
                 text.contains(QStringLiteral("řádku")),
             qPrintable(text));
    // Exactly one full stop at the end; ".." anywhere would show a sentence ending in a stop
    // followed by another one.
    QVERIFY2(text.endsWith(u'.') && !text.contains(QStringLiteral("..")), qPrintable(text));
    // Nothing of the XML parser's own (English) text.
    static const QRegularExpression english(
        QStringLiteral("\\b(?:expected|unexpected|premature|end|document|tag)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    QVERIFY2(!english.match(text).hasMatch(), qPrintable(text));
}

void TestImports::sourceTypeGoesThroughTheEditor() {
    // The editor's own type selection runs (and may ask its question) before the rest is read.
    ScriptedPrompt prompt;
    // Sheet 2 for the production import, then sheet 1 for the customer import.
    prompt.AnswerChoice(1);
    prompt.AnswerChoice(0);
    QStringList applied;
    ImportOptions options;
    // The hook checks that sourceType is already set when it runs, then changes the nuclide and
    // twoRow the way the editor would.
    options.applySourceType = [&](Certificate& c, const QString& text) {
        applied << text;
        QCOMPARE(c.sourceType, text);
        c.nuclide = QStringLiteral("Co-60"); // the catalogue's nuclide
        c.twoRow = true;                     // the catalogue's second leak test
    };
    Certificate c = Edited();
    ImportProductionData(Fixture(QStringLiteral("production.xlsx")), c, options);
    // The hook set twoRow, but the import reads H7 after the hook and sets it back, so the sheet
    // decides.
    QCOMPARE(c.twoRow, false); // H7 is empty
    Certificate e = Edited();
    ImportCustomerData(Fixture(QStringLiteral("customer.xlsx")), e, options);
    // Exactly one call per import, with the type text as read: "CSK.2 -> A" from production,
    // "CSK.2" from customer.
    QCOMPARE(applied, (QStringList{QStringLiteral("CSK.2 -> A"), QStringLiteral("CSK.2")}));
    // X_STYP takes the nuclide as it stands after the hook, not the "Cs-137" from Edited().
    QCOMPARE(e.tagSegments[size_t(CustomerTag::XStyp)], QStringLiteral("|X_STYP|Co-60"));
}

void TestImports::unreadable_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    // Some unreadable workbooks come from the shared workbooks directory rather than the imports
    // one.
    const QString workbooks = QStringLiteral(TELVAR_TEST_DATA "/workbooks/");
    QTest::newRow("missing") << Fixture(QStringLiteral("chybí.xlsx")) << QStringLiteral("neexistuje");
    QTest::newRow("cut off xlsx") << Fixture(QStringLiteral("broken.xlsx")) << QStringLiteral("poškozený");
    QTest::newRow("cut off xls") << workbooks + QStringLiteral("truncated.xls")
                                 << QStringLiteral("poškozený");
    QTest::newRow("not a workbook") << workbooks + QStringLiteral("text.xls") << QStringLiteral("není sešit");
    QTest::newRow("encrypted xls") << workbooks + QStringLiteral("encrypted.xls") << QStringLiteral("heslem");
    QTest::newRow("encrypted ods") << workbooks + QStringLiteral("encrypted.ods") << QStringLiteral("heslem");
}

void TestImports::unreadable() {
    QFETCH(QString, file);
    QFETCH(QString, reason);
    // Each import gets a fresh prompt; no sheet chooser may appear, only one error message that
    // names the file and the reason.
    for (auto import : {&ImportProductionData, &ImportCustomerData}) {
        ScriptedPrompt prompt;
        Certificate c = Edited();
        // A serial and a count are added, so any write to the grid or the count breaks Same().
        c.grid.setCell(1, 1, QStringLiteral("SN-1"));
        c.sealedCount = QStringLiteral("1");
        const Certificate before = c;
        const ImportResult result = import(file, c, {});
        QVERIFY(Same(c, before));
        QVERIFY(!result.opened);
        QVERIFY(!result.Imported());
        QCOMPARE(prompt.Shown().size(), 1);
        QCOMPARE(prompt.Last()->kind, ScriptedPrompt::Kind::Message);
        QCOMPARE(prompt.Last()->message.icon, PromptIcon::Error);
        QVERIFY2(prompt.Last()->message.text.contains(QFileInfo(file).fileName()),
                 qPrintable(prompt.Last()->message.text));
        QVERIFY2(prompt.Last()->message.text.contains(reason), qPrintable(prompt.Last()->message.text));
    }
}

void TestImports::sheetChoice() {
    ScriptedPrompt prompt;
    const QString file = Fixture(QStringLiteral("production.xls"));
    Certificate c = Edited();
    const Certificate before = c;

    // A cancelled file dialog imports nothing; production asks nothing, the customer import still
    // shows the sheet chooser, empty, and imports nothing whichever way it is closed.
    QVERIFY(!ImportProductionData(QString(), c).opened);
    QVERIFY(prompt.Shown().isEmpty());
    prompt.AnswerChoice(0);
    QVERIFY(!ImportCustomerData(QString(), c).Imported());
    // The first call consumes the queued 0 and the second has no answer at all; neither imports,
    // and neither changes the remembered sheet.
    QVERIFY(!ImportCustomerData(QString(), c).Imported());
    QCOMPARE(prompt.Shown().size(), 2);
    for (const auto& shown : prompt.Shown()) {
        QCOMPARE(shown.kind, ScriptedPrompt::Kind::Choose);
        QCOMPARE(shown.message.title, QStringLiteral("Transport dat"));
        QVERIFY(shown.items.isEmpty());
    }
    QVERIFY(Same(c, before));
    QCOMPARE(LastChosenSheet(), 0);

    // First use: the sheet names in order, the first preselected; cancelling imports nothing.
    ImportResult result = ImportProductionData(file, c);
    QVERIFY(result.opened && !result.Imported());
    QVERIFY(Same(c, before));
    QCOMPARE(
        prompt.Last()->items,
        (QStringList{QStringLiteral("Souhrn"), QStringLiteral("kBq"), QStringLiteral("Bq dva řádky"),
                     QStringLiteral("mBq bez zdrojů"), QStringLiteral("Ci"), QStringLiteral("Bez středníku"),
                     QStringLiteral("Chyba"), QStringLiteral("Bez zdrojů"), QStringLiteral("Pět zdrojů"),
                     QStringLiteral("Mnoho zdrojů")}));
    // The first sheet is preselected.
    QCOMPARE(prompt.Last()->current, 0);

    // The chosen position is kept from one import to the next; a cancel keeps it. The chooser
    // always opens with the first sheet selected, also in the other import.
    prompt.AnswerChoice(2);
    ImportProductionData(file, c);
    ImportProductionData(file, c);
    QCOMPARE(prompt.Last()->current, 0);
    ImportCustomerData(Fixture(QStringLiteral("customer.ods")), c);
    QCOMPARE(prompt.Last()->current, 0);
    // The stored value is 1-based: answer 2 gives 3, and the later imports without an answer leave
    // it unchanged.
    QCOMPARE(LastChosenSheet(), 3);
}

void TestImports::demoSheets() {
    // The demo generator sits in the build tree; when it is absent the test is skipped, not
    // failed.
    const QString generator = QStringLiteral(TELVAR_BINARY_DIR "/demo/telvar-demo");
    if (!QFile::exists(generator))
        QSKIP("telvar-demo is not built");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The generator writes its workbooks into the folder it is given and must exit with 0.
    QCOMPARE(QProcess::execute(generator, {folder.path()}), 0);

    ScriptedPrompt prompt;
    // Sheet 2 for the production workbook, then sheet 1 for the customer workbook.
    prompt.AnswerChoice(1);
    prompt.AnswerChoice(0);
    Certificate c = Edited();
    ImportResult result = ImportProductionData(folder.filePath(QStringLiteral("vyroba/vyroba_CSK2.xlsx")), c);
    QVERIFY(result.complete);
    QCOMPARE(result.count, 6);
    QCOMPARE(c.sourceType, QStringLiteral("CSK.2"));
    QCOMPARE(c.activityUnit, 7);
    QCOMPARE(c.grid.cell(6, 1), QStringLiteral("CS4406"));
    QVERIFY(c.grid.cell(6, 3).endsWith(QStringLiteral(" GBq")));

    Certificate e = Edited();
    result = ImportCustomerData(folder.filePath(QStringLiteral("vyroba/EH_CSK2.xlsx")), e);
    QVERIFY2(result.complete, qPrintable(result.failures.join(u'\n')));
    QCOMPARE(result.count, 4);
    QCOMPARE(e.tolerance, QStringLiteral("10"));
    QCOMPARE(e.tagSegments[size_t(CustomerTag::Kom)], QStringLiteral("|KOM|471201@471202@471203@471204@"));
    // Only the two choosers were shown: no warning, and no third chooser.
    QCOMPARE(prompt.Shown().size(), 2); // the two choosers, no warning
}

void TestImports::mutatedFilesNeverCrash() {
    // Bytes changed at random in uncompressed workbooks reach the cells and records the imports read.
    const QString workbooks = QStringLiteral(TELVAR_TEST_DATA "/workbooks/");
    const QString files[] = {
        Fixture(QStringLiteral("production.xls")), Fixture(QStringLiteral("customer.xls")),
        workbooks + QStringLiteral("stored.xlsx"), workbooks + QStringLiteral("stored.ods")};
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // A fixed seed makes every run mutate the same bytes. Any added or removed bounded() call
    // shifts all the mutations that follow.
    QRandomGenerator random(20240201);
    int imported = 0;
    for (const QString& file : files) {
        QFile source(file);
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QByteArray original = source.readAll();
        for (int run = 0; run < 150; ++run) {
            QByteArray data = original;
            // bounded(8) gives 0 to 7, so each run overwrites 1 to 8 bytes at random positions
            // with random byte values.
            for (int n = 1 + int(random.bounded(8)); n > 0; --n)
                data[qsizetype(random.bounded(quint32(data.size())))] = char(random.bounded(256));
            const QString path =
                folder.filePath(QStringLiteral("mutated") + QFileInfo(file).suffix().prepend(u'.'));
            QFile target(path);
            QVERIFY(target.open(QIODevice::WriteOnly | QIODevice::Truncate));
            target.write(data);
            target.close();
            // A sheet answer is queued only when the workbook opens, since an unreadable workbook
            // gets an error and no chooser. Sheets 1 to 4 are picked at random.
            const bool opens = OpenWorkbook(path).Ok();
            for (auto import : {&ImportProductionData, &ImportCustomerData}) {
                ScriptedPrompt prompt;
                if (opens)
                    prompt.AnswerChoice(int(random.bounded(4)));
                Certificate c = Edited();
                imported += import(path, c, {}).Imported() ? 1 : 0;
            }
        }
    }
    // At least one mutated workbook must still import, so the runs reach the cell and record
    // reading past the file opening.
    QVERIFY(imported > 0);
}

QTEST_MAIN(TestImports)
#include "tst_imports.moc"
