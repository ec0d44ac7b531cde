/*
 * Using ProgramFixture's program folder filled with two certificates, each test opens a new main
 * window at 1366x768. Each then reaches the listing, report, source types and package label
 * windows through shortcuts, toolbar actions and the editor's command buttons. The tests check
 * window titles, sizes and positions, whether closed windows hide or are destroyed, scrolling in a
 * small frame and the stacking of message boxes. cleanup destroys the frame, so no window carries
 * over between tests.
 */
#include "ProgramTestSupport.h"
#include "certificate/EditorMode.h"
#include "certificate/ScriptedPrompt.h"
#include "config/AdminMode.h"
#include "config/AppPaths.h"
#include "gui/editor/CertificateEditor.h"
#include "gui/editor/MeasurementGridView.h"
#include "gui/main/MainWindow.h"
#include "gui/main/WindowFactories.h"
#include "gui/reports/ListingWindow.h"
#include "gui/reports/PackageLabelWindow.h"
#include "gui/reports/ReportListingWindow.h"
#include "gui/widgets/CommandButton.h"
#include "gui/widgets/QtPrompt.h"
#include "store/CertificateStore.h"
#include "store/Database.h"
#include "store/DatabaseCreation.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Both records get a count of 2 and the same customer, activity and unit. The two records differ
// only in id, number, type and nuclide.
CertificateRecord Record(int id, const QString& number, const QString& type, const QString& nuclide) {
    CertificateRecord r = ProgramRecord(id, id, number, nuclide, 1);
    r.P_Customer = u"Zákazník"_qs;
    r.P_S_type = type;
    r.P_Count = 2;
    r.P_Activity = 370.0;
    r.P_A_degree = 5; // kBq
    return r;
}

} // namespace

// The listings and the package labels opened from the program's own menu and editor.
class TestReportsInProgram : public QObject, private ProgramFixture {
    Q_OBJECT

private:
    // Activates the frame and waits for it, returning null if it never becomes active. It then
    // presses Ctrl with the key and returns the loaded window of that kind, or null if the window
    // has another type.
    template <class T> T* OpenByShortcut(Qt::Key key, WindowKind kind) {
        frame->activateWindow();
        if (!QTest::qWaitForWindowActive(frame.get()))
            return nullptr;
        QTest::keyClick(frame.get(), key, Qt::ControlModifier);
        return qobject_cast<T*>(frame->LoadedWindow(kind));
    }

private Q_SLOTS:
    void initTestCase() {
        // Runs once, so every test sees the same two certificates.
        QVERIFY(SetUpProgramFolder());
        // No NUKLID.TAB in the files folder: the nuclide list is empty.
        QVERIFY(FillCertificates({Record(1, u"000124"_qs, u"BEBIG"_qs, u"Co-60"_qs),
                                  Record(2, u"000224"_qs, u"ER-1"_qs, u"Cs-137"_qs)}));
    }

    void init() { OpenMainWindow(QSize(1366, 768)); }
    void cleanup() { frame.reset(); }

    void listingsFromTheMenuWithoutANuclideList() {
        ScriptedPrompt prompt;
        auto* listing = OpenByShortcut<ListingWindow>(Qt::Key_V, WindowKind::List);
        QVERIFY(listing);
        QTRY_VERIFY(listing->isVisible());
        QCOMPARE(listing->windowTitle(), u"Výpis dat"_qs);
        QCOMPARE(listing->NuclideList()->count(), 0);
        listing->FromDate()->setDate(QDate(2024, 1, 1));
        listing->ToDate()->setDate(QDate(2024, 12, 31));
        QTest::mouseClick(listing->ListButton(), Qt::LeftButton);
        // Both types and the total line, although no nuclide could be chosen.
        QCOMPARE(listing->Listing().lines.size(), size_t(2));
        QCOMPARE(listing->Listing().totalCount, 4.0);

        auto* report = OpenByShortcut<ReportListingWindow>(Qt::Key_S, WindowKind::Report);
        QVERIFY(report);
        QTRY_VERIFY(report->isVisible());
        QCOMPARE(report->windowTitle(), u"Výpis dat pro hlášení"_qs);
        // Restored from maximised, the window keeps a size that shows its strip and grid.
        QMdiSubWindow* sub = frame->SubWindow(WindowKind::Report);
        QVERIFY(sub && sub->isMaximized());
        sub->showNormal();
        const QSize area = frame->MdiArea()->viewport()->size();
        // After showNormal the report must be at least 1000 x 400, or the whole viewport in a
        // direction where the viewport is smaller.
        QVERIFY2(sub->width() >= qMin(area.width(), 1000) && sub->height() >= qMin(area.height(), 400),
                 qPrintable(u"%1x%2"_qs.arg(sub->width()).arg(sub->height())));
        report->FromDate()->setDate(QDate(2024, 1, 1));
        report->ToDate()->setDate(QDate(2024, 12, 31));
        QTest::mouseClick(report->ListButton(), Qt::LeftButton);
        QCOMPARE(report->Lines().size(), size_t(2));
        QVERIFY(prompt.Shown().isEmpty());
    }

    // The frame title includes the active sub-window's title in brackets while that sub-window is
    // maximised. "Zavřít" in the report only hides its sub-window, which stays in the area and
    // keeps its listing for the next Ctrl+S. "Zavřít" in the listing destroys its window, and
    // Ctrl+V builds a new one at the top left.
    void listingWindowsCloseAndComeBackWhole() {
        ScriptedPrompt prompt;
        frame->ShowWindow(WindowKind::CertificateEditor, MainWindow::WindowSize::Maximized);
        QMdiSubWindow* editorFrame = frame->SubWindow(WindowKind::CertificateEditor);
        const QString editorTitle = u"Databáze certifikátů - [%1]"_qs.arg(editorFrame->windowTitle());
        QTRY_COMPARE(frame->windowTitle(), editorTitle);

        // "Výpis dat pro hlášení": "Zavřít" hides the whole window and the editor is in front again;
        // Ctrl+S shows it again with its last listing.
        auto* report = OpenByShortcut<ReportListingWindow>(Qt::Key_S, WindowKind::Report);
        QVERIFY(report);
        QMdiSubWindow* reportFrame = frame->SubWindow(WindowKind::Report);
        QTRY_VERIFY(reportFrame->isVisible() && reportFrame->isMaximized());
        QTRY_COMPARE(frame->windowTitle(), u"Databáze certifikátů - [Výpis dat pro hlášení]"_qs);
        report->FromDate()->setDate(QDate(2024, 1, 1));
        report->ToDate()->setDate(QDate(2024, 12, 31));
        QTest::mouseClick(report->ListButton(), Qt::LeftButton);
        QCOMPARE(report->Lines().size(), size_t(2));
        QTest::mouseClick(report->CloseButton(), Qt::LeftButton);
        QTRY_VERIFY(!reportFrame->isVisible());
        QVERIFY(frame->MdiArea()->subWindowList().contains(reportFrame));
        QTRY_COMPARE(frame->MdiArea()->activeSubWindow(), editorFrame);
        QTRY_COMPARE(frame->windowTitle(), editorTitle);
        // The same window object comes back rather than a new one.
        QCOMPARE(OpenByShortcut<ReportListingWindow>(Qt::Key_S, WindowKind::Report), report);
        QTRY_VERIFY(reportFrame->isVisible() && reportFrame->isMaximized());
        QCOMPARE(report->Lines().size(), size_t(2));
        QCOMPARE(report->Model()->rowCount(), 2);

        // The editor brought to the front over the maximised report: the title no longer names it.
        frame->Action(u"tb_cert"_qs)->trigger();
        QTRY_COMPARE(frame->MdiArea()->activeSubWindow(), editorFrame);
        QTRY_COMPARE(frame->windowTitle(), u"Databáze certifikátů"_qs);

        // "Výpis dat" opens at the top left of the main window; "Zavřít" closes the whole window, and
        // Ctrl+V opens a new one.
        auto* listing = OpenByShortcut<ListingWindow>(Qt::Key_V, WindowKind::List);
        QVERIFY(listing);
        QPointer<QMdiSubWindow> listFrame = frame->SubWindow(WindowKind::List);
        QTRY_VERIFY(listFrame->isVisible());
        QCOMPARE(listFrame->pos(), QPoint(0, 0));
        QTest::mouseClick(listing->CloseButton(), Qt::LeftButton);
        // The guarded pointer turns null once the sub-window is destroyed.
        QTRY_VERIFY(listFrame.isNull());
        QVERIFY(!frame->LoadedWindow(WindowKind::List));
        for (QMdiSubWindow* sub : frame->MdiArea()->subWindowList())
            QVERIFY(sub->windowTitle() != u"Výpis dat"_qs);
        QVERIFY(OpenByShortcut<ListingWindow>(Qt::Key_V, WindowKind::List));
        QTRY_VERIFY(frame->SubWindow(WindowKind::List) && frame->SubWindow(WindowKind::List)->isVisible());
        QCOMPARE(frame->SubWindow(WindowKind::List)->pos(), QPoint(0, 0));
        QVERIFY(prompt.Shown().isEmpty());
    }

    // Shrinks the frame to 1024x700 with the source types window open. The window must stay inside
    // the area's viewport. A scroll area must show a scroll bar in each direction where the window
    // is larger than its viewport. Each visible command button must be scrollable fully into view.
    void sourceTypesReachableInASmallFrame() {
        ScriptedPrompt prompt;
        frame->Action(u"tb_typ"_qs)->trigger();
        QMdiSubWindow* sub = frame->SubWindow(WindowKind::SourceTypes);
        QVERIFY(sub);
        QTRY_VERIFY(sub->isVisible() && !sub->isMinimized());
        frame->resize(1024, 700);
        QTRY_COMPARE(frame->size(), QSize(1024, 700));
        // Lets queued layout work after the resize finish before geometry is read.
        QCoreApplication::processEvents();
        // The window stays inside the frame's area, and what no longer fits is reached by scrolling.
        const QRect area = frame->MdiArea()->viewport()->rect();
        QVERIFY2(
            area.contains(sub->geometry()),
            qPrintable(u"%1,%2 %3x%4"_qs.arg(sub->x()).arg(sub->y()).arg(sub->width()).arg(sub->height())));
        auto* scroller = qobject_cast<QScrollArea*>(sub->widget());
        QVERIFY(scroller);
        QWidget* window = scroller->widget();
        QVERIFY(window->height() >= window->minimumSizeHint().height());
        if (window->height() > scroller->viewport()->height())
            QVERIFY(scroller->verticalScrollBar()->isVisible());
        if (window->width() > scroller->viewport()->width())
            QVERIFY(scroller->horizontalScrollBar()->isVisible());
        // Every command button can be brought into view.
        const QList<CommandButton*> buttons = window->findChildren<CommandButton*>();
        QVERIFY(!buttons.isEmpty());
        for (CommandButton* button : buttons) {
            // Buttons hidden inside the window are skipped, since they cannot be scrolled into
            // view.
            if (!button->isVisibleTo(window))
                continue;
            scroller->ensureWidgetVisible(button, 0, 0);
            const QRect shown(button->mapTo(scroller->viewport(), QPoint(0, 0)), button->size());
            QVERIFY2(scroller->viewport()->rect().contains(shown), qPrintable(button->text()));
        }
        QVERIFY(prompt.Shown().isEmpty());
    }

    // Installs the program's real message boxes and keeps the previous prompt so it can be put
    // back. The test makes label proposal fail, so a modal box appears while the mouse click is
    // still running.
    void labelMessageInFrontOfTheLabelWindow() {
        // The program's own message boxes, as the operator sees them.
        QtPrompt boxes;
        Prompt* previous = &Prompt::Current();
        Prompt::SetCurrent(&boxes);
        frame->ShowWindow(WindowKind::CertificateEditor, MainWindow::WindowSize::Maximized);
        QVERIFY(Editor());
        Editor()->Grid()->SetCellText(1, 4, u"14.3.x"_qs); // no date: the proposal stops with an error
        struct Seen {
            bool found = false, onTop = false;
            QString title;
        } seen;
        QTimer poll;
        // A modal box blocks the click until it is dismissed, so a 20 ms timer looks for it,
        // records its stacking flag and title, and closes it with OK. The found flag makes sure
        // only the first box is recorded.
        connect(&poll, &QTimer::timeout, this, [&seen] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || seen.found)
                return;
            seen.found = true;
            seen.onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            seen.title = box->windowTitle();
            box->done(QMessageBox::Ok);
        });
        poll.start(20);
        QTest::mouseClick(Editor()->CommandButtonAt(EditorModes::kLabels), Qt::LeftButton);
        poll.stop();
        // The previous prompt is restored before any check, so a failing check cannot leave the
        // real message boxes in place for later tests.
        Prompt::SetCurrent(previous);
        auto* labels = qobject_cast<PackageLabelWindow*>(frame->LoadedWindow(WindowKind::Labels));
        QVERIFY(labels && labels->isVisible());
        QVERIFY(labels->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(seen.found);
        QCOMPARE(seen.title, PackageLabelWindow::Title());
        // The label window stays above everything, so its message does too.
        QVERIFY(seen.onTop);
        labels->close();
    }

    void labelsFromTheEditor() {
        ScriptedPrompt prompt;
        frame->ShowWindow(WindowKind::CertificateEditor, MainWindow::WindowSize::Maximized);
        QVERIFY(Editor());
        // The editor opens on the record numbered 000224, and the proposal is taken from it.
        QCOMPARE(Editor()->CurrentRecord()->P_Number, u"000224"_qs);
        QTest::mouseClick(Editor()->CommandButtonAt(EditorModes::kLabels), Qt::LeftButton);
        auto* labels = qobject_cast<PackageLabelWindow*>(frame->LoadedWindow(WindowKind::Labels));
        QVERIFY(labels);
        QTRY_VERIFY(labels->isVisible());
        // Proposed from the certificate shown in the editor.
        QCOMPARE(labels->Entry(PackageLabel::Radionuclide)->text(), u"Cs-137"_qs);
        QCOMPARE(labels->Entry(PackageLabel::Type)->text(), u"ER-1"_qs);
        QVERIFY(labels->Entry(PackageLabel::CertNr)->text().contains(u"000224"_qs));

        // A second "Štítky" only brings the window forward and keeps what was typed.
        labels->Entry(PackageLabel::PackageNr)->setText(u"7"_qs);
        // The second click returns the same window and keeps the package number typed into it.
        QTest::mouseClick(Editor()->CommandButtonAt(EditorModes::kLabels), Qt::LeftButton);
        QCOMPARE(frame->LoadedWindow(WindowKind::Labels), labels);
        QCOMPARE(labels->Entry(PackageLabel::PackageNr)->text(), u"7"_qs);
        QVERIFY(prompt.Shown().isEmpty());
    }
};

QTEST_MAIN(TestReportsInProgram)
#include "tst_reports_in_program.moc"
