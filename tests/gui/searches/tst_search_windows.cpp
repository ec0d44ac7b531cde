/*
 * Tests the quick search window, the query search window and the period extract dialog by pressing
 * their buttons, on a certificates database file built fresh for each test. init fills three
 * certificates whose ID order differs from their number order, so each result list shows which
 * order a window used. It also installs StatusFrame as the current MainFrame, so status-bar text
 * ends up in a list the tests compare against. A ScriptedPrompt in each test records message
 * boxes, so a test can check that no message box appeared or which icon and text it had.
 */
#include "certificate/ScriptedPrompt.h"
#include "gui/searches/PeriodExtractDialog.h"
#include "gui/searches/QuerySearchWindow.h"
#include "gui/searches/QuickSearchWindow.h"
#include "gui/widgets/CommandButton.h"
#include "gui/widgets/MainFrame.h"
#include "reports/PeriodExtract.h"
#include "store/DatabaseCreation.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The main window's status panel, as the search windows see it.
class StatusFrame : public MainFrame {
public:
    // Status texts in the order the windows set them; tests clear this before the action they
    // check.
    QStringList messages;
    void SetStatusMessage(const QString& text) override { messages << text; }
    void SetSystemMenuEnabled(bool) override {}
    // The remaining overrides do nothing, so windows opened from the search windows are never
    // found or loaded here.
    bool SystemMenuEnabled() const override { return true; }
    QWidget* LoadedWindow(WindowKind) const override { return nullptr; }
    QWidget* LoadWindow(WindowKind) override { return nullptr; }
};

struct Cert {
    qint32 id;
    qint32 idM;
    QString number;
    QString order;
    QString customer;
    // The "<null>" marker is turned into a database Null by Fill, not stored as text.
    QString nuclide; // "<null>" for Null
    QString data;
    QDate issued;
};

// Creates the database file, then inserts each certificate. The result is false if creation or any
// insert fails, and the test's QVERIFY reports it.
bool Fill(const QString& path, const std::vector<Cert>& certs) {
    if (!DatabaseCreation::CreateCertificatesDatabase(path).Ok())
        return false;
    Database db;
    db.Open(path);
    CertificateStore store(db);
    for (const Cert& c : certs) {
        CertificateRecord r;
        r.ID = c.id;
        r.ID_m = c.idM;
        r.P_Number = c.number;
        r.P_Order = c.order;
        r.P_Customer = c.customer;
        if (c.nuclide == u"<null>"_qs)
            r.SetNull(u"P_Nuclide"_qs);
        else
            r.P_Nuclide = c.nuclide;
        r.P_Data = c.data;
        // Issue dates are stored at midnight, so date conditions and the period extract compare
        // whole days.
        r.P_datum = QDateTime(c.issued, QTime(0, 0));
        r.P_S_CO = 1;
        if (!store.Insert(r).Ok())
            return false;
    }
    return true;
}

QStringList Numbers(const std::vector<CertificateListEntry>& entries) {
    QStringList out;
    for (const auto& e : entries)
        out << e.P_Number;
    return out;
}

QStringList Items(const QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

// A failed check records the failure and returns from this helper without clicking; a hidden or
// disabled button therefore fails the test rather than being clicked.
void Click(QPushButton* button) {
    QVERIFY(button && button->isVisible() && button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

void TypeInto(QWidget* field, const QString& text) {
    // Only line edits are cleared; on any other widget the typed text is added to what is already
    // there.
    if (auto* line = qobject_cast<QLineEdit*>(field))
        line->clear();
    QTest::keyClicks(field, text);
}

// Passed to the period dialog as its clock, so its default dates do not depend on the day the test
// runs.
const QDate kToday(2024, 5, 6);

} // namespace

// The three search windows driven through their buttons, on real certificate files.
class TestSearchWindows : public QObject {
    Q_OBJECT

private:
    // Replaced in every init, which deletes the previous folder and its database, so no test sees
    // another test's changes.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_db;
    StatusFrame m_frame;

    // Puts the query search's field, operator and value.
    static void SetCondition(QuerySearchWindow& w, const QString& field, const QString& op,
                             const QString& value) {
        w.FieldList()->setCurrentText(field);
        w.OperatorList()->setCurrentText(op);
        // Clears the editable value box, then types into its line edit the way a user would,
        // instead of setting the text directly.
        w.ValueList()->setCurrentText(QString());
        QTest::keyClicks(w.ValueList()->lineEdit(), value);
    }

private Q_SLOTS:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_db = m_dir->filePath(u"CERTIFIKATY.MDB"_qs);
        // ID order 000324, 000124, 000224; ID_m order 000124, 000224, 000324.
        QVERIFY(Fill(
            m_db,
            {{2, 1, u"000124"_qs, u"A1"_qs, u"ABC s.r.o."_qs, u"Co-60"_qs, u"CO-11\t1\t"_qs, {2024, 3, 1}},
             {3, 2, u"000224"_qs, u"A1"_qs, u"O'Neil"_qs, u"<null>"_qs, u"IR-7\t1\t"_qs, {2024, 3, 2}},
             {1, 3, u"000324"_qs, u"B2"_qs, u"xabcx"_qs, u"Cs-137"_qs, u"CS-5*\t1\t"_qs, {2023, 1, 1}}}));
        m_frame.messages.clear();
        // Every window made during the test reports its status to m_frame; cleanup unsets it after
        // each test.
        MainFrame::SetCurrent(&m_frame);
    }

    void cleanup() { MainFrame::SetCurrent(nullptr); }

    void quickSearchWindow() {
        ScriptedPrompt prompt;
        QuickSearchWindow window(m_db);
        std::vector<QStringList> shown;
        int allShown = 0;
        window.SetResultsHook(
            [&](std::vector<CertificateListEntry> entries) { shown.push_back(Numbers(entries)); });
        window.SetAllHook([&] { ++allShown; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), u"Hledej"_qs);
        QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!(window.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(window.CriterionList()->currentText(), u"Číslo osvědčení"_qs);
        QCOMPARE(window.CriterionList()->count(), 6);
        QCOMPARE(window.CloseButton()->text(), u"&Zavřt"_qs);

        // Customer containing "abc", any letter case, in ID order.
        window.CriterionList()->setCurrentText(u"Odběratel"_qs);
        TypeInto(window.ValueField(), u"abc"_qs);
        Click(window.SearchButton());
        QCOMPARE(shown.size(), size_t(1));
        // "abc" matches "xabcx" and "ABC s.r.o." regardless of letter case. They come in ID order:
        // 000324 has ID 1, and 000124 has ID 2.
        QCOMPARE(shown.back(), (QStringList{u"000324"_qs, u"000124"_qs}));

        // An apostrophe is just a character.
        TypeInto(window.ValueField(), u"O'N"_qs);
        Click(window.SearchButton());
        QCOMPARE(shown.back(), QStringList{u"000224"_qs});

        // A wildcard keeps its meaning; Enter in the value field searches too.
        window.CriterionList()->setCurrentText(u"Výrobní číslo zářiče"_qs);
        // Only 000324's data, "CS-5*…", has "CS-", a digit and a literal "*", so "#" and "[*]"
        // must act as pattern characters here and not as plain text.
        TypeInto(window.ValueField(), u"cs-#[*]"_qs);
        QTest::keyClick(window.ValueField(), Qt::Key_Return);
        QCOMPARE(shown.back(), QStringList{u"000324"_qs});

        // Nothing found: the editor is left alone and the status bar says so.
        TypeInto(window.ValueField(), u"nic takoveho"_qs);
        m_frame.messages.clear();
        Click(window.SearchButton());
        // Still 3, so an empty result does not call the results hook.
        QCOMPARE(shown.size(), size_t(3));
        QCOMPARE(m_frame.messages, QStringList{u"Nic nenalezeno"_qs});

        Click(window.AllButton());
        QCOMPARE(allShown, 1);
        QVERIFY(prompt.Shown().isEmpty());
        // The criterion and the value stay while the window is open.
        QCOMPARE(window.CriterionList()->currentText(), u"Výrobní číslo zářiče"_qs);
        QCOMPARE(window.ValueField()->text(), u"nic takoveho"_qs);
        Click(window.CloseButton());
        QVERIFY(!window.isVisible());
    }

    void queryWindowOpening() {
        ScriptedPrompt prompt;
        const QString fieldList = m_dir->filePath(u"FIELD.TAB"_qs);
        // Opening writes the column names into this file: Latin-1, one name per line, each ending
        // in CRLF, as the file check below expects.
        QuerySearchWindow window(m_db, fieldList);
        window.show();
        QCOMPARE(window.windowTitle(), u"Hledání ..."_qs);
        QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);
        // On opening, the list is not in ID order; the "all" button later gives ID order.
        QCOMPARE(window.Results(), (QStringList{u"000124"_qs, u"000224"_qs, u"000324"_qs}));
        QCOMPARE(window.SelectedResult(), u"000124"_qs);
        QCOMPARE(Items(window.OperatorList()),
                 (QStringList{u"="_qs, u"<>"_qs, u">"_qs, u">="_qs, u"<"_qs, u"<="_qs, u"Like"_qs}));
        QCOMPARE(window.OperatorList()->currentText(), u"="_qs);
        QCOMPARE(Items(window.FieldList()), CertificateStore::ColumnNames());
        QCOMPARE(window.FieldList()->currentText(), u"ID"_qs);
        QCOMPARE(window.ValueList()->currentText(), QString());
        QVERIFY(window.SqlText()->isReadOnly());
        QFile file(fieldList);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), CertificateStore::ColumnNames().join(u"\r\n"_qs).toLatin1() + "\r\n");
        QVERIFY(prompt.Shown().isEmpty());

        // A program folder that cannot be written: the error is shown, the window still works.
        QuerySearchWindow failing(m_db, m_dir->filePath(u"missing/FIELD.TAB"_qs));
        QCOMPARE(prompt.Shown().size(), 1);
        QCOMPARE(prompt.Last()->message.icon, PromptIcon::Error);
        QVERIFY(prompt.Last()->message.text.contains(u"FIELD.TAB"_qs));
        QCOMPARE(failing.Results().size(), 3);
    }

    void queryConditionsAndSearch() {
        ScriptedPrompt prompt;
        QuerySearchWindow window(m_db, m_dir->filePath(u"FIELD.TAB"_qs));
        window.show();
        SetCondition(window, u"P_Order"_qs, u"="_qs, u"A1"_qs);
        Click(window.Button(u"and"_qs));
        SetCondition(window, u"P_Customer"_qs, u"Like"_qs, u"abc"_qs);
        Click(window.Button(u"and"_qs));
        // Each "and" adds the current condition. Text is put in quotes, and Like wraps its value
        // in "*" on both sides, so it matches the value anywhere in the field.
        QCOMPARE(window.SqlText()->toPlainText(),
                 u"select * from PROTOCOL where P_Order ='A1' AND P_Customer Like'*abc*'"_qs);
        Click(window.Button(u"search"_qs));
        QCOMPARE(window.SqlText()->toPlainText(),
                 u"select * from PROTOCOL where P_Order ='A1' AND P_Customer Like'*abc*' order by ID"_qs);
        QCOMPARE(window.Results(), QStringList{u"000124"_qs});

        Click(window.Button(u"new"_qs));
        QCOMPARE(window.SqlText()->toPlainText(), QString());
        SetCondition(window, u"ID"_qs, u"<>"_qs, u"2"_qs);
        Click(window.Button(u"search"_qs));
        // Search is pressed here without "and", and the condition still appears in the text. ID is
        // a number, so its value has no quotes.
        QCOMPARE(window.SqlText()->toPlainText(), u"select * from PROTOCOL where ID <> 2  order by ID"_qs);
        // ID <> 2 leaves ID 1 (000324) and ID 3 (000224), and the first result is selected.
        QCOMPARE(window.Results(), (QStringList{u"000324"_qs, u"000224"_qs}));
        QCOMPARE(window.SelectedResult(), u"000324"_qs);

        // An apostrophe in a value is bound, and shown doubled.
        Click(window.Button(u"new"_qs));
        SetCondition(window, u"P_Customer"_qs, u"="_qs, u"o'neil"_qs);
        Click(window.Button(u"search"_qs));
        QCOMPARE(window.SqlText()->toPlainText(),
                 u"select * from PROTOCOL where P_Customer ='o''neil' order by ID"_qs);
        // "o'neil" finds "O'Neil", so this equality comparison also ignores letter case.
        QCOMPARE(window.Results(), QStringList{u"000224"_qs});
        QVERIFY(prompt.Shown().isEmpty());

        // A letter for ID: a clear message, and the list is empty.
        Click(window.Button(u"new"_qs));
        SetCondition(window, u"ID"_qs, u"="_qs, u"x"_qs);
        Click(window.Button(u"and"_qs));
        QCOMPARE(prompt.Shown().size(), 1);
        // A value that is not a whole number is refused at "and", so nothing is added to the text.
        QCOMPARE(prompt.Last()->message.text, u"Hodnota „x“ se nehodí do sloupce ID (celé číslo)."_qs);
        QCOMPARE(window.SqlText()->toPlainText(), QString());
        // Searching with the value still in the box gives a warning and an empty list, and the
        // text shows the raw value x.
        Click(window.Button(u"search"_qs));
        QCOMPARE(prompt.Shown().size(), 2);
        QCOMPARE(prompt.Last()->message.icon, PromptIcon::Warning);
        QCOMPARE(window.Results(), QStringList());
        QCOMPARE(window.SqlText()->toPlainText(), u"select * from PROTOCOL where ID = x  order by ID"_qs);

        // "Vše": every certificate in ID order.
        Click(window.Button(u"all"_qs));
        // The list holds all three again, in ID order: IDs 1, 2, 3.
        QCOMPARE(window.Results(), (QStringList{u"000324"_qs, u"000124"_qs, u"000224"_qs}));
        Click(window.Button(u"close"_qs));
        QVERIFY(!window.isVisible());
    }

    void possibleValuesAndShowing() {
        ScriptedPrompt prompt;
        QuerySearchWindow window(m_db, m_dir->filePath(u"FIELD.TAB"_qs));
        QStringList shownNumbers;
        window.SetShowHook([&](const QString& number) {
            shownNumbers << number;
            return true;
        });
        window.resize(600, 500);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        window.FieldList()->setCurrentText(u"P_Nuclide"_qs);
        m_frame.messages.clear();
        Click(window.Button(u"values"_qs));
        QCOMPARE(Items(window.ValueList()), (QStringList{u"Co-60"_qs, u"Cs-137"_qs})); // Null is not listed
        QCOMPARE(window.ValueList()->currentText(), u"Co-60"_qs);
        // The status text is set while values are collected and then cleared to an empty string.
        QCOMPARE(m_frame.messages, (QStringList{u"Možné hodnoty ..."_qs, QString()}));
        window.FieldList()->setCurrentText(u"ID_m"_qs);
        Click(window.Button(u"values"_qs));
        QCOMPARE(Items(window.ValueList()), (QStringList{u"1"_qs, u"2"_qs, u"3"_qs}));
        window.FieldList()->setCurrentText(u"P_datum"_qs);
        Click(window.Button(u"values"_qs));
        // Dates are listed as dd.MM.yyyy.
        QCOMPARE(Items(window.ValueList()),
                 (QStringList{u"01.01.2023"_qs, u"01.03.2024"_qs, u"02.03.2024"_qs}));
        // A listed date runs as a condition.
        window.ValueList()->setCurrentIndex(1);
        window.OperatorList()->setCurrentText(u">="_qs);
        Click(window.Button(u"search"_qs));
        QCOMPARE(window.Results(), (QStringList{u"000124"_qs, u"000224"_qs}));

        // "show" passes the selected result, which is the first one after a search, to the show
        // hook.
        Click(window.Button(u"show"_qs));
        QCOMPARE(shownNumbers, QStringList{u"000124"_qs});
        QListView* list = window.ResultList();
        // Three columns over the list's width, each entry readable whole.
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            QVERIFY(list->visualRect(index).width() >
                    list->fontMetrics().horizontalAdvance(index.data().toString()));
        }
        // Allows 4 pixels less than a third of the viewport width, so rounding does not fail the
        // three-column check.
        QVERIFY(list->gridSize().width() >= list->viewport()->width() / 3 - 4);
        const QRect second = list->visualRect(list->model()->index(1, 0));
        QVERIFY(second.isValid());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
        // The click selects the second entry, and the double click shows it through the same hook
        // as the "show" button.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(shownNumbers, (QStringList{u"000124"_qs, u"000224"_qs}));
        QVERIFY(prompt.Shown().isEmpty());
    }

    void queryAllOnEmptyTableKeepsList() {
        ScriptedPrompt prompt;
        QuerySearchWindow window(m_db, m_dir->filePath(u"FIELD.TAB"_qs));
        window.show();
        {
            // A separate connection empties the table; the block closes it before "all" is
            // pressed.
            Database db;
            QVERIFY(db.Open(m_db));
            QSqlQuery q(db.Connection());
            QVERIFY(q.exec(u"DELETE FROM PROTOCOL"_qs));
        }
        Click(window.Button(u"all"_qs));
        // With nothing found, "all" keeps the 3 entries already listed.
        QCOMPARE(window.Results().size(), 3);
    }

    void periodDialogDates() {
        PeriodExtractDialog dialog(m_db, m_dir->path(), nullptr, [] { return kToday; });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), u"Období"_qs);
        QVERIFY(dialog.isModal());
        // Counting back 730 days from 6 May 2024 gives 7 May 2022. A click on ToLabel then moves
        // the start to 365 days back, which is 7 May 2023, because 29 Feb 2024 falls in between.
        QCOMPARE(dialog.FromDate()->date(), kToday.addDays(-730));
        QCOMPARE(dialog.ToDate()->date(), kToday);
        QCOMPARE(dialog.ToLabel()->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(dialog.ToLabel(), Qt::LeftButton);
        QCOMPARE(dialog.FromDate()->date(), kToday.addDays(-365));
        QCOMPARE(dialog.ToDate()->date(), kToday);
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize()); // fixed size
        Click(dialog.CancelButton());
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void periodDialogStart() {
        ScriptedPrompt prompt;
        // Creates a DATABASE folder under the program folder before the extract is started.
        QVERIFY(QDir(m_dir->path()).mkpath(u"DATABASE"_qs));
        PeriodExtractDialog dialog(m_db, m_dir->path(), nullptr, [] { return kToday; });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        // An empty period: nothing happens and the dialog stays.
        dialog.FromDate()->setDate({2022, 1, 1});
        dialog.ToDate()->setDate({2022, 12, 31});
        Click(dialog.StartButton());
        QVERIFY(prompt.Shown().isEmpty());
        QVERIFY(dialog.isVisible());
        QVERIFY(!QFile::exists(PeriodExtract::ExtractPath(m_dir->path())));

        // Both days of the period included.
        dialog.FromDate()->setDate({2024, 3, 1});
        dialog.ToDate()->setDate({2024, 3, 2});
        Click(dialog.StartButton());
        QCOMPARE(prompt.MessageTexts(), QStringList{u"Databáze je vytvořena ."_qs});
        QCOMPARE(prompt.Last()->message.icon, PromptIcon::Information);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.Progress()->maximum(), 2);
        QCOMPARE(dialog.Progress()->value(), 2);
        Database extract;
        QVERIFY(extract.Open(PeriodExtract::ExtractPath(m_dir->path()), DatabaseAccess::ReadOnly));
        QCOMPARE(Numbers(CertificateStore(extract).ListEntries().value),
                 (QStringList{u"000124"_qs, u"000224"_qs}));
    }

    void periodDialogRefusesConfiguredExtract() {
        ScriptedPrompt prompt;
        QVERIFY(QDir(m_dir->path()).mkpath(u"DATABASE"_qs));
        const QString extract = PeriodExtract::ExtractPath(m_dir->path());
        QVERIFY(QFile::copy(m_db, extract));
        // The dialog is pointed at the extract file itself as its source database.
        PeriodExtractDialog dialog(extract, m_dir->path(), nullptr, [] { return kToday; });
        dialog.show();
        dialog.FromDate()->setDate({2020, 1, 1});
        Click(dialog.StartButton());
        QCOMPARE(prompt.Shown().size(), 1);
        QCOMPARE(prompt.Last()->message.icon, PromptIcon::Error);
        // The refusal leaves the dialog open, keeps all 3 certificates in the file and writes no
        // backup.
        QVERIFY(prompt.Last()->message.text.contains(u"je sama souborem výběru"_qs));
        QVERIFY(dialog.isVisible());
        Database db;
        QVERIFY(db.Open(extract, DatabaseAccess::ReadOnly));
        QCOMPARE(CertificateStore(db).Count().value, 3);
        QVERIFY(!QFile::exists(PeriodExtract::BackupPath(m_dir->path())));
    }
};

QTEST_MAIN(TestSearchWindows)
#include "tst_search_windows.moc"
