/*
 * Tests the program's own search commands against a running main window with the certificate
 * editor open: the quick search opened by the editor's Find button, the query window opened with
 * Ctrl+F, and the period extract command. Before each test, init fills four certificates, opens
 * the main window, shows the editor maximized and locks it. cleanup destroys the frame, so each
 * test starts with a new one. Each test keeps a ScriptedPrompt for its whole run, so it can check
 * that no prompt appeared or which message texts were shown. WhenShown schedules the actions for a
 * modal dialog before the call that opens it blocks.
 */
#include "ProgramTestSupport.h"
#include "certificate/EditorMode.h"
#include "certificate/ScriptedPrompt.h"
#include "config/AdminMode.h"
#include "config/AppPaths.h"
#include "gui/editor/CertificateEditor.h"
#include "gui/main/MainWindow.h"
#include "gui/main/WindowFactories.h"
#include "gui/searches/PeriodExtractDialog.h"
#include "gui/searches/QuerySearchWindow.h"
#include "gui/searches/QuickSearchWindow.h"
#include "gui/widgets/CommandButton.h"
#include "reports/PeriodExtract.h"
#include "store/DatabaseCreation.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Acts on the dialog once the code under test shows it modally.
template <class T> void WhenShown(std::function<void(T*)> act) {
    // The 50 ms single shot runs inside the modal loop that the caller's next call starts, so by
    // then the dialog is up. If no visible T exists at that moment, the action never runs, and the
    // caller's own flag shows it.
    QTimer::singleShot(50, qApp, [act] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // Only a visible T counts, so a hidden instance of the same type is passed over; the
            // first match ends the search.
            if (auto* found = qobject_cast<T*>(widget); found && found->isVisible())
                return act(found);
        }
    });
}

// Reads the editor's list model row by row, giving the texts in display order for comparison with
// an expected list.
QStringList ListTexts(const CertificateEditor& editor) {
    QStringList texts;
    for (int row = 0; row < editor.ListModel()->Count(); ++row)
        texts << editor.ListModel()->TextAt(row);
    return texts;
}

} // namespace

// The searches opened from the program's own commands, acting on the certificate editor.
class TestSearchesInProgram : public QObject, private ProgramFixture {
    Q_OBJECT

private:
    // Clicks the editor's Find command button and returns the frame's first QuickSearchWindow
    // child, which is null if the click opened none.
    QuickSearchWindow* OpenQuickSearch() {
        QTest::mouseClick(Editor()->CommandButtonAt(EditorModes::kFind), Qt::LeftButton);
        return frame->findChild<QuickSearchWindow*>();
    }

private Q_SLOTS:
    // The program folder is prepared once for the whole case; init refills the certificates before
    // every test.
    void initTestCase() { QVERIFY(SetUpProgramFolder()); }

    void init() {
        // ID_m order 000124, 000224, 000324, 000424; ID order 000424, 000324, 000224, 000124.
        QVERIFY(FillCertificates({ProgramRecord(4, 1, u"000124"_qs, u"Co-60"_qs, 1),
                                  ProgramRecord(3, 2, u"000224"_qs, u"Cs-137"_qs, 0),
                                  ProgramRecord(2, 3, u"000324"_qs, u"co-57"_qs, 1),
                                  ProgramRecord(1, 4, u"000424"_qs, u"Ir-192"_qs, 1)}));
        OpenMainWindow();
        frame->ShowWindow(WindowKind::CertificateEditor, MainWindow::WindowSize::Maximized);
        frame->LockEditor();
        // Every test relies on the editor existing and listing all four records before it starts.
        QVERIFY(Editor());
        QCOMPARE(Editor()->ListModel()->Count(), 4);
    }

    // Dropping the frame closes its windows, so the next init builds a fresh main window and
    // editor.
    void cleanup() { frame.reset(); }

    void quickSearchNarrowsTheEditor() {
        // The prompt recorder lives for the whole test, and the test ends by requiring that it
        // recorded nothing.
        ScriptedPrompt prompt;
        QuickSearchWindow* search = OpenQuickSearch();
        QVERIFY(search && search->isVisible());
        QCOMPARE(frame->StatusMessage(), u"Hotovo..."_qs);

        // The value "co" matches both "Co-60" and "co-57", so the match ignores letter case; two
        // of the four certificates remain.
        search->CriterionList()->setCurrentText(u"Nuklid"_qs);
        QTest::keyClicks(search->ValueField(), u"co"_qs);
        QTest::mouseClick(search->SearchButton(), Qt::LeftButton);
        // In ID order, in the list's own format; the last one is shown.
        QCOMPARE(ListTexts(*Editor()), (QStringList{u"000324 (3)  - CLOSE"_qs, u"000124 (1)  - CLOSE"_qs}));
        QCOMPARE(Editor()->RecordCountLabel()->text(), u"Počet záznamů :2"_qs);
        QCOMPARE(Editor()->CurrentRecord()->P_Number, u"000124"_qs);
        // Row 1 is the second and last of the two rows, which matches the current record 000124.
        QCOMPARE(Editor()->CertificateList()->currentIndex().row(), 1);

        // Nothing found: the editor keeps what it showed.
        search->ValueField()->clear();
        QTest::keyClicks(search->ValueField(), u"U-235"_qs);
        QTest::mouseClick(search->SearchButton(), Qt::LeftButton);
        QCOMPARE(Editor()->ListModel()->Count(), 2);
        QCOMPARE(Editor()->RecordCountLabel()->text(), u"Počet záznamů :2"_qs);
        QCOMPARE(Editor()->CurrentRecord()->P_Number, u"000124"_qs);
        // A search with no match changes only the status text and leaves the narrowed list and the
        // current record as they were.
        QCOMPARE(frame->StatusMessage(), u"Nic nenalezeno"_qs);

        // Serial number with an apostrophe-free pattern, then all again in ID_m order.
        search->CriterionList()->setCurrentText(u"Výrobní číslo zářiče"_qs);
        search->ValueField()->clear();
        QTest::keyClicks(search->ValueField(), u"sn-0002"_qs);
        QTest::mouseClick(search->SearchButton(), Qt::LeftButton);
        QCOMPARE(ListTexts(*Editor()), QStringList{u"000224 (2)  - OPEN "_qs});
        // "All" brings back all four rows in ID_m order, so 000124 comes first, while the current
        // record becomes 000424, the last row in that order.
        QTest::mouseClick(search->AllButton(), Qt::LeftButton);
        QCOMPARE(ListTexts(*Editor()).size(), 4);
        QCOMPARE(ListTexts(*Editor()).first(), u"000124 (1)  - CLOSE"_qs);
        QCOMPARE(Editor()->RecordCountLabel()->text(), u"Počet záznamů :4"_qs);
        QCOMPARE(Editor()->CurrentRecord()->P_Number, u"000424"_qs);

        // Closing forgets the criterion; "Najdi" opens the window anew.
        QTest::mouseClick(search->CloseButton(), Qt::LeftButton);
        // QTRY_VERIFY polls until the window is gone instead of checking once.
        QTRY_VERIFY(!frame->findChild<QuickSearchWindow*>());
        QuickSearchWindow* again = OpenQuickSearch();
        QVERIFY(again && again->isVisible());
        // The reopened window shows its first criterion again, not the serial-number criterion
        // chosen before it was closed.
        QCOMPARE(again->CriterionList()->currentText(), u"Číslo osvědčení"_qs);
        // Closing the editor closes its quick search.
        QVERIFY(frame->CloseWindow(WindowKind::CertificateEditor));
        QTRY_VERIFY(!frame->findChild<QuickSearchWindow*>());
        QVERIFY(prompt.Shown().isEmpty());
    }

    // In New mode, a search must not replace the unsaved certificate: the mode, the number field
    // and the four-row list all stay, and only a status message starting with "Nejdříve" appears.
    void searchesNeverReplaceACertificateBeingWritten() {
        ScriptedPrompt prompt;
        QuickSearchWindow* search = OpenQuickSearch();
        Editor()->RunCommand(EditorModes::kNew);
        QCOMPARE(Editor()->Mode(), EditorMode::New);
        const QString number = Editor()->NumberField()->text();
        QTest::keyClicks(search->ValueField(), u"0001"_qs);
        QTest::mouseClick(search->SearchButton(), Qt::LeftButton);
        QCOMPARE(Editor()->Mode(), EditorMode::New);
        QCOMPARE(Editor()->NumberField()->text(), number);
        QCOMPARE(Editor()->ListModel()->Count(), 4);
        QVERIFY(frame->StatusMessage().startsWith(u"Nejdříve"_qs));
    }

    void querySearchShowsInTheEditor() {
        ScriptedPrompt prompt;
        // Ctrl+F only reaches the frame once it is the active window, so the test waits for
        // activation before sending the key.
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame.get()));
        QTest::keyClick(frame.get(), Qt::Key_F, Qt::ControlModifier);
        auto* query = qobject_cast<QuerySearchWindow*>(frame->LoadedWindow(WindowKind::Query));
        QVERIFY(query);
        QTRY_VERIFY(query->isVisible());
        QVERIFY(QFile::exists(AppPaths::InProgramFolder(u"\\FIELD.TAB"_qs)));
        // The query lists all four certificate numbers in ascending order, whatever order the
        // editor uses.
        QCOMPARE(query->Results(), (QStringList{u"000124"_qs, u"000224"_qs, u"000324"_qs, u"000424"_qs}));

        // Selects the third result, 000324, and "show" makes it the editor's current record.
        query->ResultList()->setCurrentIndex(query->ResultList()->model()->index(2, 0));
        QTest::mouseClick(query->Button(u"show"_qs), Qt::LeftButton);
        QCOMPARE(Editor()->CurrentRecord()->P_Number, u"000324"_qs);

        // A number that a quick search left out of the editor's certificates: nothing happens.
        QuickSearchWindow* search = OpenQuickSearch();
        // The quick search narrows the editor to 000424 alone. Showing 000124 from the query
        // afterwards therefore finds nothing in the editor, and 000424 stays current without any
        // prompt.
        QTest::keyClicks(search->ValueField(), u"000424"_qs);
        QTest::mouseClick(search->SearchButton(), Qt::LeftButton);
        QCOMPARE(Editor()->CurrentRecord()->P_Number, u"000424"_qs);
        query->ResultList()->setCurrentIndex(query->ResultList()->model()->index(0, 0));
        QTest::mouseClick(query->Button(u"show"_qs), Qt::LeftButton);
        QCOMPARE(Editor()->CurrentRecord()->P_Number, u"000424"_qs);
        QVERIFY(prompt.Shown().isEmpty());
    }

    // The dialog is filled and started through WhenShown before the action opens it modally; the
    // flag proves the callback really ran.
    void periodCommandBuildsTheExtract() {
        ScriptedPrompt prompt;
        bool started = false;
        WhenShown<PeriodExtractDialog>([&](PeriodExtractDialog* dialog) {
            started = true;
            dialog->FromDate()->setDate(QDate(2024, 3, 15));
            dialog->ToDate()->setDate(QDate(2024, 3, 15));
            QTest::mouseClick(dialog->StartButton(), Qt::LeftButton);
        });
        frame->Action(u"period"_qs)->trigger();
        QVERIFY(started);
        // The extract reports exactly one message, and the period window is not left loaded.
        QCOMPARE(prompt.MessageTexts(), QStringList{u"Databáze je vytvořena ."_qs});
        QVERIFY(!frame->LoadedWindow(WindowKind::Period));
        Database extract;
        // The extract database is opened read-only from the path derived from the program folder
        // and must hold all four certificates.
        QVERIFY(extract.Open(PeriodExtract::ExtractPath(program.path()), DatabaseAccess::ReadOnly));
        QCOMPARE(CertificateStore(extract).Count().value, 4);
    }
};

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestSearchesInProgram)
#include "tst_searches_in_program.moc"
