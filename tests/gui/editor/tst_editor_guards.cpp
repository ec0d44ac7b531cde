/*
 * Qt Test cases that drive the certificate editor through an EditorFixture seeded with one source
 * type and a unit table. They press command buttons by index and feed keys, clicks and wheel
 * events, then check the widgets, the store, the status line, print requests and prompt messages.
 * ScriptedPrompt records every message shown and hands out queued answers. Each test constructs it
 * before the editor is opened. Each test builds its own Fixture, so stored certificates and
 * written files never carry over from one test to the next.
 */
#include "certificate/ScriptedPrompt.h"
#include "gui/editor/CertificateEditor.h"
#include "gui/editor/MeasurementGridView.h"
#include "gui/widgets/CommandButton.h"
#include "store/CustomerStore.h"
#include "store/DatabaseCreation.h"
#include "store/SourceTypeStore.h"
#include "support/EditorFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QWheelEvent>
#include <QtTest>

namespace {

// Builds a stored certificate from EditorRecord with a customer, a note and a tab-separated P_Data
// row whose first field carries idM; for example, idM 1 gives a row that starts with "A1".
CertificateRecord Record(int idM, const QString& number) {
    CertificateRecord r = EditorRecord(idM, number);
    r.P_Customer = QStringLiteral("Nemocnice");
    r.P_Notes = QStringLiteral("Poznámka");
    r.QR_code = QStringLiteral("KOM:4711@");
    r.P_Data = QStringLiteral("A%1\tK\t74 GBq\t14.03.24\t1\t14.03.24\t2\t15.03.24\t15.03.24\t").arg(idM);
    return r;
}

// The editor's set-up with one source type with a long note, and three units.
struct Fixture : EditorFixture {
    // The flag goes to EditorFixture unchanged; the tests that use commands 1, 3 or 9 (change,
    // delete, print) build the fixture with true.
    explicit Fixture(bool administrator = false) : EditorFixture(administrator) {
        Database types;
        types.Open(settings.sourceTypesDatabase);
        SourceTypeRecord type;
        type.S_type = QStringLiteral("BEBIG");
        type.S_typeS = QStringLiteral("A86");
        type.Nuclide = QStringLiteral("Co-60");
        type.Notes_Cz = QStringLiteral("Dlouhá poznámka typu");
        SourceTypeStore(types).Insert(type);
        // The unit table holds one unit per line, with CRLF line ends.
        WriteFile(QStringLiteral("UNIT.Tab"), "kBq\r\nMBq\r\nGBq\r\n");
    }
};

// One notch of the mouse wheel over the middle of a widget (negative: towards the user).
void Wheel(QWidget* target, int delta = -QWheelEvent::DefaultDeltasPerStep) {
    // The centre is taken in the widget's own coordinates and mapped to global ones for the event.
    const QPointF local = QRectF(target->rect()).center();
    // Only a vertical angle delta is set, with no pixel delta, buttons or modifiers, and the event
    // is not inverted.
    QWheelEvent event(local, target->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers the event synchronously, so the caller can check the grid right after
    // this returns.
    QApplication::sendEvent(target, &event);
}

// Opens the cell editor on a cell with Enter on the grid.
QLineEdit* OpenCell(CertificateEditor& editor, int row, int column) {
    // Enter on the table opens the cell editor; the returned widget is whatever the grid reports
    // as open afterwards.
    editor.Grid()->SetCurrentCell(row, column);
    QTest::keyClick(editor.Grid()->Table(), Qt::Key_Return);
    return editor.Grid()->CellEditor();
}

} // namespace

// What the editor must never do behind the operator's back: change a list under the wheel, cut a
// note, garble a date, let shown data be typed over, keep a deleted certificate on screen.
class TestEditorGuards : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wheelScrollsTheGridOnly();
    void longNoteIsNeverCut();
    void datesInTheCellEditor();
    void dateOfIssueCompletedAndChecked();
    void customerTagsLockedWhileShown();
    void unitMismatchNamedAfterSave();
    void deletingTheLastCertificateEmptiesTheEditor();
};

void TestEditorGuards::wheelScrollsTheGridOnly() {
    Fixture f;
    f.Add(Record(1, QStringLiteral("000124")));
    ScriptedPrompt prompt;
    CertificateEditor& editor = f.Open();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    f.Press(0);
    // A result in the grid lets the test see whether a wheel notch changed the result unit or
    // format, since either would show in this cell.
    f.Edit([](Certificate& c) { c.grid.setCell(1, 3, QStringLiteral("1.23 GBq")); });
    MeasurementGridView* grid = editor.Grid();
    const int unit = editor.ActivityUnitList()->currentIndex();
    const int resultUnit = grid->ResultUnit();
    const int resultFormat = grid->ResultFormat();
    const int type = editor.SourceTypeList()->currentIndex();

    int top = grid->TopRow();
    // Each notch must move the grid's top row further down. The activity unit list appears twice
    // so that a second notch over the same list also reaches the grid. The objectName in the
    // failure message names the widget that kept the wheel.
    for (QWidget* target : std::initializer_list<QWidget*>{
             editor.ActivityUnitList(), editor.ActivityUnitList(), grid->ResultUnitList(),
             grid->ResultFormatList(), editor.SourceTypeList(), editor.SignatoryList(),
             editor.NoteField()->viewport(), grid->Table()->viewport()}) {
        Wheel(target);
        QVERIFY2(grid->TopRow() > top, qPrintable(target->objectName()));
        top = grid->TopRow();
    }
    QCOMPARE(editor.ActivityUnitList()->currentIndex(), unit);
    QCOMPARE(grid->ResultUnit(), resultUnit);
    QCOMPARE(grid->ResultFormat(), resultFormat);
    QCOMPARE(grid->CellText(1, 3), QStringLiteral("1.23 GBq"));
    QCOMPARE(editor.SourceTypeList()->currentIndex(), type);
    // The nuclide field staying empty shows that no source type was taken from the list under the
    // wheel.
    QVERIFY(editor.Field(QStringLiteral("nuclide"))->text().isEmpty());
    QVERIFY(prompt.Shown().isEmpty());
    // Away from the user it scrolls back, in view mode too.
    f.Press(0);
    // A positive delta scrolls back up, even after pressing command 0 again.
    grid->SetTopRow(20);
    Wheel(editor.ActivityUnitList(), QWheelEvent::DefaultDeltasPerStep);
    QVERIFY(grid->TopRow() < 20);
}

void TestEditorGuards::longNoteIsNeverCut() {
    Fixture f(true);
    CertificateRecord stored = Record(1, QStringLiteral("000124"));
    // 600 characters is more than typing allows, so the note starts over the limit.
    stored.P_Notes = QString(600, QLatin1Char('n'));
    stored.P_Nuclide = QStringLiteral("Ir-192"); // no HASS sentence to add
    f.Add(stored);
    ScriptedPrompt prompt;
    CertificateEditor& editor = f.Open();
    QTextEdit* note = editor.NoteField();
    f.Press(1); // "Změnit"
    note->moveCursor(QTextCursor::End);
    // At 600 characters the X is refused and the text is left whole.
    QTest::keyClick(note, Qt::Key_X);
    QCOMPARE(note->toPlainText(), stored.P_Notes); // refused, nothing cut
    QTest::keyClick(note, Qt::Key_Backspace);
    QCOMPARE(note->toPlainText().size(), 599);
    QTest::keyClick(note, Qt::Key_Y);
    // Backspace takes the note to 599, which is still over the limit, so the Y is refused as well.
    QCOMPARE(note->toPlainText().size(), 599);
    f.Press(2);
    // Saving keeps all 599 characters; the stored note is not cut down to the typing limit.
    QCOMPARE(f.store->FindByIdM(1).value->P_Notes, QString(599, QLatin1Char('n')));

    // Below the limit typing goes up to it and no further.
    f.Press(1);
    note->setPlainText(QString(498, QLatin1Char('m')));
    note->moveCursor(QTextCursor::End);
    // From 498 characters, "a" and "b" bring the note to 500, and "c" and "d" are refused, so
    // typing stops at 500.
    QTest::keyClicks(note, QStringLiteral("abcd"));
    QCOMPARE(note->toPlainText(), QString(498, QLatin1Char('m')) + QStringLiteral("ab"));
}

void TestEditorGuards::datesInTheCellEditor() {
    Fixture f;
    f.Add(Record(1, QStringLiteral("000124")));
    ScriptedPrompt prompt;
    CertificateEditor& editor = f.Open();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    f.Press(0);
    f.Edit([](Certificate& c) {
        c.sealedCount = QStringLiteral("3");
        c.grid.setCell(1, 1, QStringLiteral("S1"));
        c.grid.setCell(2, 1, QStringLiteral("S2"));
        c.grid.setCell(3, 1, QStringLiteral("S3"));
        c.grid.setCell(1, 4, QStringLiteral("1.2.24"));
        c.grid.setCell(2, 4, QStringLiteral("01.02.2024"));
    });
    // A date proposes itself readably in the mask, and Enter stores it so.
    const QList<std::pair<int, QString>> shown{{1, QStringLiteral("01.02.24")},
                                               {2, QStringLiteral("01.02.24")}};
    // Both "1.2.24" and "01.02.2024" are shown as 01.02.24, and Enter stores the text as it is
    // shown.
    for (const auto& [row, text] : shown) {
        QLineEdit* cell = OpenCell(editor, row, 4);
        QVERIFY(cell);
        QCOMPARE(cell->displayText(), text);
        QTest::keyClick(cell, Qt::Key_Return);
        QCOMPARE(editor.Grid()->CellText(row, 4), text);
    }
    // A date typed over the proposed one replaces it whole and is completed, as typed.
    const QList<std::pair<QString, QString>> typed{{QStringLiteral("2.1.24"), QStringLiteral("02.01.24")},
                                                   {QStringLiteral("1.2.24"), QStringLiteral("01.02.24")},
                                                   {QStringLiteral("31.12.23"), QStringLiteral("31.12.23")}};
    for (const auto& [keys, stored] : typed) {
        editor.Grid()->SetCurrentCell(2, 4);
        QTest::keyClick(editor.Grid()->Table(), Qt::Key_Return); // proposes 01.02.24
        QLineEdit* cell = editor.Grid()->CellEditor();
        QVERIFY(cell);
        // The typed keys replace the whole proposal. For example, "2.1.24" is stored as 02.01.24,
        // not merged with the earlier digits.
        QTest::keyClicks(cell, keys);
        QTest::keyClick(cell, Qt::Key_Return);
        QCOMPARE(editor.Grid()->CellText(2, 4), stored);
        // Resetting the cell to 15.11.25 gives the next pass and the arrow-key check below a known
        // starting value.
        editor.Grid()->SetCellText(2, 4, QStringLiteral("15.11.25"));
    }
    // The arrow keys still change one digit of the proposal.
    QLineEdit* cell = OpenCell(editor, 2, 4);
    QTest::keyClick(cell, Qt::Key_Home);
    // Home and then 2 overwrite the first digit of 15.11.25 in the mask, which gives 25.11.25.
    QTest::keyClick(cell, Qt::Key_2);
    QTest::keyClick(cell, Qt::Key_Return);
    QCOMPARE(editor.Grid()->CellText(2, 4), QStringLiteral("25.11.25"));

    // A date typed short is completed when the cell is left.
    cell = OpenCell(editor, 1, 6);
    cell->selectAll();
    QTest::keyClick(cell, Qt::Key_Delete);
    QTest::keyClick(cell, Qt::Key_Home);
    // The cell is cleared first, so only "2.3.24" is typed. Enter completes it to 02.03.24.
    QTest::keyClicks(cell, QStringLiteral("2.3.24"));
    QTest::keyClick(cell, Qt::Key_Return);
    QCOMPARE(editor.Grid()->CellText(1, 6), QStringLiteral("02.03.24"));

    // An impossible date is refused at save, naming the cell, which turns pink.
    cell = OpenCell(editor, 3, 9);
    cell->selectAll();
    QTest::keyClick(cell, Qt::Key_Delete);
    QTest::keyClick(cell, Qt::Key_Home);
    // The mask turns "310224" into 31.02.24, which passes typing but is no real date.
    QTest::keyClicks(cell, QStringLiteral("310224"));
    QTest::keyClick(cell, Qt::Key_Return);
    f.Press(2);
    QCOMPARE(prompt.MessageTexts(),
             QStringList{QStringLiteral(
                 "Datum provedení vizuální zkoušky v řádku č. 3 (31.02.24) není platné datum.")});
    // The refused save leaves the editor in New mode with the save command still enabled, and the
    // store still holds only the first certificate.
    QCOMPARE(editor.Mode(), EditorMode::New);
    QVERIFY(editor.Grid()->IsPink(3, 9));
    QVERIFY(editor.CommandButtonAt(2)->isEnabled());
    QCOMPARE(f.store->Count().value, 1);
}

void TestEditorGuards::dateOfIssueCompletedAndChecked() {
    Fixture f;
    ScriptedPrompt prompt;
    CertificateEditor& editor = f.Open();
    f.Press(0);
    QLineEdit* issued = editor.Field(QStringLiteral("issueDate"));
    // A click into the proposed date of issue and a date typed: the typed date, completed.
    QVERIFY(!issued->text().isEmpty());
    // The window must be active and pending events handled before the click can give the field
    // focus.
    editor.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    QTest::mouseClick(issued, Qt::LeftButton, {}, QPoint(issued->width() / 2, issued->height() / 2));
    QCoreApplication::processEvents();
    QVERIFY(issued->hasFocus());
    QTest::keyClicks(issued, QStringLiteral("2.1.24"));
    QTest::keyClick(issued, Qt::Key_Tab);
    // Tab leaves the field and completes the typed date.
    QCOMPARE(issued->text(), QStringLiteral("02.01.24"));

    issued->clear();
    QTest::keyClicks(issued, QStringLiteral("1.5.24"));
    // Return completes a short date too.
    QTest::keyClick(issued, Qt::Key_Return);
    QCOMPARE(issued->text(), QStringLiteral("01.05.24"));

    // A wrong date of issue is named itself, not as a grid date after it.
    issued->clear();
    QTest::keyClicks(issued, QStringLiteral("30.2.24"));
    // The grid gets one valid date, so the only error the save can name is the date of issue.
    f.Edit([](Certificate& c) {
        c.sealedCount = QStringLiteral("1");
        c.grid.setCell(1, 4, QStringLiteral("01.02.24"));
    });
    f.Press(2);
    QCOMPARE(prompt.MessageTexts(),
             QStringList{QStringLiteral("Datum vydání certifikátu 30.02.24 není platné datum.")});
    QCOMPARE(editor.Mode(), EditorMode::New);
    // Nothing is stored after the refused save.
    QCOMPARE(f.store->Count().value, 0);
}

void TestEditorGuards::customerTagsLockedWhileShown() {
    Fixture f(true);
    f.Add(Record(1, QStringLiteral("000124")));
    ScriptedPrompt prompt;
    CertificateEditor& editor = f.Open();
    // A double-click on the number label shows the customer panel with its tag fields.
    QTest::mouseDClick(editor.NumberLabel(), Qt::LeftButton);
    QLineEdit* tag = editor.CustomerPanel()->findChild<QLineEdit*>(QStringLiteral("tag0"));
    QVERIFY(tag && tag->isVisible());
    const QString stored = tag->text();
    QTest::keyClicks(tag, QStringLiteral("99"));
    // While the certificate is only shown, typed keys leave the tag unchanged.
    QCOMPARE(tag->text(), stored);
    f.Press(9); // "EH Tisk" prints what is stored
    QCOMPARE(f.printed.size(), 1);
    // Printing uses the stored tag segment.
    QCOMPARE(f.printed.first().first.tagSegments[0], stored);

    f.Press(1); // editable with the other fields while the certificate is changed
    // end(false) moves the cursor to the end without selecting, so the typed digits append.
    tag->end(false);
    QTest::keyClicks(tag, QStringLiteral("99"));
    QCOMPARE(tag->text(), stored + QStringLiteral("99"));
    f.Press(0);
    // Pressing command 0 drops the typed digits and shows the stored tag again, which is locked
    // once more.
    QCOMPARE(tag->text(), stored);
    QTest::keyClicks(tag, QStringLiteral("99"));
    QCOMPARE(tag->text(), stored);
}

void TestEditorGuards::unitMismatchNamedAfterSave() {
    Fixture f;
    ScriptedPrompt prompt;
    CertificateEditor& editor = f.Open();
    f.Press(0);
    f.Edit([](Certificate& c) {
        c.nuclide = QStringLiteral("Cs-137");
        c.activity = QStringLiteral("100");
        c.activityUnit = 6; // MBq
        c.sealedCount = QStringLiteral("4");
        // Rows 3 and 4 give kBq while the activity is in MBq, so only those two rows disagree.
        const QStringList results{QStringLiteral("100 MBq"), QStringLiteral("99 MBq"),
                                  QStringLiteral("95 kBq"), QStringLiteral("90 kBq")};
        for (int row = 1; row <= 4; ++row) {
            c.grid.setCell(row, 1, QStringLiteral("S%1").arg(row));
            c.grid.setCell(row, 3, results.at(row - 1));
        }
    });
    f.Press(2);
    // The mismatch doesn't stop the save: no prompt is shown, and the editor returns to View mode
    // with one stored certificate.
    QVERIFY2(prompt.Shown().isEmpty(), qPrintable(prompt.MessageTexts().join(u'|')));
    QCOMPARE(editor.Mode(), EditorMode::View);
    QCOMPARE(f.store->Count().value, 1);
    // The warning is added to the status after "Hotovo...", naming each row with its source name.
    QCOMPARE(f.status.last(),
             QStringLiteral("Hotovo... Pozor, nesouhlasí hodnota jednotky v řádcích č.: 3 (S3), 4 (S4)"));
    // The next command speaks of itself only.
    f.Press(0);
    // The warning is not carried into the next command's status.
    QCOMPARE(f.status.last(), QStringLiteral("Hotovo..."));
}

void TestEditorGuards::deletingTheLastCertificateEmptiesTheEditor() {
    Fixture f(true);
    f.Add(Record(1, QStringLiteral("000124")));
    ScriptedPrompt prompt;
    CertificateEditor& editor = f.Open();
    // Two Yes answers are queued before the delete command, so its questions are answered without
    // a person.
    prompt.Answer(PromptAnswer::Yes);
    prompt.Answer(PromptAnswer::Yes);
    f.Press(3);
    QCOMPARE(f.store->Count().value, 0);
    // With no record left, the count label, the record number and every field are empty.
    QCOMPARE(editor.RecordCountLabel()->text(), QStringLiteral("Počet záznamů :0"));
    QVERIFY(!editor.CurrentRecord());
    QVERIFY(editor.RecordNumberDisplay()->text().isEmpty());
    QVERIFY(editor.NumberField()->text().isEmpty());
    QVERIFY(editor.OrderField()->text().isEmpty());
    QVERIFY(editor.Grid()->CellText(1, 1).isEmpty());
    // Only command 0 stays usable; commands 1, 3, 5, 8 and 9 are disabled.
    for (int index : {1, 3, 5, 8, 9})
        QVERIFY2(!editor.CommandButtonAt(index)->isEnabled(), qPrintable(QString::number(index)));
    QVERIFY(editor.CommandButtonAt(0)->isEnabled());
    f.Press(8);
    f.Press(9);
    // Pressing the disabled commands 8 and 9 starts no print.
    QVERIFY(f.printed.isEmpty());

    // A new certificate brings the commands back once it is saved.
    f.Press(0);
    // A sealed count of 1 is enough for the new certificate to be saved.
    f.Edit([](Certificate& c) { c.sealedCount = QStringLiteral("1"); });
    f.Press(2);
    QCOMPARE(editor.Mode(), EditorMode::View);
    // Once a record exists again, commands 8 and 3 are enabled.
    QVERIFY(editor.CommandButtonAt(8)->isEnabled() && editor.CommandButtonAt(3)->isEnabled());
}

QTEST_MAIN(TestEditorGuards)
#include "tst_editor_guards.moc"
