/*
 * Drives the certificate editor window through its numbered command buttons, certificate list,
 * source type and customer lists, and its fields. The Fixture prepares the databases, signatory
 * names and units. Each test builds a Fixture, adds certificate records made by Record, opens the
 * editor through the fixture and presses command buttons by index with Press. It then reads back
 * the widgets, the store, the status lines collected in f.status, and the documents in f.printed.
 * A ScriptedPrompt created before opening queues answers to questions, file dialogs and inputs and
 * records what was shown; some tests also change the database file from outside with the sqlite3
 * program.
 */
#include "certificate/NoteLayout.h"
#include "certificate/ScriptedPrompt.h"
#include "gui/editor/CertificateEditor.h"
#include "gui/editor/MeasurementGridView.h"
#include "gui/widgets/CommandButton.h"
#include "store/CustomerStore.h"
#include "store/DatabaseCreation.h"
#include "store/SourceTypeStore.h"
#include "support/EditorFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QRadioButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QtTest>

namespace {

// Starts from the fixture's base record. idM also sets the customer name and the first grid cell,
// so idM 1 shows "A1". kind goes into P_S_CO, which the list shows as CLOSE for 1, OPEN for 0, and
// "?" for another value such as 7.
CertificateRecord Record(int idM, const QString& number, int kind = 1) {
    CertificateRecord r = EditorRecord(idM, number);
    r.P_Customer = QStringLiteral("Zákazník %1").arg(idM);
    r.P_S_CO = kind;
    // One grid row as tab-separated cells ending in empty ones; its dates are 14.03.24 and
    // 15.03.24, which printChecksDates sets against a 13.03.24 certificate date.
    r.P_Data = QStringLiteral("A%1\tK\t74 GBq\t14.03.24\t1\t14.03.24\t2\t15.03.24\t15.03.24\t"
                              " \t \t \t \t \t \t \t \t \t")
                   .arg(idM);
    return r;
}

// The editor's set-up with two source types (one full, one bare), a customer, signatories and units.
struct Fixture : EditorFixture {
    // The administrator flag goes to EditorFixture and decides whether the number and year fields
    // can be edited in New mode. The full type carries the values that
    // choosingTypeFillsNewCertificate expects to see filled in. The bare type has a Null subtype
    // and is listed as "AMCS -> ?".
    explicit Fixture(bool administrator = false) : EditorFixture(administrator) {
        // Folder in which the production data file dialog starts, as dataCommandShowsFileDialog
        // checks.
        settings.productionDataFolder = dir.filePath(QStringLiteral("vyroba"));
        Database types;
        types.Open(settings.sourceTypesDatabase);
        SourceTypeStore typeStore(types);
        SourceTypeRecord full;
        full.S_type = QStringLiteral("BEBIG");
        full.S_typeS = QStringLiteral("A86");
        full.ISO_clas = QStringLiteral("C66646");
        full.Nuclide = QStringLiteral("Co-60");
        full.Code_M = QStringLiteral("K");
        full.N_test1 = QStringLiteral("1");
        full.N_test3 = QStringLiteral("2");
        full.Live_W = QStringLiteral("15");
        full.Ch_form_En = QStringLiteral("metal");
        typeStore.Insert(full);
        SourceTypeRecord bare;
        bare.S_type = QStringLiteral("AMCS");
        bare.SetNull(QStringLiteral("S_typeS"));
        typeStore.Insert(bare);
        // Customers are stored through the same Database object as the source types.
        CustomerStore customers(types);
        CustomerRecord customer;
        customer.S_Customer = QStringLiteral("Nemocnice");
        customers.Insert(customer);

        // Both files use CRLF line ends; the editor offers two signatories and two result units
        // from them.
        WriteFile(QStringLiteral("NAMELST.TAB"), "Ing. Novák\r\nMgr. Dvořák\r\n");
        WriteFile(QStringLiteral("UNIT.Tab"), "MBq\r\nGBq\r\n");
    }
};

} // namespace

// The certificate editor window driven through its buttons, list and fields.
class TestCertificateEditor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opensWithListsAndLastCertificate();
    void missingDatabaseGivesEmptyEditor();
    void selectingEntryLoadsIt();
    void newProposals_data();
    void newProposals();
    void numberFieldsFollowAdministratorMode();
    void saveNewPadsOldNumbersAndSelectsIt();
    void changeThenCancelRestores();
    void stoppedSaveKeepsNewMode();
    void choosingTypeFillsNewCertificate();
    void deleteAsksTwiceAndMovesOn();
    void printChecksDates();
    void dataCommandShowsFileDialog();
    void largeGridAndCustomerPanel();
    void statusOfStoppedAndFinishedCommands();
    void newAfterSearchCountsWholeTable();
    void typedTextsKeepTheirLimits();
    void numberTakenByAnotherWorkstation();
    void databaseLockedAtOpenRecovers();
    void refusedPrintDoesNotFinish();
    void noteFieldWrapsAtPrintedWidth();
    void listEntriesStayWholeWithSevenDigits();
};

// Three certificates of kinds 1, 0 and 7 are listed as CLOSE, OPEN and "?". The editor opens on
// the last row, record 3, and its number field shows "0003", the first four characters of
// "000324".
void TestCertificateEditor::opensWithListsAndLastCertificate() {
    Fixture f;
    f.Add(Record(1, QStringLiteral("000124")));
    f.Add(Record(2, QStringLiteral("000224"), 0));
    f.Add(Record(3, QStringLiteral("000324"), 7));
    ScriptedPrompt prompt;
    CertificateEditor& editor = f.Open();

    QCOMPARE(editor.windowTitle(), QStringLiteral("Certifikát - Uzavřené zářiče"));
    QCOMPARE(editor.ListModel()->Count(), 3);
    QCOMPARE(editor.ListModel()->TextAt(0), QStringLiteral("000124 (1)  - CLOSE"));
    // "OPEN " carries a trailing space, which gives it the five characters of "CLOSE".
    QCOMPARE(editor.ListModel()->TextAt(1), QStringLiteral("000224 (2)  - OPEN "));
    QCOMPARE(editor.ListModel()->TextAt(2), QStringLiteral("000324 (3)  - ?"));
    QCOMPARE(f.SelectedRow(), 2);
    QCOMPARE(editor.RecordNumberDisplay()->text(), QStringLiteral("3 (3)"));
    QCOMPARE(editor.NumberField()->text(), QStringLiteral("0003"));
    QCOMPARE(editor.RecordCountLabel()->text(), QStringLiteral("Počet záznamů :3"));

    const QComboBox* types = editor.SourceTypeList();
    // A dash placeholder comes first, then the types sorted by name: AMCS comes before BEBIG
    // although BEBIG was inserted first.
    QCOMPARE(types->itemText(0), QStringLiteral("--------------"));
    QStringList entries;
    for (int i = 1; i < types->count(); ++i)
        entries << types->itemText(i);
    QCOMPARE(entries, (QStringList{QStringLiteral("AMCS -> ?"), QStringLiteral("BEBIG -> A86")}));
    // In view mode the customer placeholder is 43 dashes; newProposals expects 14 in New mode.
    QCOMPARE(editor.CustomerList()->itemText(0), QString(43, QLatin1Char('-')));
    QCOMPARE(editor.CustomerList()->itemText(1), QStringLiteral("Nemocnice"));
    QCOMPARE(editor.SignatoryList()->count(), 2);
    QCOMPARE(editor.Grid()->ResultUnits(), (QStringList{QStringLiteral("MBq"), QStringLiteral("GBq")}));
    // The activity unit list holds nine items, not just the two lines of UNIT.Tab that feed the
    // grid's result units.
    QCOMPARE(editor.ActivityUnitList()->count(), 9);

    // View mode, normal user.
    QCOMPARE(editor.CommandButtonAt(0)->text(), QStringLiteral("Nový"));
    // For a normal user in view mode, buttons 1, 2, 3 and 12 are off, while button 8 and the
    // certificate list stay usable.
    QVERIFY(!editor.CommandButtonAt(1)->isEnabled() && !editor.CommandButtonAt(3)->isEnabled());
    QVERIFY(!editor.CommandButtonAt(2)->isEnabled() && !editor.CommandButtonAt(12)->isEnabled());
    QVERIFY(editor.CommandButtonAt(8)->isEnabled() && editor.CertificateList()->isEnabled());
    QVERIFY(editor.OrderField()->isReadOnly());
    QVERIFY(prompt.Shown().isEmpty());
}

// Both database paths point at files that do not exist. The editor opens with no certificates and
// only the type placeholder, and shows no message.
void TestCertificateEditor::missingDatabaseGivesEmptyEditor() {
    Fixture f;
    f.settings.certificatesDatabase = f.dir.filePath(QStringLiteral("chybi.MDB"));
    f.settings.sourceTypesDatabase = f.dir.filePath(QStringLiteral("chybi2.MDB"));
    ScriptedPrompt prompt;
    CertificateEditor& editor = f.Open();
    QCOMPARE(editor.ListModel()->Count(), 0);
    QCOMPARE(editor.RecordCountLabel()->text(), QStringLiteral("Počet záznamů :0"));
    QCOMPARE(editor.SourceTypeList()->count(), 1);
    QVERIFY(prompt.Shown().isEmpty());
}

// A real mouse click on the first row loads that certificate into the fields and grid. The test
// first waits for the window to be exposed and for the row to get a valid rectangle, since
// visualRect is empty before layout.
void TestCertificateEditor::selectingEntryLoadsIt() {
    Fixture f;
    for (int i = 1; i <= 3; ++i)
        f.Add(Record(i, QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')) + QStringLiteral("24")));
    CertificateEditor& editor = f.Open();
    QListView* list = editor.CertificateList();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QTRY_VERIFY(list->visualRect(editor.ListModel()->index(0)).isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(editor.ListModel()->index(0)).center());
    QCOMPARE(editor.RecordNumberDisplay()->text(), QStringLiteral("1 (1)"));
    QCOMPARE(editor.OrderField()->text(), QStringLiteral("OBJ-1"));
    QCOMPARE(editor.Grid()->CellText(1, 1), QStringLiteral("A1"));
    QCOMPARE(editor.RememberedPosition(), 0);
}

// Rows give the existing numbers, then the proposed number, year and record number. With "012324"
// in year 24 the next number is "0124". A number only from year 23 restarts at "0001", and an
// empty table gives "0001" with record number 1. Otherwise the highest idM is 57, so the record
// number is 58.
void TestCertificateEditor::newProposals_data() {
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("recordNumber");
    QTest::newRow("same year") << QStringList{QStringLiteral("000124"), QStringLiteral("012324")} << "0124"
                               << "24"
                               << "58";
    QTest::newRow("last year") << QStringList{QStringLiteral("012323")} << "0001"
                               << "24"
                               << "58";
    QTest::newRow("empty table") << QStringList{} << "0001"
                                 << "24"
                                 << "1";
}

void TestCertificateEditor::newProposals() {
    QFETCH(QStringList, numbers);
    Fixture f;
    for (int i = 0; i < numbers.size(); ++i)
        f.Add(Record(57 - numbers.size() + 1 + i, numbers.at(i)));
    CertificateEditor& editor = f.Open();
    f.Press(0);
    QCOMPARE(editor.Mode(), EditorMode::New);
    QCOMPARE(editor.CommandButtonAt(0)->text(), QStringLiteral("Zpět NEW"));
    QTEST(editor.NumberField()->text(), "number");
    QTEST(editor.YearField()->text(), "year");
    QTEST(editor.RecordNumberDisplay()->text(), "recordNumber");
    // The expected issue date 06.05.24 and year 24 make "012323" a number from an earlier year.
    QCOMPARE(editor.Field(QStringLiteral("issueDate"))->text(), QStringLiteral("06.05.24"));
    QCOMPARE(editor.CustomerList()->itemText(0), QString(14, QLatin1Char('-')));
    QCOMPARE(editor.CustomerList()->currentIndex(), 0);
    QCOMPARE(editor.windowTitle(), QStringLiteral("Certifikát - ..."));
    QVERIFY(editor.CommandButtonAt(2)->isEnabled() && editor.CommandButtonAt(12)->isEnabled());
    QVERIFY(!editor.CommandButtonAt(8)->isEnabled() && !editor.CertificateList()->isEnabled());
    // New finishes, so the status shows the started command followed by "Hotovo...".
    QCOMPARE(f.status, (QStringList{QStringLiteral("Provádím příkaz : Nový"), QStringLiteral("Hotovo...")}));
}

void TestCertificateEditor::numberFieldsFollowAdministratorMode() {
    // Each pass builds its own Fixture. In New mode the number and year fields can be edited only
    // by an administrator, while the order field can be edited by both and button 1 stays off.
    for (bool administrator : {false, true}) {
        Fixture f(administrator);
        f.Add(Record(1, QStringLiteral("000124")));
        CertificateEditor& editor = f.Open();
        f.Press(0);
        QCOMPARE(editor.NumberField()->isReadOnly(), !administrator);
        QCOMPARE(editor.YearField()->isReadOnly(), !administrator);
        QVERIFY(!editor.OrderField()->isReadOnly());
        QCOMPARE(editor.CommandButtonAt(1)->isEnabled(), false);
    }
}

// The stored "1224" is rewritten as "001224", padded with zeros to six characters. The new
// certificate is stored as "000224" with idM 3 and selected as the last row. A sealed count is set
// because a save without one stops, as stoppedSaveKeepsNewMode shows.
void TestCertificateEditor::saveNewPadsOldNumbersAndSelectsIt() {
    Fixture f;
    f.Add(Record(1, QStringLiteral("1224")));
    f.Add(Record(2, QStringLiteral("000124")));
    ScriptedPrompt prompt;
    CertificateEditor& editor = f.Open();
    f.Press(0);
    QTest::keyClicks(editor.OrderField(), QStringLiteral("NOVÁ"));
    editor.SealedCountField()->setText(QStringLiteral("1"));
    f.Press(2);
    QVERIFY2(prompt.Shown().isEmpty(), qPrintable(prompt.MessageTexts().join(u'|')));
    QCOMPARE(editor.Mode(), EditorMode::View);
    QCOMPARE(editor.ListModel()->Count(), 3);
    QCOMPARE(editor.ListModel()->TextAt(0), QStringLiteral("001224 (1)  - CLOSE"));
    QCOMPARE(f.store->FindByIdM(1).value->P_Number, QStringLiteral("001224"));
    QCOMPARE(f.SelectedRow(), 2);
    QCOMPARE(editor.ListModel()->TextAt(2), QStringLiteral("000224 (3)  - CLOSE"));
    const auto stored = f.store->FindByIdM(3).value;
    QVERIFY(stored);
    QCOMPARE(stored->P_Order, QStringLiteral("NOVÁ"));
    QCOMPARE(stored->P_datum.date(), f.today);
    QCOMPARE(editor.RecordCountLabel()->text(), QStringLiteral("Počet záznamů :3"));
}

// Even for an administrator, change mode keeps the number and year read-only and both sealed
// options off. Cancelling brings back the loaded values on row 1 and leaves the store untouched.
void TestCertificateEditor::changeThenCancelRestores() {
    Fixture f(true);
    for (int i = 1; i <= 3; ++i)
        f.Add(Record(i, QStringLiteral("00%1").arg(i) + QStringLiteral("24")));
    CertificateEditor& editor = f.Open();
    editor.SelectListRow(1);
    f.Press(1);
    QCOMPARE(editor.CommandButtonAt(0)->text(), QStringLiteral("Zpět EDIT"));
    QVERIFY(editor.NumberField()->isReadOnly() && editor.YearField()->isReadOnly());
    QVERIFY(!editor.SealedOption()->isEnabled() && !editor.UnsealedOption()->isEnabled());
    QVERIFY(!editor.OrderField()->isReadOnly());
    editor.OrderField()->setText(QStringLiteral("ZMĚNA"));
    f.Press(0);
    QCOMPARE(editor.Mode(), EditorMode::View);
    QCOMPARE(f.SelectedRow(), 1);
    QCOMPARE(editor.OrderField()->text(), QStringLiteral("OBJ-2"));
    QCOMPARE(f.store->FindByIdM(2).value->P_Order, QStringLiteral("OBJ-2"));

    // A saved change stays and the remembered position moves up.
    f.Press(1);
    editor.OrderField()->setText(QStringLiteral("ZMĚNA"));
    f.Press(2);
    QCOMPARE(editor.Mode(), EditorMode::View);
    QCOMPARE(f.store->FindByIdM(2).value->P_Order, QStringLiteral("ZMĚNA"));
    QCOMPARE(f.store->Count().value, 3);
    QCOMPARE(editor.RememberedPosition(), 0);
}

// Without a sealed count the save stops with one warning. The window stays in New mode with the
// typed order, Save stays enabled, and nothing is stored.
void TestCertificateEditor::stoppedSaveKeepsNewMode() {
    Fixture f;
    f.Add(Record(1, QStringLiteral("000124")));
    ScriptedPrompt prompt;
    CertificateEditor& editor = f.Open();
    f.Press(0);
    editor.OrderField()->setText(QStringLiteral("bez počtu"));
    f.Press(2);
    QCOMPARE(prompt.MessageTexts(), QStringList{QStringLiteral("Pozor, nemáte zadaný počet zářičů !")});
    QCOMPARE(editor.Mode(), EditorMode::New);
    QVERIFY(editor.CommandButtonAt(2)->isEnabled());
    QCOMPARE(editor.OrderField()->text(), QStringLiteral("bez počtu"));
    QCOMPARE(f.store->Count().value, 1);
    QVERIFY(f.status.contains(QStringLiteral("Provádím příkaz : Uložit")));
    QVERIFY(f.status.last() != QStringLiteral("Hotovo...")); // a stopped command does not finish
}

// Activating a type acts only in New mode. There it asks whether production data will be loaded,
// and after No it fills the nuclide, working life, chemical form and grid from BEBIG. Setting the
// sealed count to 3 fills row 3 with code "K" and row number 3.
void TestCertificateEditor::choosingTypeFillsNewCertificate() {
    Fixture f;
    ScriptedPrompt prompt;
    CertificateEditor& editor = f.Open();
    QComboBox* types = editor.SourceTypeList();
    const int bebig = types->findText(QStringLiteral("BEBIG -> A86"));
    types->setCurrentIndex(bebig);
    Q_EMIT types->activated(bebig); // view mode: nothing happens
    QVERIFY(prompt.Shown().isEmpty());
    QVERIFY(editor.Field(QStringLiteral("nuclide"))->text().isEmpty());

    f.Press(0);
    prompt.Answer(PromptAnswer::No);
    types->setCurrentIndex(bebig);
    // setCurrentIndex alone does not emit activated, so the user's choice is imitated by emitting
    // it directly.
    Q_EMIT types->activated(bebig);
    QCOMPARE(prompt.MessageTexts(), QStringList{QStringLiteral("Budete načítat data z výroby ?")});
    QCOMPARE(editor.Field(QStringLiteral("nuclide"))->text(), QStringLiteral("Co-60"));
    QCOMPARE(editor.Field(QStringLiteral("workingLife"))->text(), QStringLiteral("15"));
    QCOMPARE(editor.Field(QStringLiteral("chemicalForm"))->text(), QStringLiteral("metal"));
    QCOMPARE(editor.Grid()->CellText(1, 2), QStringLiteral("K"));
    QCOMPARE(editor.Grid()->CellText(1, 7), QStringLiteral("2"));
    editor.SealedCountField()->setText(QStringLiteral("3"));
    QCOMPARE(editor.Grid()->CellText(3, 2), QStringLiteral("K"));
    QCOMPARE(editor.Grid()->CellText(3, 0), QStringLiteral("3"));
}

// Deletion asks two questions, both defaulting to No, and a No to either one stops it. On row 4,
// number 000524, Yes then No deletes nothing. Two Yes answers delete it, and the selection moves
// to row 5 of the nine left, which holds idM 7 and shows as "7 (7)".
void TestCertificateEditor::deleteAsksTwiceAndMovesOn() {
    Fixture f(true);
    for (int i = 1; i <= 10; ++i)
        f.Add(Record(i, QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')) + QStringLiteral("24")));
    ScriptedPrompt prompt;
    CertificateEditor& editor = f.Open();
    editor.SelectListRow(4);

    prompt.Answer(PromptAnswer::Yes);
    prompt.Answer(PromptAnswer::No);
    f.Press(3);
    QCOMPARE(f.store->Count().value, 10);
    QCOMPARE(prompt.Shown().size(), 2);
    const PromptMessage first = prompt.Shown().at(0).message;
    QCOMPARE(first.text, QStringLiteral("Chcete vymazat záznam certifikátu č.:000524 ?"));
    QCOMPARE(first.title, QStringLiteral("Dotaz"));
    QCOMPARE(first.defaultAnswer, PromptAnswer::No);
    const PromptMessage second = prompt.Shown().at(1).message;
    QCOMPARE(second.text, QStringLiteral("Záznam certifikátu č.:000524 bude nenávratně vymazán. "));
    QCOMPARE(second.title, QStringLiteral("Oznámení"));
    QCOMPARE(second.defaultAnswer, PromptAnswer::No);

    prompt.Answer(PromptAnswer::Yes);
    prompt.Answer(PromptAnswer::Yes);
    f.Press(3);
    QCOMPARE(f.store->Count().value, 9);
    QCOMPARE(editor.ListModel()->Count(), 9);
    QCOMPARE(f.SelectedRow(), 5);
    QCOMPARE(editor.RecordNumberDisplay()->text(), QStringLiteral("7 (7)"));
    QCOMPARE(editor.RecordCountLabel()->text(), QStringLiteral("Počet záznamů :9"));
}

// Button 9 prints the current, last certificate with the PerSource layout and shows no message. On
// certificate 1, with P_date 13.03.24, button 8 prints nothing, shows one error, and marks grid
// cell (1,4) pink but not (1,6).
void TestCertificateEditor::printChecksDates() {
    Fixture f;
    CertificateRecord late = Record(1, QStringLiteral("000124"));
    late.P_date = QStringLiteral("13.03.24"); // reference date 14.03.24 is one day later
    f.Add(late);
    f.Add(Record(2, QStringLiteral("000224")));
    ScriptedPrompt prompt;
    CertificateEditor& editor = f.Open();

    f.Press(9);
    QCOMPARE(f.printed.size(), 1);
    QCOMPARE(f.printed.first().second, CertificateEditor::PrintLayout::PerSource);
    // The printed number is the four-digit part of "000224".
    QCOMPARE(f.printed.first().first.number, QStringLiteral("0002"));

    editor.SelectListRow(0);
    f.Press(8);
    QCOMPARE(f.printed.size(), 1);
    QCOMPARE(prompt.Shown().size(), 1);
    QCOMPARE(prompt.Last()->message.text,
             QStringLiteral("Referenční datum je níže datumu vydaní certifikátu."));
    QCOMPARE(prompt.Last()->message.title, QStringLiteral("Chyba"));
    QVERIFY(editor.Grid()->IsPink(1, 4));
    QVERIFY(!editor.Grid()->IsPink(1, 6));
}

void TestCertificateEditor::dataCommandShowsFileDialog() {
    Fixture f;
    f.Add(Record(1, QStringLiteral("000124")));
    ScriptedPrompt prompt;
    CertificateEditor& editor = f.Open();
    QStringList paths;
    // The hook takes the place of reading a spreadsheet: it records each path it is given and, for
    // the Customer source, sets the nuclide.
    editor.SetImportHook([&](const QString& path, CertificateEditor::ImportSource source, Certificate& c) {
        paths << path;
        if (source == CertificateEditor::ImportSource::Customer)
            c.nuclide = QStringLiteral("Cs-137");
        return true;
    });
    f.Press(0);
    prompt.AnswerText(QStringLiteral("/data/vyroba.xlsx"));
    // Button 7 opens the production dialog, answered with a path; button 10 opens a second dialog,
    // which is cancelled, yet the hook still runs with an empty path.
    f.Press(7);
    prompt.AnswerCancel();
    f.Press(10);
    QCOMPARE(paths, (QStringList{QStringLiteral("/data/vyroba.xlsx"), QString()}));
    QCOMPARE(prompt.Shown().at(0).message.title, QStringLiteral("Načtení dat z výroby ve formátu MS Excel"));
    // The production dialog starts in the fixture's productionDataFolder.
    QCOMPARE(prompt.Shown().at(0).detail, f.settings.productionDataFolder);
    QCOMPARE(prompt.Shown().at(0).filter,
             QStringLiteral("Sešity (*.xls *.xlsx *.ods);;Data z výroby (*.XLS*);;Všechny soubory (*.*)"));
    QCOMPARE(
        prompt.Shown().at(1).filter,
        QStringLiteral("Sešity (*.xls *.xlsx *.ods);;Data E + H z výroby (*.XLS*);;Všechny soubory (*.*)"));
    QCOMPARE(editor.Field(QStringLiteral("nuclide"))->text(), QStringLiteral("Cs-137"));
}

// Clicking the grid's caption band switches to a large grid: the grid moves up, the list shrinks
// below a fifth of its height, and the sealed panel and note field hide while the order field
// stays. A second click restores the exact positions. Double clicks on the number label show and
// hide the customer panel.
void TestCertificateEditor::largeGridAndCustomerPanel() {
    Fixture f;
    f.Add(Record(1, QStringLiteral("000124")));
    CertificateEditor& editor = f.Open();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    const int normalTop = editor.Grid()->y();
    const int listHeight = editor.CertificateList()->height();
    QTest::mouseClick(editor.Grid()->CaptionBand(), Qt::LeftButton);
    QVERIFY(editor.IsLargeGrid());
    QVERIFY(editor.Grid()->y() < normalTop);
    QVERIFY(editor.CertificateList()->height() < listHeight / 5);
    QVERIFY(!editor.SealedPanel()->isVisible() && !editor.NoteField()->isVisible());
    QVERIFY(editor.OrderField()->isVisible());
    QTest::mouseClick(editor.Grid()->CaptionBand(), Qt::LeftButton);
    QCOMPARE(editor.Grid()->y(), normalTop);
    QCOMPARE(editor.CertificateList()->height(), listHeight);
    QVERIFY(editor.SealedPanel()->isVisible() && !editor.UnsealedPanel()->isVisible());

    QVERIFY(!editor.CustomerPanel()->isVisible());
    QTest::mouseDClick(editor.NumberLabel(), Qt::LeftButton);
    QVERIFY(editor.CustomerPanel()->isVisible());
    QTest::mouseDClick(editor.NumberLabel(), Qt::LeftButton);
    QVERIFY(!editor.CustomerPanel()->isVisible());
}

// A refused command leaves only its start line. A failed date check adds an empty line after the
// start line. A finished command ends with "Hotovo...".
void TestCertificateEditor::statusOfStoppedAndFinishedCommands() {
    Fixture f(true);
    CertificateRecord late = Record(1, QStringLiteral("000124"));
    late.P_date = QStringLiteral("13.03.24");
    f.Add(late);
    ScriptedPrompt prompt;
    CertificateEditor& editor = f.Open();
    const QString started = QStringLiteral("Provádím příkaz : ");

    // A refused deletion and a failed date check stop before "Hotovo...".
    f.status.clear();
    prompt.Answer(PromptAnswer::No);
    f.Press(3);
    QCOMPARE(f.status, QStringList{started + QStringLiteral("Vymazat")});
    f.status.clear();
    f.Press(8);
    QCOMPARE(f.status, (QStringList{started + QStringLiteral("Tisk"), QString()}));
    QVERIFY(f.printed.isEmpty());

    // "v.č." is one of the editor's commands.
    f.Press(0);
    editor.SealedCountField()->setText(QStringLiteral("2"));
    f.status.clear();
    // Button 12 opens an input dialog, answered here with "000"; a sealed count of 2 is set first
    // in New mode.
    prompt.AnswerText(QStringLiteral("000"));
    f.Press(12);
    QCOMPARE(prompt.Last()->kind, ScriptedPrompt::Kind::Input);
    QCOMPARE(f.status, (QStringList{started + QStringLiteral("v.č."), QStringLiteral("Hotovo...")}));
}

// After a one-entry search result, New counts the whole table of four. It proposes record 5 and
// number "0005" and makes idM 4, the last record, current.
void TestCertificateEditor::newAfterSearchCountsWholeTable() {
    Fixture f;
    for (int i = 1; i <= 4; ++i)
        f.Add(Record(i, QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')) + QStringLiteral("24")));
    CertificateEditor& editor = f.Open();
    std::vector<CertificateListEntry> found = f.store->ListEntries().value;
    // Keeps only the first listed entry as the search result to show.
    found.resize(1);
    editor.ShowSearchResults(found);
    QCOMPARE(editor.RecordCountLabel()->text(), QStringLiteral("Počet záznamů :1"));
    QCOMPARE(editor.CurrentRecord()->ID_m, 1);
    f.Press(0);
    QCOMPARE(editor.RecordCountLabel()->text(), QStringLiteral("Počet záznamů :4"));
    QCOMPARE(editor.CurrentRecord()->ID_m, 4);
    QCOMPARE(editor.RecordNumberDisplay()->text(), QStringLiteral("5"));
    QCOMPARE(editor.NumberField()->text(), QStringLiteral("0005"));
}

// Types 60 digits into each field and checks how many are kept: 0 for numberYear, 20 for order,
// ISO class and nuclide, 2 for tolerance, and 50 for the first unsealed field.
void TestCertificateEditor::typedTextsKeepTheirLimits() {
    Fixture f;
    CertificateEditor& editor = f.Open();
    f.Press(0);
    const QString typed = QStringLiteral("1234567890").repeated(6);
    const QList<std::pair<const char*, int>> limits{{"numberYear", 0}, {"order", 20},
                                                    {"isoClass", 20},  {"nuclide", 20},
                                                    {"tolerance", 2},  {"unsealedField1", 50}};
    for (const auto& [name, limit] : limits) {
        QLineEdit* field = editor.Field(QString::fromLatin1(name));
        field->clear();
        QTest::keyClicks(field, typed);
        QCOMPARE(field->text(), typed.left(limit)); // the year is read-only outside administrator mode
    }
    QLineEdit* tolerance = editor.Field(QStringLiteral("tolerance"));
    // A longer value from an import stays whole and may only shrink.
    Certificate value = editor.Value();
    value.tolerance = QStringLiteral("7,5");
    editor.SetValue(value);
    QCOMPARE(tolerance->text(), QStringLiteral("7,5"));
    // end(false) moves the cursor to the end without selecting, so Backspace removes only the last
    // character and "7,5" becomes "7,".
    tolerance->end(false);
    QTest::keyClick(tolerance, Qt::Key_Backspace);
    QCOMPARE(tolerance->text(), QStringLiteral("7,"));
}

// QTEST_MAIN defines main for the whole class, so the slots defined after it are run as well.
QTEST_MAIN(TestCertificateEditor)
// Another workstation stores the proposed numbers between "Nový" and "Uložit".
void TestCertificateEditor::numberTakenByAnotherWorkstation() {
    // Runs once for a normal user and once for an administrator, each with its own fixture. After
    // New proposes "0002", sqlite3 inserts certificate 000224 with ID and idM 2 into the same
    // file, so the save meets a number already taken.
    for (bool administrator : {false, true}) {
        Fixture f(administrator);
        f.Add(Record(1, QStringLiteral("000124")));
        ScriptedPrompt prompt;
        CertificateEditor& editor = f.Open();
        f.Press(0);
        QCOMPARE(editor.NumberField()->text(), QStringLiteral("0002"));
        QCOMPARE(editor.RecordNumberDisplay()->text(), QStringLiteral("2"));
        editor.SealedCountField()->setText(QStringLiteral("1"));
        // Exit code 0 means the sqlite3 program was found and the insert ran.
        QCOMPARE(QProcess::execute(QStringLiteral("sqlite3"),
                                   {f.settings.certificatesDatabase,
                                    QStringLiteral("INSERT INTO PROTOCOL (ID, ID_m, P_Number, P_S_CO) "
                                                   "VALUES (2, 2, '000224', 1);")}),
                 0);
        const QString taken = QStringLiteral("Certifikát č.:000224 již existuje ! Záznam nelze uložit.");
        if (administrator) {
            // The operator may type another number: refused as it stands.
            f.Press(2);
            QCOMPARE(prompt.MessageTexts(), QStringList{taken});
            QCOMPARE(editor.Mode(), EditorMode::New);
            continue;
        }
        // A normal user is offered the next free number, 000324. No keeps New mode and the
        // proposed "0002", while Yes stores the certificate as ID and idM 3.
        const QString offer =
            taken + QStringLiteral("\nChcete certifikát uložit pod dalším volným číslem 000324 ?");
        prompt.Answer(PromptAnswer::No);
        f.Press(2);
        QCOMPARE(prompt.MessageTexts(), QStringList{offer});
        QCOMPARE(editor.Mode(), EditorMode::New);
        QCOMPARE(editor.NumberField()->text(), QStringLiteral("0002"));
        QVERIFY(editor.CommandButtonAt(2)->isEnabled());
        // Drops the recorded messages so that the second press is checked on its own.
        prompt.Clear();
        prompt.Answer(PromptAnswer::Yes);
        f.Press(2);
        QCOMPARE(prompt.MessageTexts(), QStringList{offer});
        QCOMPARE(editor.Mode(), EditorMode::View);
        const auto stored = f.store->FindByNumber(QStringLiteral("000324")).value;
        QVERIFY(stored);
        QCOMPARE(*stored->ID, 3);
        QCOMPARE(*stored->ID_m, 3);
        QCOMPARE(f.store->Count().value, 3);
    }
}

// A file locked by another program while the window loads: the next command opens it.
void TestCertificateEditor::databaseLockedAtOpenRecovers() {
    Fixture f;
    f.Add(Record(1, QStringLiteral("000124")));
    f.Add(Record(2, QStringLiteral("000224")));
    // The fixture's own connection is closed so that only the sqlite3 process holds the file.
    f.db.Close();
    QProcess holder;
    holder.start(QStringLiteral("sqlite3"), {f.settings.certificatesDatabase});
    QVERIFY(holder.waitForStarted());
    // With the DELETE journal mode, an exclusive transaction blocks readers as well; "held" is
    // printed once the lock is taken.
    holder.write("PRAGMA journal_mode=DELETE;\nBEGIN EXCLUSIVE;\nSELECT 'held';\n");
    QVERIFY(holder.waitForReadyRead(10000));
    // Output is read until the word arrives, so the lock is in place before the editor opens.
    while (!holder.readAllStandardOutput().contains("held"))
        QVERIFY(holder.waitForReadyRead(10000));
    ScriptedPrompt prompt;
    CertificateEditor& editor = f.Open(); // waits for the lock, then shows no certificates
    QCOMPARE(editor.ListModel()->Count(), 0);
    // Committing and quitting releases the lock. The next command, New, then finds both
    // certificates and proposes number 0003 and record 3.
    holder.write("COMMIT;\n.quit\n");
    QVERIFY(holder.waitForFinished(10000));
    f.Press(0);
    QCOMPARE(editor.ListModel()->Count(), 2);
    QCOMPARE(editor.NumberField()->text(), QStringLiteral("0003"));
    QCOMPARE(editor.RecordNumberDisplay()->text(), QStringLiteral("3"));
    QVERIFY(prompt.Shown().isEmpty());
}

// A document refused (by the preview, or by the checks before printing, which name it and the
// cell) does not end with "Hotovo..." and leaves no command in the status bar.
void TestCertificateEditor::refusedPrintDoesNotFinish() {
    Fixture f;
    f.Add(Record(1, QStringLiteral("000124")));
    // The fixture's preview refuses the document, so button 9 hands one document over, and the
    // status ends with an empty line instead of "Hotovo...".
    f.printAccepted = false;
    ScriptedPrompt prompt;
    CertificateEditor& editor = f.Open();
    f.Press(9);
    QCOMPARE(f.printed.size(), 1);
    QCOMPARE(f.status, (QStringList{QStringLiteral("Provádím příkaz : EH Tisk"), QString()}));

    f.status.clear();
    // The hook refuses PerSource documents, naming cell (1,6), and only warns for other layouts.
    // Button 9's PerSource print is therefore refused before the preview, and printed stays at 1.
    editor.SetPrintCheckHook([](const Certificate&, CertificateEditor::PrintLayout layout) {
        PrintCheck check;
        if (layout == CertificateEditor::PrintLayout::PerSource) {
            check.refusal = QStringLiteral("Zdroje 4, 5 nemají data.");
            check.row = 1;
            check.column = 6;
        } else {
            check.warnings << QStringLiteral("Řádky za počtem kusů.");
        }
        return check;
    });
    f.Press(9);
    QCOMPARE(f.printed.size(), 1);
    QCOMPARE(prompt.MessageTexts().last(), QStringLiteral("Zdroje 4, 5 nemají data."));
    QCOMPARE(f.status, (QStringList{QStringLiteral("Provádím příkaz : EH Tisk"), QString()}));
    // A warning is asked; No prints nothing.
    prompt.Answer(PromptAnswer::No);
    // Button 8 uses the other layout and meets the warning, which is asked with "Chcete přesto
    // pokračovat ?" appended.
    f.Press(8);
    QCOMPARE(f.printed.size(), 1);
    QCOMPARE(prompt.MessageTexts().last(),
             QStringLiteral("Řádky za počtem kusů.\n\nChcete přesto pokračovat ?"));
}

// The note field breaks its lines where the certificate breaks them, whatever the field's width.
void TestCertificateEditor::noteFieldWrapsAtPrintedWidth() {
    // Sets a note made of a long sentence, a second paragraph and 300 W's, then compares the lines
    // of the field's own layout with NoteLayout::Lines. The field is narrower than half the
    // printed wrap width, so equal lines show that wrapping follows the printed width, not the
    // widget's.
    Fixture f;
    f.Add(Record(1, QStringLiteral("000124")));
    CertificateEditor& editor = f.Open();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    const QString note =
        QStringLiteral("Source is classified as high activity sealed radioactive source (HASS), date of "
                       "manufacture of the "
                       "source is the same with the date issue of certificate.\nDruhá řádka poznámky\n") +
        QString(300, u'W');
    Certificate value = editor.Value();
    value.note = note;
    editor.SetValue(value);
    QTextEdit* field = editor.NoteField();
    QVERIFY(field->width() < NoteLayout::FieldWrapWidth(field->logicalDpiX()) / 2);
    field->document()->size(); // lays the field's text out
    QStringList shown;
    // Each text block is a paragraph, and each layout line in it gives one shown line by its start
    // and length.
    for (QTextBlock block = field->document()->begin(); block.isValid(); block = block.next())
        for (int i = 0; i < block.layout()->lineCount(); ++i)
            shown << block.text().mid(block.layout()->lineAt(i).textStart(),
                                      block.layout()->lineAt(i).textLength());
    const QStringList printed = NoteLayout::Lines(note);
    QCOMPARE(shown, printed);
    QVERIFY(printed.size() >= 5);
    QVERIFY(printed.at(0).startsWith(QStringLiteral("Source is classified")));
    QCOMPARE(printed.at(2), QStringLiteral("Druhá řádka poznámky"));
}

// Every entry of the list gets room for its whole text, also after a save adds a longer one
// (a seven-digit record number) in place.
void TestCertificateEditor::listEntriesStayWholeWithSevenDigits() {
    // A record with idM 999999 makes New propose 1000000, a seven-digit number. After the save
    // every list entry must still fit its cell, and the new entry is selected and visible. The
    // record number display must hold "1000000 (1000000)" between the year field and the sealed
    // panel.
    Fixture f;
    f.Add(Record(1, QStringLiteral("000124")));
    f.Add(Record(999999, QStringLiteral("000224")));
    ScriptedPrompt prompt;
    CertificateEditor& editor = f.Open();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    CertificateListView* list = editor.CertificateList();
    const auto checkWhole = [&] {
        // Allows the style's focus frame margin plus one pixel on each side, doubled for left and
        // right.
        const int margins = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
        for (int row = 0; row < editor.ListModel()->Count(); ++row) {
            const QString text = editor.ListModel()->TextAt(row);
            const QRect cell = list->visualRect(editor.ListModel()->index(row));
            // QVERIFY2 names the entry text that does not fit.
            QVERIFY2(cell.width() >= list->fontMetrics().horizontalAdvance(text) + margins, qPrintable(text));
        }
    };
    checkWhole();
    f.Press(0);
    QCOMPARE(editor.RecordNumberDisplay()->text(), QStringLiteral("1000000"));
    editor.SealedCountField()->setText(QStringLiteral("1"));
    f.Press(2);
    QVERIFY2(prompt.Shown().isEmpty(), qPrintable(prompt.MessageTexts().join(u'|')));
    QCOMPARE(editor.ListModel()->Count(), 3);
    QCOMPARE(editor.ListModel()->TextAt(2), QStringLiteral("000324 (1000000)  - CLOSE"));
    QCOMPARE(f.SelectedRow(), 2);
    checkWhole();
    // The selected cell lies inside the viewport, so the list has scrolled to the saved entry.
    QVERIFY(list->viewport()->rect().contains(list->visualRect(list->currentIndex())));
    // The record number display holds both seven-digit numbers in the window's font, between the
    // year field and the panel.
    QLabel* display = editor.RecordNumberDisplay();
    QCOMPARE(display->text(), QStringLiteral("1000000 (1000000)"));
    QCOMPARE(display->font(), editor.font());
    QVERIFY(display->fontMetrics().horizontalAdvance(display->text()) <= display->contentsRect().width());
    QVERIFY(display->geometry().left() > editor.YearField()->geometry().right());
    QVERIFY(display->geometry().right() < editor.SealedPanel()->geometry().left());
    // The item under the centre of the selected cell must be the selected item itself.
    QCOMPARE(list->indexAt(list->visualRect(list->currentIndex()).center()), list->currentIndex());
}

#include "tst_certificate_editor.moc"
