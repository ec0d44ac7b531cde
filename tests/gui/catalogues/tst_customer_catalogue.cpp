/*
 * Tests the customer catalogue window against a source types database in a fresh temporary folder
 * for each test. Each test seeds the database through CustomerStore with Create, optionally writes
 * KUNDE.TAB with WriteKunde, and opens the window on that database path and folder. It then drives
 * the window with the shared click and typing helpers and checks several things: the five button
 * states, the list lines, the rows read back by Stored, the tableChanged signal and the prompts
 * recorded by ScriptedPrompt. Create, WriteKunde and Open all use the folder that init makes, so
 * they only work after init has run.
 */
#include "CatalogueTestSupport.h"
#include "certificate/ScriptedPrompt.h"
#include "gui/catalogues/CustomerCatalogueWindow.h"
#include "gui/widgets/CommandButton.h"
#include "store/CustomerStore.h"
#include "store/Database.h"
#include "store/DatabaseCreation.h"
#include "store/Windows1250.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace CatalogueTest;

namespace {

// One row to seed through Create; an id plus a name that may be an invalid QVariant.
struct Customer {
    int id;
    QVariant name; // invalid: Null
};

// Stored customers as "ID:name" in storage order.
QStringList Stored(const QString& path) {
    Database db;
    db.Open(path);
    CustomerStore store(db);
    QStringList rows;
    auto all = store.ListByName();
    // ListByName returns rows in name order, so they are re-sorted by rowId to get insertion
    // order; importKundeTab relies on this to see imported rows after the existing ones.
    std::sort(all.value.begin(), all.value.end(),
              [](const CustomerRecord& a, const CustomerRecord& b) { return a.rowId < b.rowId; });
    for (const CustomerRecord& record : all.value)
        rows << QString::number(record.ID.value_or(-1)) + u':' + record.S_Customer;
    return rows;
}

} // namespace

// Each test slot starts from the empty folder made by init; the private helpers all work on m_dir
// and m_db.
class TestCustomers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void emptyTableAndFirstCustomer();
    void newNumberAndCancel();
    void changeHasNoCancel();
    void deleteConfirmation();
    void importKundeTab();
    void importWithoutFile_data();
    void importWithoutFile();
    void failedSaveKeepsName();
    void placedTopLeft();

private:
    std::unique_ptr<CustomerCatalogueWindow> Open();
    void Create(const QList<Customer>& customers);
    void WriteKunde(const QStringList& lines);

    // Replaced by init before every test; resetting the unique_ptr destroys the previous
    // QTemporaryDir, which removes that folder by default.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_db;
};

void TestCustomers::init() {
    NewFolder(m_dir, m_db);
}

void TestCustomers::Create(const QList<Customer>& customers) {
    // The database file is created even for an empty list; emptyTableAndFirstCustomer depends on
    // this, while failedSaveKeepsName skips Create so that no file exists at m_db.
    QVERIFY(DatabaseCreation::CreateSourceTypesDatabase(m_db).Ok());
    Database db;
    QVERIFY(db.Open(m_db));
    CustomerStore store(db);
    for (const Customer& customer : customers) {
        CustomerRecord record;
        record.ID = customer.id;
        // The name is set through SetValue with a QVariant so that an invalid one can be stored as
        // Null.
        record.SetValue(QStringLiteral("S_Customer"), customer.name);
        QVERIFY(store.Insert(record).Ok());
    }
}

void TestCustomers::WriteKunde(const QStringList& lines) {
    WriteListFile(m_dir->filePath(QStringLiteral("KUNDE.TAB")), lines);
}

std::unique_ptr<CustomerCatalogueWindow> TestCustomers::Open() {
    // The second argument is the folder in which the window looks for KUNDE.TAB; the import tests
    // write the file there.
    auto form = std::make_unique<CustomerCatalogueWindow>(m_db, m_dir->path());
    form->resize(600, 500);
    // The window is shown because Click first checks that the button is visible.
    form->show();
    return form;
}

void TestCustomers::emptyTableAndFirstCustomer() {
    Create({});
    ScriptedPrompt prompt;
    auto form = Open();
    // On an empty table only New and Close are enabled, and the name stays read-only until New is
    // pressed.
    QCOMPARE(States(*form), QStringLiteral("10001"));
    QVERIFY(form->NameBox()->isReadOnly());
    QSignalSpy changed(form.get(), &CustomerCatalogueWindow::tableChanged);

    Click(form->NewButton());
    QCOMPARE(form->NewButton()->text(), QStringLiteral("Zpět"));
    // While a new record is open, New acts as "Zpět" and only it and Save are enabled; an empty
    // table proposes ID 1 with "?" as the name.
    QCOMPARE(States(*form), QStringLiteral("11000"));
    QCOMPARE(form->IdBox()->text(), QStringLiteral("1"));
    QCOMPARE(form->NameBox()->text(), QStringLiteral("?"));
    QVERIFY(!form->NameBox()->isReadOnly());
    Type(form->NameBox(), QStringLiteral("O'Neil & syn, Žďár"));
    Click(form->SaveButton());

    QCOMPARE(Stored(m_db), QStringList{QStringLiteral("1:O'Neil & syn, Žďár")});
    QCOMPARE(Lines(form->CustomerList()), QStringList{QStringLiteral("O'Neil & syn, Žďár")});
    // After the save, every button but Save is enabled, and tableChanged has fired exactly once.
    QCOMPARE(States(*form), QStringLiteral("10111"));
    QCOMPARE(form->NewButton()->text(), QStringLiteral("Nový"));
    QVERIFY(form->NameBox()->isReadOnly());
    QCOMPARE(changed.count(), 1);
    QVERIFY(prompt.Shown().isEmpty());
}

void TestCustomers::newNumberAndCancel() {
    // Alphabetically last is "Zeta" (2); the highest number is 9; a Null name is not listed.
    Create({{9, QStringLiteral("Alfa")},
            {2, QStringLiteral("Zeta")},
            {4, QVariant()},
            {5, QStringLiteral("beta")}});
    ScriptedPrompt prompt;
    auto form = Open();
    QCOMPARE(Lines(form->CustomerList()),
             (QStringList{QStringLiteral("Alfa"), QStringLiteral("beta"), QStringLiteral("Zeta")}));
    QCOMPARE(form->IdBox()->text(), QStringLiteral("9"));
    // Row 1 is "beta", which sits between "Alfa" and "Zeta", so list order ignores case; the ID
    // box then shows that row's ID, 5.
    ClickLine(form->CustomerList(), 1);
    QCOMPARE(form->IdBox()->text(), QStringLiteral("5"));
    QCOMPARE(form->NameBox()->text(), QStringLiteral("beta"));

    Click(form->NewButton());
    // The proposed ID is the highest stored ID plus one: 9 + 1 = 10.
    QCOMPARE(form->IdBox()->text(), QStringLiteral("10"));
    Click(form->NewButton()); // "Zpět"
    QCOMPARE(form->NewButton()->text(), QStringLiteral("Nový"));
    QCOMPARE(States(*form), QStringLiteral("10111"));
    // The last customer in name order is shown.
    QCOMPARE(form->IdBox()->text(), QStringLiteral("2"));
    QCOMPARE(form->NameBox()->text(), QStringLiteral("Zeta"));
    // Cancelling with "Zpět" stored nothing, so the four seeded rows remain, including the one
    // with the Null name.
    QCOMPARE(Stored(m_db).size(), 4);
}

void TestCustomers::changeHasNoCancel() {
    Create({{1, QStringLiteral("Alfa")}, {2, QStringLiteral("Beta")}});
    ScriptedPrompt prompt;
    auto form = Open();
    ClickLine(form->CustomerList(), 1);
    Click(form->ChangeButton());
    // While a change is in progress only Save is enabled and the list is locked, so there is no
    // way to cancel the change.
    QCOMPARE(States(*form), QStringLiteral("01000"));
    QVERIFY(!form->CustomerList()->isEnabled());
    Type(form->NameBox(), QStringLiteral("Aaron's"));
    Click(form->SaveButton());
    // The change updates row 2 in place and keeps its ID; the list is sorted again, so "Aaron's"
    // now comes before "Alfa".
    QCOMPARE(Stored(m_db), (QStringList{QStringLiteral("1:Alfa"), QStringLiteral("2:Aaron's")}));
    QCOMPARE(Lines(form->CustomerList()), (QStringList{QStringLiteral("Aaron's"), QStringLiteral("Alfa")}));
    QCOMPARE(States(*form), QStringLiteral("10111"));
}

void TestCustomers::deleteConfirmation() {
    Create({{1, QStringLiteral("Jediný")}});
    ScriptedPrompt prompt;
    auto form = Open();
    QSignalSpy changed(form.get(), &CustomerCatalogueWindow::tableChanged);
    // The answer is queued before the click; the prompt it answers offers Yes and No with No as
    // the default, and with No nothing is deleted.
    prompt.Answer(PromptAnswer::No);
    Click(form->DeleteButton());
    QCOMPARE(prompt.Last()->message.text,
             QStringLiteral("Opravdu chcete odstranit tento záznam z databáze ?"));
    QCOMPARE(prompt.Last()->message.buttons, PromptButtons::YesNo);
    QCOMPARE(Stored(m_db).size(), 1);
    QCOMPARE(prompt.Last()->message.defaultAnswer, PromptAnswer::No);

    prompt.Answer(PromptAnswer::Yes);
    Click(form->DeleteButton());
    QVERIFY(Stored(m_db).isEmpty());
    QCOMPARE(form->CustomerList()->count(), 0);
    // Once the only row is deleted, the buttons are back in their empty-table state, and
    // tableChanged fired only for the deletion that was carried out.
    QCOMPARE(States(*form), QStringLiteral("10001"));
    QCOMPARE(changed.count(), 1);

    // A new customer after that is number 1 again.
    Click(form->NewButton());
    QCOMPARE(form->IdBox()->text(), QStringLiteral("1"));
    Click(form->NewButton());
    // Pressing "Zpět" on an empty table leaves "?" in the ID box instead of the proposed number.
    QCOMPARE(form->IdBox()->text(), QStringLiteral("?"));
    QCOMPARE(States(*form), QStringLiteral("10001"));
}

void TestCustomers::importKundeTab() {
    Create({{7, QStringLiteral("Stávající")}, {8, QStringLiteral("Další")}});
    WriteKunde({QStringLiteral("Škoda Plzeň"), QStringLiteral("O'Brien Ltd."),
                QStringLiteral("Ústav jaderné fyziky")});
    ScriptedPrompt prompt;
    auto form = Open();
    QVERIFY(!form->ImportButton()->isVisible());
    // The import button stays hidden until a label is double-clicked; importWithoutFile uses the
    // ID label instead of the name label.
    QTest::mouseDClick(form->NameLabel(), Qt::LeftButton);
    QVERIFY(form->ImportButton()->isVisible());

    QSignalSpy changed(form.get(), &CustomerCatalogueWindow::tableChanged);
    Click(form->ImportButton());
    QCOMPARE(prompt.MessageTexts(), QStringList{QStringLiteral("Hotovo !")});
    QCOMPARE(prompt.Last()->message.icon, PromptIcon::Information);
    // Appended, numbered from 1 whatever numbers are already there.
    QCOMPARE(Stored(m_db), (QStringList{QStringLiteral("7:Stávající"), QStringLiteral("8:Další"),
                                        QStringLiteral("1:Škoda Plzeň"), QStringLiteral("2:O'Brien Ltd."),
                                        QStringLiteral("3:Ústav jaderné fyziky")}));
    // The expected order is not plain code-point order: by code point "Ústav" (U+00DA) would come
    // before "Škoda" (U+0160), but here Š follows S and comes before Ú.
    QCOMPARE(
        Lines(form->CustomerList()),
        (QStringList{QStringLiteral("Další"), QStringLiteral("O'Brien Ltd."), QStringLiteral("Stávající"),
                     QStringLiteral("Škoda Plzeň"), QStringLiteral("Ústav jaderné fyziky")}));
    QVERIFY(!form->ImportButton()->isVisible());
    // The button hides itself again after the import, and the whole import emits tableChanged only
    // once.
    QCOMPARE(changed.count(), 1);
}

void TestCustomers::importWithoutFile_data() {
    QTest::addColumn<QStringList>("kunde"); // empty: no file
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << QStringList{} << QStringLiteral("nebyl nalezen");
    // An empty list means no KUNDE.TAB is written; a second line of 101 characters gets the import
    // refused, and the message names that line.
    QTest::newRow("line too long") << QStringList{QStringLiteral("Dobrý"), QString(101, u'x')}
                                   << QStringLiteral("Řádek 2");
}

void TestCustomers::importWithoutFile() {
    QFETCH(QStringList, kunde);
    QFETCH(QString, message);
    Create({{1, QStringLiteral("Alfa")}, {2, QStringLiteral("Beta")}});
    if (!kunde.isEmpty())
        WriteKunde(kunde);
    ScriptedPrompt prompt;
    auto form = Open();
    QTest::mouseDClick(form->IdLabel(), Qt::LeftButton);
    Click(form->ImportButton());
    // Exactly one warning is shown, and it names KUNDE.TAB.
    QCOMPARE(prompt.Shown().size(), 1);
    QVERIFY2(prompt.Last()->message.text.contains(QStringLiteral("KUNDE.TAB")),
             qPrintable(prompt.Last()->message.text));
    QVERIFY(prompt.Last()->message.text.contains(message));
    QCOMPARE(prompt.Last()->message.icon, PromptIcon::Warning);
    // Nothing imported, and the list goes on working.
    QCOMPARE(Stored(m_db).size(), 2);
    // The button states are the same as before the failed import.
    QCOMPARE(States(*form), QStringLiteral("10111"));
    ClickLine(form->CustomerList(), 1);
    QCOMPARE(form->NameBox()->text(), QStringLiteral("Beta"));
}

// Create is not called, so m_db names a file that does not exist.
void TestCustomers::failedSaveKeepsName() {
    // No database file at the configured path: the window opens empty, a save fails with a message.
    ScriptedPrompt prompt;
    auto form = Open();
    QCOMPARE(States(*form), QStringLiteral("10001"));
    Click(form->NewButton());
    Type(form->NameBox(), QStringLiteral("Nový zákazník"));
    Click(form->SaveButton());
    QCOMPARE(prompt.Shown().size(), 1);
    QVERIFY(prompt.Last()->message.text.startsWith(kFailure));
    QCOMPARE(prompt.Last()->message.icon, PromptIcon::Error);
    QCOMPARE(form->NameBox()->text(), QStringLiteral("Nový zákazník"));
    // After the failed save the typed name is kept and the window stays in new-record mode, with
    // New showing as "Zpět" and Save enabled.
    QCOMPARE(States(*form), QStringLiteral("11000"));

    // The same from the import.
    WriteKunde({QStringLiteral("Někdo")});
    // In new-record mode this click acts as "Zpět" and leaves that mode before the import is
    // started.
    Click(form->NewButton());
    QTest::mouseDClick(form->IdLabel(), Qt::LeftButton);
    Click(form->ImportButton());
    QCOMPARE(prompt.Shown().size(), 2);
    QVERIFY(prompt.Last()->message.text.startsWith(kFailure));
    // Neither the failed save nor the failed import created the database file.
    QVERIFY(!QFile::exists(m_db));
}

void TestCustomers::placedTopLeft() {
    ScriptedPrompt prompt;
    // The window is created with new because the QMdiArea in PositionsInFrame takes ownership of
    // it; it is placed at the top left first, and the later move to (50, 40) survives being
    // minimised and restored.
    QCOMPARE(PositionsInFrame(new CustomerCatalogueWindow(m_db, m_dir->path())),
             (QList<QPoint>{{0, 0}, {50, 40}}));
}

QTEST_MAIN(TestCustomers)
#include "tst_customer_catalogue.moc"
