/*
 * Drives the source type catalogue window through its buttons, fields, nuclide choice list and
 * entry list, with each test working on a fresh database in its own temporary folder. init gives
 * every test a new folder and database path. Create builds the source types database there and
 * inserts the given entries, and WriteNuclides writes the NUKLID.TAB choice file beside it. Open
 * then shows a window over both. Each test creates a ScriptedPrompt before the window, so answers
 * can be queued ahead of a click and the shown messages inspected afterwards. Results are checked
 * both on the widgets and, through StoredById, directly in the stored table.
 */
#include "CatalogueTestSupport.h"
#include "certificate/ScriptedPrompt.h"
#include "gui/catalogues/LimitedTextEdit.h"
#include "gui/catalogues/SourceTypeCatalogueWindow.h"
#include "gui/widgets/CommandButton.h"
#include "store/Database.h"
#include "store/DatabaseCreation.h"
#include "store/SourceTypeStore.h"
#include "store/Windows1250.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace CatalogueTest;

namespace {

// One entry to insert, given as id, type, subtype and nuclide; missingSubtypeIsRepaired relies on
// the subtype being a QVariant rather than a QString.
struct Entry {
    int id;
    QString type;
    QVariant subtype; // invalid: Null
    QString nuclide;
};

// Builds a whole record from an Entry. The subtype goes through SetValue so that an invalid
// QVariant can reach the column. Notes_Cz is derived as "pozn. " plus the type, so "Co-A" gives
// "pozn. Co-A", which saveAsNewKeepsChangedEntry expects the copy to keep. ISO_clas is set Null so
// that saveChangeWithApostrophe can check an untouched empty column.
SourceTypeRecord Record(const Entry& entry) {
    SourceTypeRecord record;
    record.ID = entry.id;
    record.S_type = entry.type;
    record.SetValue(QStringLiteral("S_typeS"), entry.subtype);
    record.Nuclide = entry.nuclide;
    record.Notes_Cz = QStringLiteral("pozn. ") + entry.type;
    record.SetNull(QStringLiteral("ISO_clas"));
    return record;
}

// Reads the table back through its own connection, in id order, so callers index the result by
// position. With ids 4, 9 and a new 10, index 2 is the new entry.
std::vector<SourceTypeRecord> StoredById(const QString& path) {
    Database db;
    db.Open(path);
    SourceTypeStore store(db);
    return store.ListById().value;
}

} // namespace

// QTest runs the private slots in declaration order and calls init before each of them and before
// each data row; the helpers below all work on m_dir and m_db as set by the latest init.
class TestSourceTypes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void emptyTableAndFirstEntry();
    void buttonStatesAndNewNumber();
    void missingSubtypeIsRepaired();
    void saveAsNewKeepsChangedEntry();
    void saveChangeWithApostrophe();
    void nuclideFilter_data();
    void nuclideFilter();
    void deleteConfirmation();
    void entryLimits_data();
    void entryLimits();
    void failures_data();
    void failures();
    void placedTopLeft();

private:
    std::unique_ptr<SourceTypeCatalogueWindow> Open();
    void Create(const QList<Entry>& entries);
    void WriteNuclides(const QStringList& lines);

    // Folder holding the database and NUKLID.TAB; Open passes its path to the window, which reads
    // the nuclide choices from it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Path of the source types database inside m_dir; in the failures "missing" row no file is
    // ever created at this path.
    QString m_db;
};

// Runs before every test function and every data row, so no entries, files or permissions carry
// over from one row to the next.
void TestSourceTypes::init() {
    NewFolder(m_dir, m_db);
}

// Creates the database and its table first, then inserts the entries in the given order, which
// need not be id order. A failed QVERIFY here records the failure and leaves only this helper.
void TestSourceTypes::Create(const QList<Entry>& entries) {
    QVERIFY(DatabaseCreation::CreateSourceTypesDatabase(m_db).Ok());
    Database db;
    QVERIFY(db.Open(m_db));
    SourceTypeStore store(db);
    for (const Entry& entry : entries)
        QVERIFY(store.Insert(Record(entry)).Ok());
}

// The window looks for this fixed file name in its folder; tests write it before Open, and
// nuclideFilter finds the choices right after Open.
void TestSourceTypes::WriteNuclides(const QStringList& lines) {
    WriteListFile(m_dir->filePath(QStringLiteral("NUKLID.TAB")), lines);
}

// Shows the window at a fixed 900 by 700 size so that geometry and clicks behave alike in every
// test. The caller owns the window, and it is destroyed at the end of the caller's scope.
std::unique_ptr<SourceTypeCatalogueWindow> TestSourceTypes::Open() {
    auto form = std::make_unique<SourceTypeCatalogueWindow>(m_db, m_dir->path());
    form->resize(900, 700);
    form->show();
    return form;
}

// On an empty table, a new entry takes number 1 and every field starts as "0". Answering No to the
// save-as-new question still stores the pending new entry.
void TestSourceTypes::emptyTableAndFirstEntry() {
    Create({});
    ScriptedPrompt prompt;
    auto form = Open();
    // State string of an empty table, compared as a whole; after the first save it becomes
    // "10111", the same as a table shown with an entry.
    QCOMPARE(States(*form), QStringLiteral("10001"));

    // Set up before the save so that the save's tableChanged emissions are counted.
    QSignalSpy changed(form.get(), &SourceTypeCatalogueWindow::tableChanged);
    Click(form->NewButton());
    QCOMPARE(form->IdBox()->text(), QStringLiteral("1"));
    // The prefill applies to every catalogue field, text columns included; the stored Notes_En
    // below shows that the "0" is saved as it stands.
    for (const auto& field : SourceTypeCatalogue::Fields())
        QCOMPARE(form->FieldText(QString::fromLatin1(field.column)), QStringLiteral("0"));
    Type(form->FieldEditor(QStringLiteral("S_type")), QStringLiteral("BEZ-1"));

    // The answer is queued before the click because the question is asked while the click is being
    // handled.
    prompt.Answer(PromptAnswer::No);
    Click(form->SaveButton());
    const PromptMessage question = prompt.Shown().at(0).message;
    QCOMPARE(question.text, QStringLiteral("Chcete uložit záznam jako NOVÝ ?"));
    QCOMPARE(question.title, QStringLiteral("Dotaz"));
    QCOMPARE(question.defaultAnswer, PromptAnswer::No);
    QCOMPARE(question.icon, PromptIcon::Question);

    const auto stored = StoredById(m_db);
    QCOMPARE(stored.size(), size_t(1));
    QCOMPARE(*stored[0].ID, 1);
    QCOMPARE(stored[0].S_type, QStringLiteral("BEZ-1"));
    QCOMPARE(stored[0].Notes_En, QStringLiteral("0"));
    // Saved without refreshing the list; the entry is listed from the next search on.
    QCOMPARE(form->EntryList()->count(), 0);
    QCOMPARE(States(*form), QStringLiteral("10111"));
    QCOMPARE(form->NewButton()->text(), QStringLiteral("Nový"));
    QCOMPARE(changed.count(), 1);
    Click(form->SearchButton());
    // Lines read type, arrow, subtype; here the subtype is the prefilled "0".
    QCOMPARE(Lines(form->EntryList()), QStringList{QStringLiteral("BEZ-1 -> 0")});
}

// Starts from ids 7, 12 and 3 and walks the window through view, new, cancel and change. After
// each press it checks the state string, the New button's caption, whether the type field, search
// button and list are usable, and the id shown.
void TestSourceTypes::buttonStatesAndNewNumber() {
    // The highest number decides, not the last entry in type order.
    Create({{7, QStringLiteral("A-typ"), QStringLiteral("x"), QStringLiteral("Co-60")},
            {12, QStringLiteral("B-typ"), QStringLiteral("y"), QStringLiteral("Co-60")},
            {3, QStringLiteral("C-typ"), QStringLiteral("z"), QStringLiteral("Cs-137")}});
    ScriptedPrompt prompt;
    auto form = Open();
    // Cast so that the type editor's read-only flag and text can be read directly.
    auto* typeBox = qobject_cast<QLineEdit*>(form->FieldEditor(QStringLiteral("S_type")));

    // One expected state: the button pressed first (null for the state right after Open), the
    // state string, the New button caption, whether editing is open, and the id shown.
    struct Step {
        QPushButton* press;
        QString states;
        QString caption;
        bool editable;
        QString id;
    };
    // After Open the window shows id 7, because "A-typ" sorts first by type. New proposes 13, one
    // above the highest id 12, not one above the last inserted id 3. While an entry is being added
    // or changed, the New button carries a "Zpět" caption and pressing it again cancels.
    const QList<Step> steps = {
        {nullptr, QStringLiteral("10111"), QStringLiteral("Nový"), false, QStringLiteral("7")},
        {form->NewButton(), QStringLiteral("11000"), QStringLiteral("Zpět NEW"), true, QStringLiteral("13")},
        // Cancelling a new entry shows the entry with the highest number.
        {form->NewButton(), QStringLiteral("10111"), QStringLiteral("Nový"), false, QStringLiteral("12")},
        {form->ChangeButton(), QStringLiteral("11000"), QStringLiteral("Zpět EDIT"), true,
         QStringLiteral("12")},
        {form->NewButton(), QStringLiteral("10111"), QStringLiteral("Nový"), false, QStringLiteral("12")},
    };
    for (int i = 0; i < steps.size(); ++i) {
        if (steps[i].press)
            Click(steps[i].press);
        // QVERIFY2 makes a mismatch report the step index together with the actual state string.
        QVERIFY2(States(*form) == steps[i].states, qPrintable(QString::number(i) + u' ' + States(*form)));
        QCOMPARE(form->NewButton()->text(), steps[i].caption);
        QCOMPARE(typeBox->isReadOnly(), !steps[i].editable);
        QCOMPARE(form->SearchButton()->isEnabled(), !steps[i].editable);
        QCOMPARE(form->EntryList()->isEnabled(), !steps[i].editable);
        QCOMPARE(form->IdBox()->text(), steps[i].id);
    }
    // The walk ends on id 12, whose type is "B-typ".
    QCOMPARE(typeBox->text(), QStringLiteral("B-typ"));

    // A cancelled change leaves the stored entry as it was.
    Click(form->ChangeButton());
    Type(typeBox, QStringLiteral("ZMĚNA"));
    Click(form->NewButton());
    QCOMPARE(typeBox->text(), QStringLiteral("B-typ"));
    // The ids sorted are 3, 7 and 12, so index 2 is id 12 and its stored type must be unchanged.
    QCOMPARE(StoredById(m_db)[2].S_type, QStringLiteral("B-typ"));
    // Neither cancelling a new entry nor cancelling a change asks any question.
    QVERIFY(prompt.Shown().isEmpty());

    // The Close button is expected to emit minimizeRequested exactly once.
    QSignalSpy minimize(form.get(), &SourceTypeCatalogueWindow::minimizeRequested);
    Click(form->CloseButton());
    QCOMPARE(minimize.count(), 1);
}

// Entry 1 has a Null subtype. The first window lists it as "?", and once that window is gone the
// subtype is stored as " NONE", with a leading space. A second window then lists it with that
// text.
void TestSourceTypes::missingSubtypeIsRepaired() {
    Create({{1, QStringLiteral("Am"), QVariant(), QStringLiteral("Am-241")},
            {2, QStringLiteral("Am"), QStringLiteral("X1"), QStringLiteral("Am-241")}});
    ScriptedPrompt prompt;
    {
        auto form = Open();
        QCOMPARE(Lines(form->EntryList()),
                 (QStringList{QStringLiteral("Am -> ?"), QStringLiteral("Am -> X1")}));
        // Each line shows its own entry, also the one listed with "?".
        ClickLine(form->EntryList(), 1);
        QCOMPARE(form->IdBox()->text(), QStringLiteral("2"));
        ClickLine(form->EntryList(), 0);
        QCOMPARE(form->IdBox()->text(), QStringLiteral("1"));
        QCOMPARE(form->FieldText(QStringLiteral("S_typeS")), QStringLiteral(" NONE"));
    }
    const auto stored = StoredById(m_db);
    QCOMPARE(stored[0].S_typeS, QStringLiteral(" NONE"));
    // The repair stores text, not Null, so it lasts into the next window.
    QVERIFY(!stored[0].IsNull(QStringLiteral("S_typeS")));
    auto again = Open();
    QCOMPARE(Lines(again->EntryList()),
             (QStringList{QStringLiteral("Am ->  NONE"), QStringLiteral("Am -> X1")}));
    QVERIFY(prompt.Shown().isEmpty());
}

// Changing entry 4 and answering Yes to save-as-new stores the edited copy as id 10, one above the
// highest id 9. Entry 4 keeps its old values, and the copy keeps the fields that were not edited.
void TestSourceTypes::saveAsNewKeepsChangedEntry() {
    Create({{4, QStringLiteral("Co-A"), QStringLiteral("1"), QStringLiteral("Co-60")},
            {9, QStringLiteral("Cs-B"), QStringLiteral("2"), QStringLiteral("Cs-137")}});
    // The first line "-----" is the choice that lists every entry, as nuclideFilter's "all" row
    // shows.
    WriteNuclides({QStringLiteral("-----"), QStringLiteral("Co-60"), QStringLiteral("Cs-137")});
    ScriptedPrompt prompt;
    auto form = Open();
    // Filtering on Co-60 leaves only entry 4 listed, so the Change button acts on it.
    form->NuclideList()->setCurrentText(QStringLiteral("Co-60"));
    Click(form->SearchButton());
    QCOMPARE(Lines(form->EntryList()), QStringList{QStringLiteral("Co-A -> 1")});

    Click(form->ChangeButton());
    Type(form->FieldEditor(QStringLiteral("S_typeS")), QStringLiteral("kopie"));
    Type(form->FieldEditor(QStringLiteral("Ch_form_En")), QStringLiteral("copy"));
    prompt.Answer(PromptAnswer::Yes);
    Click(form->SaveButton());

    // In id order the rows are 4, 9 and 10: index 0 is the original and index 2 is the copy.
    const auto stored = StoredById(m_db);
    QCOMPARE(stored.size(), size_t(3));
    QCOMPARE(stored[0].S_typeS, QStringLiteral("1"));
    QVERIFY(stored[0].Ch_form_En.isEmpty());
    QCOMPARE(*stored[2].ID, 10);
    QCOMPARE(stored[2].S_type, QStringLiteral("Co-A"));
    QCOMPARE(stored[2].S_typeS, QStringLiteral("kopie"));
    QCOMPARE(stored[2].Ch_form_En, QStringLiteral("copy"));
    QCOMPARE(stored[2].Notes_Cz, QStringLiteral("pozn. Co-A"));
    // The list is rebuilt for the chosen nuclide.
    QCOMPARE(Lines(form->EntryList()),
             (QStringList{QStringLiteral("Co-A -> 1"), QStringLiteral("Co-A -> kopie")}));
    QCOMPARE(States(*form), QStringLiteral("10111"));
    QCOMPARE(form->NewButton()->text(), QStringLiteral("Nový"));
}

// Changes entry 2 in place with a type holding an apostrophe and a two-line note holding quotes
// and SQL keywords. Both must be stored and shown back character for character, while the other
// columns keep their values.
void TestSourceTypes::saveChangeWithApostrophe() {
    Create({{1, QStringLiteral("Ir"), QStringLiteral("a"), QStringLiteral("Ir-192")},
            {2, QStringLiteral("Se"), QStringLiteral("b"), QStringLiteral("Se-75")}});
    ScriptedPrompt prompt;
    auto form = Open();
    QSignalSpy changed(form.get(), &SourceTypeCatalogueWindow::tableChanged);
    // Row 1 of the type-sorted list is "Se", which is id 2.
    ClickLine(form->EntryList(), 1);
    Click(form->ChangeButton());
    const QString name = QStringLiteral("O'Neil");
    const QString note = QStringLiteral("řádek 1\n'; DROP TABLE SOURCE_O; --");
    Type(form->FieldEditor(QStringLiteral("S_type")), name);
    Type(form->FieldEditor(QStringLiteral("Notes_Cz")), note);
    // No keeps the change on the same entry, so the table still holds two rows.
    prompt.Answer(PromptAnswer::No);
    Click(form->SaveButton());

    const auto stored = StoredById(m_db);
    QCOMPARE(stored.size(), size_t(2));
    QCOMPARE(stored[1].S_type, name);
    QCOMPARE(stored[1].Notes_Cz, note);
    QCOMPARE(stored[1].S_typeS, QStringLiteral("b"));
    // Untouched empty columns stay Null.
    QVERIFY(stored[1].IsNull(QStringLiteral("ISO_clas")));
    QCOMPARE(changed.count(), 1);

    Click(form->SearchButton());
    // The list sorts by type, so "O'Neil" comes after "Ir".
    QCOMPARE(Lines(form->EntryList()),
             (QStringList{QStringLiteral("Ir -> a"), QStringLiteral("O'Neil -> b")}));
    ClickLine(form->EntryList(), 1);
    QCOMPARE(form->FieldText(QStringLiteral("Notes_Cz")), note);
    // The only message shown is the save question.
    QVERIFY(prompt.MessageTexts().size() == 1);
}

// Each row is the nuclide chosen before the search and the list lines expected. The file holds
// "cs-137" in lower case while entry 3 stores "Cs-137", so a match ignores letter case. "X'1" and
// "Ir-192" match no entry and give an empty list.
void TestSourceTypes::nuclideFilter_data() {
    QTest::addColumn<QString>("nuclide");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("all") << QStringLiteral("-----")
                         << QStringList{QStringLiteral("A -> 1"), QStringLiteral("B -> 2"),
                                        QStringLiteral("C -> 3")};
    QTest::newRow("one nuclide") << QStringLiteral("Co-60")
                                 << QStringList{QStringLiteral("A -> 1"), QStringLiteral("C -> 3")};
    QTest::newRow("letter case ignored") << QStringLiteral("cs-137") << QStringList{QStringLiteral("B -> 2")};
    QTest::newRow("apostrophe") << QStringLiteral("X'1") << QStringList{};
    QTest::newRow("nobody has it") << QStringLiteral("Ir-192") << QStringList{};
}

// Ids are inserted out of type order, so the expected lines also show the list sorting by type: C,
// with id 1, comes after A and B.
void TestSourceTypes::nuclideFilter() {
    QFETCH(QString, nuclide);
    QFETCH(QStringList, lines);
    Create({{1, QStringLiteral("C"), QStringLiteral("3"), QStringLiteral("Co-60")},
            {2, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("Co-60")},
            {3, QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("Cs-137")}});
    WriteNuclides({QStringLiteral("-----"), QStringLiteral("Ir-192"), QStringLiteral("Co-60"),
                   QStringLiteral("cs-137"), QStringLiteral("X'1")});
    ScriptedPrompt prompt;
    auto form = Open();
    QComboBox* choices = form->NuclideList();
    // All five lines of the file become choices, and "-----" is current after Open.
    QCOMPARE(choices->count(), 5);
    QCOMPARE(choices->currentText(), QStringLiteral("-----"));
    QCOMPARE(choices->itemText(1), QStringLiteral("Co-60")); // sorted
    // With "X'1" last at index 4, "cs-137" does not fall after "X'1", so the order is not plain
    // code-point order.
    QCOMPARE(choices->itemText(4), QStringLiteral("X'1"));

    choices->setCurrentText(nuclide);
    Click(form->SearchButton());
    QCOMPARE(Lines(form->EntryList()), lines);
    // A search selects its first line and loads that entry. With no lines, no row is current and
    // the type field is empty.
    QCOMPARE(form->EntryList()->currentRow(), lines.isEmpty() ? -1 : 0);
    // Every type here is one letter, so the first character of the first line is the expected
    // type.
    QCOMPARE(form->FieldText(QStringLiteral("S_type")), lines.isEmpty() ? QString() : lines[0].left(1));
    QVERIFY(prompt.Shown().isEmpty());
}

// Deletes under the Cs-137 filter. A No keeps both entries, a Yes removes entry 2, and removing
// the last entry returns the window to the empty-table state string.
void TestSourceTypes::deleteConfirmation() {
    Create({{1, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("Co-60")},
            {2, QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("Cs-137")}});
    WriteNuclides({QStringLiteral("-----"), QStringLiteral("Cs-137")});
    ScriptedPrompt prompt;
    auto form = Open();
    form->NuclideList()->setCurrentText(QStringLiteral("Cs-137"));
    Click(form->SearchButton());
    QCOMPARE(Lines(form->EntryList()), QStringList{QStringLiteral("B -> 2")});

    prompt.Answer(PromptAnswer::No);
    Click(form->DeleteButton());
    QCOMPARE(prompt.Last()->message.text,
             QStringLiteral("Opravdu chcete odstranit tento záznam z databáze ?"));
    QCOMPARE(prompt.Last()->message.icon, PromptIcon::Question);
    QCOMPARE(StoredById(m_db).size(), size_t(2));
    QCOMPARE(prompt.Last()->message.defaultAnswer, PromptAnswer::No);

    // Deleting under a nuclide filter lists all entries again.
    prompt.Answer(PromptAnswer::Yes);
    Click(form->DeleteButton());
    QCOMPARE(StoredById(m_db).size(), size_t(1));
    QCOMPARE(Lines(form->EntryList()), QStringList{QStringLiteral("A -> 1")});
    QCOMPARE(States(*form), QStringLiteral("10111"));

    prompt.Answer(PromptAnswer::Yes);
    Click(form->DeleteButton());
    QVERIFY(StoredById(m_db).empty());
    QCOMPARE(form->EntryList()->count(), 0);
    QCOMPARE(States(*form), QStringLiteral("10001"));
    // One confirmation per Delete press, the refused one included.
    QCOMPARE(prompt.Shown().size(), 3);
}

// Each row gives a column, the text typed into its editor, and the text it must show and store.
// Most single-line fields cut at a fixed length: type 15, ISO 20, code 1, nuclide 10 and chemical
// form 100. Live_W keeps only digits, so "1a2-34" gives "123". Total_Dimension keeps its line
// break, and Notes_En takes 300 characters whole.
void TestSourceTypes::entryLimits_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // Built from an accented letter so that the 100-character limit is also checked on non-ASCII
    // text.
    const QString long120 = QString(120, u'ž');
    QTest::newRow("type 15") << QStringLiteral("S_type") << QStringLiteral("ABCDEFGHIJKLMNOPQR")
                             << QStringLiteral("ABCDEFGHIJKLMNO");
    QTest::newRow("ISO 20") << QStringLiteral("ISO_clas") << QString(25, u'9') << QString(20, u'9');
    QTest::newRow("code 1") << QStringLiteral("Code_M") << QStringLiteral("xy") << QStringLiteral("x");
    QTest::newRow("nuclide 10") << QStringLiteral("Nuclide") << QStringLiteral("Co-60-extra")
                                << QStringLiteral("Co-60-extr");
    QTest::newRow("life digits") << QStringLiteral("Live_W") << QStringLiteral("1a2-34")
                                 << QStringLiteral("123");
    QTest::newRow("form 100") << QStringLiteral("Ch_form_Cz") << long120 << long120.left(100);
    QTest::newRow("dimension lines") << QStringLiteral("Total_Dimension") << QStringLiteral("O 10\nL 20")
                                     << QStringLiteral("O 10\nL 20");
    QTest::newRow("notes unlimited") << QStringLiteral("Notes_En") << QString(300, u'n')
                                     << QString(300, u'n');
}

// The same text is checked in the editor and again in the stored column after a new entry is
// saved, so each limit holds through storage.
void TestSourceTypes::entryLimits() {
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    Create({});
    ScriptedPrompt prompt;
    auto form = Open();
    Click(form->NewButton());
    Type(form->FieldEditor(column), typed);
    QCOMPARE(form->FieldText(column), shown);

    prompt.Answer(PromptAnswer::No);
    Click(form->SaveButton());
    // The table was empty, so the saved entry is the only row.
    QCOMPARE(StoredById(m_db).at(0).Value(column).toString(), shown);
}

// Three ways the database can fail: no file at all, a file that cannot be written, and a table
// dropped by another connection after the window has loaded.
void TestSourceTypes::failures_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("missing file") << QStringLiteral("missing");
    QTest::newRow("read-only file") << QStringLiteral("read-only");
    QTest::newRow("table gone") << QStringLiteral("table gone");
}

// The "missing" row creates nothing, so the window opens over no file; the other rows start with
// one entry, id 5.
void TestSourceTypes::failures() {
    QFETCH(QString, how);
    if (how != QLatin1String("missing"))
        Create({{5, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("Co-60")}});

    // Root ignores file permissions; the immutable attribute then makes the file read-only.
    bool immutable = false;
    // Runs on every exit, QSKIP and failed checks included. It first clears the immutable
    // attribute if one was set, then gives the owner read and write back.
    auto release = qScopeGuard([&] {
        if (immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_db});
        QFile::setPermissions(m_db, QFile::ReadOwner | QFile::WriteOwner);
    });
    if (how == QLatin1String("read-only")) {
        QVERIFY(QFile::setPermissions(m_db, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        if (geteuid() == 0) {
            // Only exit code 0 from chattr counts as success; otherwise the row is skipped,
            // because the file would stay writable for root.
            immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), m_db}) == 0;
            if (!immutable)
                QSKIP("The file cannot be made read-only for this user.");
        }
    }

    ScriptedPrompt prompt;
    auto form = Open();
    // The table is dropped through a second connection after Open, so the window has already
    // listed the entry and only the next command meets the missing table.
    if (how == QLatin1String("table gone")) {
        Database other;
        QVERIFY(other.Open(m_db));
        QSqlQuery drop(other.Connection());
        QVERIFY(drop.exec(QStringLiteral("DROP TABLE SOURCE_O")));
    }
    const int listed = form->EntryList()->count();
    // The count is 1 for the rows with an entry and 0 when the file is missing; listed is kept to
    // check the list after the cancel below.
    QCOMPARE(listed, how == QLatin1String("missing") ? 0 : 1);

    Click(form->NewButton());
    // With the table gone, New itself fails. One error starting with kFailure is shown, and the
    // window stays in the view state instead of opening a new entry.
    if (how == QLatin1String("table gone")) {
        QCOMPARE(prompt.Shown().size(), 1);
        QVERIFY(prompt.Last()->message.text.startsWith(kFailure));
        QCOMPARE(prompt.Last()->message.icon, PromptIcon::Error);
        QCOMPARE(States(*form), QStringLiteral("10111"));
        return;
    }
    Type(form->FieldEditor(QStringLiteral("S_type")), QStringLiteral("NOVÝ"));
    prompt.Answer(PromptAnswer::No);
    Click(form->SaveButton());
    // Two messages are expected: the save question, then the error.
    QCOMPARE(prompt.Shown().size(), 2);
    QVERIFY2(prompt.Last()->message.text.startsWith(kFailure), qPrintable(prompt.Last()->message.text));
    QCOMPARE(prompt.Last()->message.icon, PromptIcon::Error);
    // Nothing typed is lost: the new entry is still pending and can be saved or cancelled.
    QCOMPARE(form->FieldText(QStringLiteral("S_type")), QStringLiteral("NOVÝ"));
    QCOMPARE(form->NewButton()->text(), QStringLiteral("Zpět NEW"));
    QCOMPARE(States(*form), QStringLiteral("11000"));
    // A second press cancels the pending entry, and the list returns to the count it had before.
    Click(form->NewButton());
    QCOMPARE(form->NewButton()->text(), QStringLiteral("Nový"));
    QCOMPARE(form->EntryList()->count(), listed);
}

void TestSourceTypes::placedTopLeft() {
    ScriptedPrompt prompt;
    // No Create call is made, so the window gets only a database path with no file behind it; the
    // two positions returned by PositionsInFrame are compared as given.
    QCOMPARE(PositionsInFrame(new SourceTypeCatalogueWindow(m_db, m_dir->path())),
             (QList<QPoint>{{0, 0}, {50, 40}}));
}

// QTEST_MAIN supplies main, creates the application object the widgets need and runs every slot.
// The moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestSourceTypes)
#include "tst_source_type_catalogue.moc"
