/*
 * Tests how a stored certificate record binds to the editor's Certificate value. It also checks
 * list entry text, editor mode states, print date rules and row positions after commands. The
 * round-trip tests insert a fixture record into a freshly created certificates file, reload it,
 * load it into a Certificate, store it back and compare every column. Data-driven tests pair each
 * _data function with QFETCH and QTEST rows.
 */
#include "certificate/CertificateBinding.h"
#include "certificate/CertificateListModel.h"
#include "certificate/EditorCommandRules.h"
#include "certificate/EditorMode.h"
#include "store/CertificateStore.h"
#include "store/Database.h"
#include "store/DatabaseCreation.h"
#include "store/MeasurementLayout.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace CertificateBinding;

namespace {

// A certificates file in a temporary folder.
struct StoreFixture {
    // The folder is declared first, so it is destroyed last, after the store and database that use
    // the file inside it.
    QTemporaryDir dir;
    Database db;
    std::unique_ptr<CertificateStore> store;

    StoreFixture() {
        const QString path = dir.filePath(QStringLiteral("CERTIFIKATY.MDB"));
        QVERIFY(DatabaseCreation::CreateCertificatesDatabase(path).Ok());
        QVERIFY(db.Open(path));
        store = std::make_unique<CertificateStore>(db);
    }
    CertificateRecord Reload(qint64 rowId) {
        const auto loaded = store->Load(rowId);
        // A failed load yields a default record, so the comparisons that follow fail instead of
        // dereferencing nothing.
        return loaded.value ? *loaded.value : CertificateRecord{};
    }
};

// P_S_CO 1 makes this a sealed certificate; the round trip checks that the sealed panel is shown.
CertificateRecord SealedRecord() {
    CertificateRecord r;
    r.ID = 17;
    r.ID_m = 17;
    r.P_Year = 2024;
    r.P_date = QStringLiteral("15.03.24");
    r.P_Number = QStringLiteral("000124");
    r.P_Order = QStringLiteral("OBJ-7");
    r.P_Customer = QStringLiteral("Nemocnice Na Homolce");
    r.P_S_type = QStringLiteral("BEBIG");
    r.P_S_typeS = QStringLiteral("Co0.A86");
    r.P_ISO_clas = QStringLiteral("C66646");
    r.P_Nuclide = QStringLiteral("Co-60");
    r.P_Activity = 74.0;
    r.P_A_degree = 7;
    r.P_Count = 2;
    r.P_Interval = 10.0;
    r.P_Ch_form = QStringLiteral("kov");
    r.P_F_form = QStringLiteral("pevná");
    r.P_Total_dimension = QStringLiteral("O 1 x 5 mm");
    r.P_Sealing_technique = QStringLiteral("svařování");
    r.P_name = QStringLiteral("Ing. Novák");
    r.P_datum = QDateTime(QDate(2024, 3, 15), QTime(0, 0));
    r.P_S_CO = 1;
    r.P_Notes = QStringLiteral("Poznámka\r\ndruhý řádek");
    // Two sources of eighteen tab-ended cells each: nine values followed by nine single-space
    // cells.
    r.P_Data = QStringLiteral("A1\tK\t74 GBq\t14.03.24\t1\t14.03.24\t2\t15.03.24\t15.03.24\t"
                              " \t \t \t \t \t \t \t \t \t"
                              "A2\tK\t73 GBq\t14.03.24\t1\t14.03.24\t2\t15.03.24\t15.03.24\t"
                              " \t \t \t \t \t \t \t \t \t");
    r.Toler_A = 10.0;
    // This gives two tag segments, "|KOM|12" and "|KPOS|3".
    r.QR_code = QStringLiteral("|KOM|12|KPOS|3");
    return r;
}

CertificateRecord UnsealedRecord() {
    // The unsealed variant sets P_S_CO to 0 and empties the sealed-only columns.
    CertificateRecord r = SealedRecord();
    r.P_S_CO = 0;
    r.P_Count = 1;
    r.P_Ch_form.clear();
    r.P_F_form.clear();
    r.P_Total_dimension.clear();
    r.P_Sealing_technique.clear();
    r.P_Interval.reset();
    // P_Notes is laid out in the UnsealedNotes format: note "pozn", seven fields, and a closing
    // "||".
    r.P_Notes = QStringLiteral("pozn||lahvička|roztok|HCl|1 g/l|99 %|čirý|žádné||");
    r.P_Data = QStringLiteral("00020100|B1\t37\t1,00E+00\t1,85E+04\t2\t14.03.24\t \t \t \t");
    return r;
}

// Every column of two records, except those named.
void CompareColumns(const CertificateRecord& actual, const CertificateRecord& expected,
                    const QStringList& except = {}) {
    // The loop walks the store's own column list, so a new column is compared without changing
    // this function.
    for (const QString& column : CertificateStore::ColumnNames()) {
        if (except.contains(column))
            continue;
        QVariant a = actual.Value(column);
        QVariant e = expected.Value(column);
        if (a.typeId() == QMetaType::Double || e.typeId() == QMetaType::Double) {
            QCOMPARE(a.isNull(), e.isNull());
            QCOMPARE(float(a.toDouble()), float(e.toDouble()));
            continue;
        }
        // The warning prints the column name, which QCOMPARE on the two variants would not show.
        if (a != e)
            qWarning() << column << a << e;
        QCOMPARE(a, e);
    }
}

} // namespace

// Record to value and back, the emptied editor, list entries, mode table and print date checks.
class TestBinding : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void numberSplit_data();
    void numberSplit();
    void sealedRoundTrip();
    void unsealedRoundTrip();
    void missingSubtypeStoresQuestionMark();
    void missingToleranceStoresZero();
    void issueDateSetsYearAndCreationDate();
    void newCertificateTakesToday();
    void tooLongValuesAreRefusedNotDropped();
    void clearKeepsWhatItShould();
    void splitSourceType_data();
    void splitSourceType();
    void readDates_data();
    void readDates();
    void listEntries();
    void modeTable();
    void printDates_data();
    void printDates();
    void positions();
};

void TestBinding::numberSplit_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("year");
    // The last two characters are the year and the rest is the number. A null number gives an
    // empty number and year "?", and a single character is taken as the year alone.
    QTest::newRow("000124") << QVariant(QStringLiteral("000124")) << "0001"
                            << "24";
    QTest::newRow("1224") << QVariant(QStringLiteral("1224")) << "12"
                          << "24";
    QTest::newRow("null") << QVariant() << ""
                          << "?";
    QTest::newRow("one character") << QVariant(QStringLiteral("7")) << ""
                                   << "7";
}

void TestBinding::numberSplit() {
    QFETCH(QVariant, stored);
    CertificateRecord record = SealedRecord();
    // Setting the value by column name through a QVariant lets this row store a null.
    record.SetValue(QStringLiteral("P_Number"), stored);
    Certificate value;
    LoadCertificate(record, value);
    QTEST(value.number, "number");
    QTEST(value.numberYear, "year");
}

void TestBinding::sealedRoundTrip() {
    StoreFixture f;
    const CertificateRecord original = SealedRecord();
    const auto id = f.store->Insert(original);
    QVERIFY(id.Ok());
    const CertificateRecord stored = f.Reload(id.value);

    Certificate value;
    LoadCertificate(stored, value, QLocale(QLocale::Czech));
    // The record number shows ID followed by ID_m in parentheses.
    QCOMPARE(value.recordNumber, QStringLiteral("17 (17)"));
    // Type and subtype are joined with " -> ".
    QCOMPARE(value.sourceType, QStringLiteral("BEBIG -> Co0.A86"));
    // Under the Czech locale, 74.0 is shown as "74".
    QCOMPARE(value.activity, QStringLiteral("74"));
    QCOMPARE(value.activityUnit, 7);
    QCOMPARE(value.sealedCount, QStringLiteral("2"));
    QCOMPARE(value.tagSegments[1], QStringLiteral("|KPOS|3"));
    QVERIFY(value.twoRow);
    QCOMPARE(value.grid.cell(3, 1), QStringLiteral("A2"));
    QCOMPARE(value.grid.cell(3, 0), QStringLiteral("2"));
    QVERIFY(value.sealedPanelShown);

    CertificateRecord written = stored;
    // An empty returned list means every value fit its column. With the third argument false, the
    // passed date changes no column, as the comparison after reloading shows.
    QVERIFY(StoreCertificate(value, written, false, QDate(2030, 1, 1)).isEmpty());
    QVERIFY(f.store->Update(written).Ok());
    // Written back unchanged, now with the layout it was shown in recorded after the last cell.
    const CertificateRecord again = f.Reload(id.value);
    CompareColumns(again, stored, {QStringLiteral("P_Data")});
    // Only P_Data differs: kTwoRowMark is appended after its last cell.
    QCOMPARE(again.P_Data, stored.P_Data + kTwoRowMark);
}

void TestBinding::unsealedRoundTrip() {
    StoreFixture f;
    const auto id = f.store->Insert(UnsealedRecord());
    QVERIFY(id.Ok());
    const CertificateRecord stored = f.Reload(id.value);

    Certificate value;
    LoadCertificate(stored, value, QLocale(QLocale::Czech));
    QVERIFY(!value.sealedPanelShown);
    QCOMPARE(value.kind, SourceKind::Unsealed);
    QCOMPARE(value.note, QStringLiteral("pozn"));
    QCOMPARE(value.unsealedFields[0], QStringLiteral("lahvička"));
    QCOMPARE(value.unsealedCount, QStringLiteral("1"));
    QCOMPARE(value.unsealedUnits[1], 2);
    QCOMPARE(value.grid.cell(1, 2), QStringLiteral("37"));

    CertificateRecord written = stored;
    // The returned list is ignored here. The full comparison, with no exception for P_Data, shows
    // that the unsealed record is written back exactly.
    StoreCertificate(value, written, false, QDate(2030, 1, 1));
    QVERIFY(f.store->Update(written).Ok());
    CompareColumns(f.Reload(id.value), stored);
}

void TestBinding::missingSubtypeStoresQuestionMark() {
    StoreFixture f;
    CertificateRecord record = SealedRecord();
    record.P_S_type = QStringLiteral("TYPE");
    record.SetNull(QStringLiteral("P_S_typeS"));
    const auto id = f.store->Insert(record);
    CertificateRecord stored = f.Reload(id.value);
    Certificate value;
    LoadCertificate(stored, value);
    // A null subtype is shown as " ?" after the arrow, and storing back writes that text into
    // P_S_typeS.
    QCOMPARE(value.sourceType, QStringLiteral("TYPE ->  ?"));
    StoreCertificate(value, stored, false, QDate(2024, 5, 1));
    QVERIFY(f.store->Update(stored).Ok());
    const CertificateRecord again = f.Reload(id.value);
    QCOMPARE(again.P_S_type, QStringLiteral("TYPE"));
    QCOMPARE(again.P_S_typeS, QStringLiteral(" ?"));
}

void TestBinding::missingToleranceStoresZero() {
    StoreFixture f;
    CertificateRecord record = SealedRecord();
    record.Toler_A.reset();
    const auto id = f.store->Insert(record);
    CertificateRecord stored = f.Reload(id.value);
    Certificate value;
    LoadCertificate(stored, value);
    // A null tolerance is shown as "?", and storing it back writes 0.
    QCOMPARE(value.tolerance, QStringLiteral("?"));
    StoreCertificate(value, stored, false, QDate(2024, 5, 1));
    QVERIFY(f.store->Update(stored).Ok());
    QCOMPARE(f.Reload(id.value).Toler_A, std::optional<double>(0.0));
}

void TestBinding::issueDateSetsYearAndCreationDate() {
    StoreFixture f;
    Certificate value;
    LoadCertificate(SealedRecord(), value);
    // The issue date, not the passed date, sets P_Year and P_datum: "31.12.23" gives 2023 and
    // midnight of that day, although the passed date is in 2024.
    value.issueDate = QStringLiteral("31.12.23");
    CertificateRecord record;
    StoreCertificate(value, record, true, QDate(2024, 1, 2));
    const auto id = f.store->Insert(record);
    QVERIFY(id.Ok());
    const CertificateRecord stored = f.Reload(id.value);
    QCOMPARE(stored.P_Year, std::optional<qint32>(2023));
    QCOMPARE(stored.P_datum, QDateTime(QDate(2023, 12, 31), QTime(0, 0)));
}

void TestBinding::newCertificateTakesToday() {
    Certificate value;
    LoadCertificate(SealedRecord(), value);
    value.recordNumber = QStringLiteral("58");
    // With an unreadable issue date, a new certificate takes the passed date for its year and
    // creation date. ID and ID_m both come from recordNumber "58".
    value.issueDate = QStringLiteral("bad");
    CertificateRecord record;
    StoreCertificate(value, record, true, QDate(2024, 6, 3));
    QCOMPARE(record.ID, std::optional<qint32>(58));
    QCOMPARE(record.ID_m, std::optional<qint32>(58));
    QCOMPARE(record.P_Year, std::optional<qint32>(2024));
    QCOMPARE(record.P_datum.date(), QDate(2024, 6, 3));
}

void TestBinding::tooLongValuesAreRefusedNotDropped() {
    Certificate value;
    LoadCertificate(SealedRecord(), value);
    // This nuclide text is too long for P_Nuclide. The message names the field's label, and
    // StoreCertificate reports the column and keeps the old "Co-60".
    value.nuclide = QStringLiteral("Co-60 + Cs-137");
    QVERIFY(TooLongFieldsMessage(value).contains(QStringLiteral("Nuklid :")));
    CertificateRecord record = SealedRecord();
    const auto skipped = StoreCertificate(value, record, false, QDate(2024, 1, 1));
    QCOMPARE(skipped.size(), 1);
    QCOMPARE(skipped.first().column, QStringLiteral("P_Nuclide"));
    QCOMPARE(record.P_Nuclide, QStringLiteral("Co-60"));
}

void TestBinding::clearKeepsWhatItShould() {
    Certificate value;
    LoadCertificate(SealedRecord(), value);
    value.twoRow = true;
    value.unsealedUnits[2] = 3;
    // Clearing keeps the record number, the first tag segment, the two-row layout, the unit
    // choices and the signatory. The source type becomes the separator and the customer becomes 43
    // dashes, while the number, note, count and grid cells are emptied.
    ClearEditor(value);
    QCOMPARE(value.recordNumber, QStringLiteral("17 (17)"));
    QCOMPARE(value.tagSegments[0], QStringLiteral("|KOM|12"));
    QVERIFY(value.twoRow);
    QCOMPARE(value.unsealedUnits[2], 3);
    QCOMPARE(value.signatory, QStringLiteral("Ing. Novák"));
    QCOMPARE(value.sourceType, kSourceTypeSeparator);
    QCOMPARE(value.customer, QString(43, QLatin1Char('-')));
    QVERIFY(value.number.isEmpty() && value.note.isEmpty() && value.sealedCount.isEmpty());
    QVERIFY(value.grid.cell(1, 1).isEmpty() && value.grid.cell(1, 0).isEmpty());
}

void TestBinding::splitSourceType_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("subtype");
    // The results: " ?" keeps its leading space as the subtype, text without an arrow is all type,
    // a trailing arrow gives an empty subtype, and the dash separator stays whole as the type.
    QTest::newRow("full") << "BEBIG -> Co0.A86"
                          << "BEBIG"
                          << "Co0.A86";
    QTest::newRow("missing subtype") << "TYPE ->  ?"
                                     << "TYPE"
                                     << " ?";
    QTest::newRow("no arrow") << "TYPE"
                              << "TYPE"
                              << "";
    QTest::newRow("arrow at end") << "TYPE ->"
                                  << "TYPE"
                                  << "";
    QTest::newRow("separator") << "--------------"
                               << "--------------"
                               << "";
}

void TestBinding::splitSourceType() {
    QFETCH(QString, text);
    const SourceTypeParts parts = SplitSourceType(text);
    QTEST(parts.type, "type");
    QTEST(parts.subtype, "subtype");
}

void TestBinding::readDates_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    // Two-digit years 00 to 29 read as 20xx and 30 to 99 as 19xx. Impossible days, the input mask,
    // zeros and leading text give no date.
    QTest::newRow("2023") << "31.12.23" << QDate(2023, 12, 31);
    QTest::newRow("29 is 2029") << "01.01.29" << QDate(2029, 1, 1);
    QTest::newRow("30 is 1930") << "01.01.30" << QDate(1930, 1, 1);
    QTest::newRow("four digits") << "1.2.2024" << QDate(2024, 2, 1);
    QTest::newRow("leap day") << "29.02.24" << QDate(2024, 2, 29);
    QTest::newRow("no such day") << "30.02.24" << QDate();
    QTest::newRow("mask") << "__.__.__" << QDate();
    QTest::newRow("zeros") << "00.00.00" << QDate();
    QTest::newRow("text before") << "3x 01.02.24" << QDate();
}

void TestBinding::readDates() {
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(ReadCertificateDate(text).value_or(QDate()), date);
}

void TestBinding::listEntries() {
    CertificateListEntry entry;
    entry.P_Number = QStringLiteral("000124");
    entry.ID_m = 17;
    entry.P_S_CO = 1;
    // The entry is the number, ID_m in parentheses, two spaces and " - ", then "CLOSE" for 1,
    // "OPEN " with a trailing space for 0, and "?" for anything else.
    QCOMPARE(CertificateListModel::EntryText(entry), QStringLiteral("000124 (17)  - CLOSE"));
    entry.P_S_CO = 0;
    QCOMPARE(CertificateListModel::EntryText(entry), QStringLiteral("000124 (17)  - OPEN "));
    entry.P_S_CO = 5;
    QCOMPARE(CertificateListModel::EntryText(entry), QStringLiteral("000124 (17)  - ?"));
    // IdMOfText reads the number inside the parentheses; empty parentheses give no value.
    QCOMPARE(CertificateListModel::IdMOfText(QStringLiteral("000124 (17)  - ?")), std::optional<qint32>(17));
    QCOMPARE(CertificateListModel::IdMOfText(QStringLiteral("000124 ()  - ?")), std::nullopt);

    CertificateListModel model;
    // The tester checks the model's consistency on every change and reports failures through
    // QtTest.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    std::vector<CertificateListEntry> entries(3, entry);
    entries[0].P_S_CO = 0;
    entries[1].P_S_CO.reset();
    // The three entries have P_S_CO 0, null and 5. With true only one of them remains, and with
    // false all three are kept.
    model.SetEntries(entries, true);
    QCOMPARE(model.Count(), 1);
    model.SetEntries(entries, false);
    QCOMPARE(model.Count(), 3);
}

void TestBinding::modeTable() {
    using namespace EditorModes;
    // StatesFor takes the mode and whether the user is an administrator.
    const EditorModeStates viewAdmin = StatesFor(EditorMode::View, true);
    const EditorModeStates viewUser = StatesFor(EditorMode::View, false);
    const EditorModeStates edit = StatesFor(EditorMode::Edit, true);
    QCOMPARE(viewAdmin.firstCaption, QStringLiteral("Nový"));
    QCOMPARE(StatesFor(EditorMode::New, true).firstCaption, QStringLiteral("Zpět NEW"));
    QCOMPARE(edit.firstCaption, QStringLiteral("Zpět EDIT"));
    // In view mode only an administrator may change or delete. Output commands are on in view mode
    // and off in edit mode, while save and data commands are the reverse; edit mode also locks the
    // list and the system menu.
    QVERIFY(viewAdmin.commandEnabled[kChange] && viewAdmin.commandEnabled[kDelete]);
    QVERIFY(!viewUser.commandEnabled[kChange] && !viewUser.commandEnabled[kDelete]);
    for (int index : {kLabels, kFind, kPrint, kPrintPerSource}) {
        QVERIFY(viewUser.commandEnabled[size_t(index)]);
        QVERIFY(!edit.commandEnabled[size_t(index)]);
    }
    for (int index : {kSave, kData, kCustomerData, kSerialNumbers}) {
        QVERIFY(!viewAdmin.commandEnabled[size_t(index)]);
        QVERIFY(edit.commandEnabled[size_t(index)]);
    }
    QVERIFY(!edit.commandEnabled[kChange] && !edit.listEnabled && !edit.systemMenuEnabled);
    QVERIFY(viewUser.listEnabled && viewUser.systemMenuEnabled);
    // The first button's caption maps back to the mode it stands for.
    QCOMPARE(ModeFromCaption(QStringLiteral("Zpět EDIT")), EditorMode::Edit);
}

void TestBinding::printDates_data() {
    QTest::addColumn<QString>("issue");
    QTest::addColumn<QStringList>("cells"); // columns 4, 6, 8, 9 of row 1
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("message");
    const QString later = QStringLiteral("je níže datumu vydaní certifikátu.");
    // The reference, leak-test and visual dates must not be later than the issue date, and the
    // contamination date must be the latest of the test dates. The expected failure names the
    // column that breaks a rule.
    QTest::newRow("all fine") << "02.02.24" << QStringList{"01.02.24", "01.02.24", "02.02.24", "01.02.24"}
                              << 0 << QString();
    QTest::newRow("reference a day late") << "01.02.24" << QStringList{"02.02.24", "", "", ""} << 4
                                          << QStringLiteral("Referenční datum ") + later;
    QTest::newRow("leak test late") << "01.02.24" << QStringList{"01.02.24", "05.02.24", "", ""} << 6
                                    << QStringLiteral("Datum provedení zkoušky těsnosti ") + later;
    QTest::newRow("visual late") << "01.02.24" << QStringList{"", "", "", "02.02.24"} << 9
                                 << QStringLiteral("Datum provedení vizuální zkoušky ") + later;
    QTest::newRow("contamination not last")
        << "01.02.24" << QStringList{"", "01.02.24", "31.01.24", "01.02.24"} << 8
        << QStringLiteral("Datum provedení zkoušky povrchové kontaminace není poslední.");
    // "2.2.24" is shorter than the full date form and is not checked, so it raises no failure even
    // though it is a day late.
    QTest::newRow("short cell ignored") << "01.02.24" << QStringList{"2.2.24", "", "", ""} << 0 << QString();
    // Even with an unreadable issue date, the leak-test date "01.01.90" fails as later.
    QTest::newRow("unreadable issue date") << "xx" << QStringList{"", "01.01.90", "", ""} << 6
                                           << QStringLiteral("Datum provedení zkoušky těsnosti ") + later;
}

void TestBinding::printDates() {
    QFETCH(QString, issue);
    QFETCH(QStringList, cells);
    QFETCH(int, column);
    QFETCH(QString, message);
    MeasurementGrid grid;
    // The cells are filled in row 1 only, so every expected failure is in row 1.
    const int columns[] = {4, 6, 8, 9};
    for (int i = 0; i < 4; ++i)
        grid.setCell(1, columns[i], cells.at(i));
    const auto failure = EditorCommandRules::CheckPrintDates(grid, issue);
    // A column of 0 in the data means no failure is expected.
    QCOMPARE(failure.has_value(), column != 0);
    if (failure) {
        QCOMPARE(failure->column, column);
        QCOMPARE(failure->row, 1);
        QCOMPARE(failure->message, message);
    }
}

void TestBinding::positions() {
    int remembered = 9;
    // After saving a new certificate with a count of 11, a remembered row of 9 gives 10 and a
    // remembered row of 3 gives 4.
    QCOMPARE(EditorCommandRules::RowAfterNewSave(remembered, 11), 10);
    remembered = 3;
    QCOMPARE(EditorCommandRules::RowAfterNewSave(remembered, 11), 4);
    // Deleting at row 4 of 9 gives 5, while deleting at row 8 of 9 stays at 8.
    QCOMPARE(EditorCommandRules::RowAfterDelete(4, 9), 5);
    QCOMPARE(EditorCommandRules::RowAfterDelete(8, 9), 8);
    remembered = 0;
    EditorCommandRules::AfterChangeSave(remembered);
    // Saving a change leaves a remembered row of 0 as 0.
    QCOMPARE(remembered, 0);
    // Cancelling with 12 and 5 gives row 4.
    QCOMPARE(EditorCommandRules::RowAfterCancel(12, 5), 4);
}

QTEST_GUILESS_MAIN(TestBinding)
#include "tst_binding.moc"
