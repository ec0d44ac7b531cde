#include "ProgramTestSupport.h"
#include "certificate/EditorMode.h"
#include "certificate/ScriptedPrompt.h"
#include "config/AdminMode.h"
#include "config/AppPaths.h"
#include "gui/editor/CertificateEditor.h"
#include "gui/main/MainWindow.h"
#include "gui/main/WindowFactories.h"
#include "gui/reports/ListingWindow.h"
#include "gui/reports/PackageLabelWindow.h"
#include "gui/reports/ReportListingWindow.h"
#include "gui/widgets/CommandButton.h"
#include "store/CertificateStore.h"
#include "store/Database.h"
#include "store/DatabaseCreation.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>

namespace {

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
    template <class T> T* OpenByShortcut(Qt::Key key, WindowKind kind) {
        frame->activateWindow();
        if (!QTest::qWaitForWindowActive(frame.get()))
            return nullptr;
        QTest::keyClick(frame.get(), key, Qt::ControlModifier);
        return qobject_cast<T*>(frame->LoadedWindow(kind));
    }

private Q_SLOTS:
    void initTestCase() {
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
        QVERIFY2(sub->width() >= qMin(area.width(), 1000) && sub->height() >= qMin(area.height(), 400),
                 qPrintable(u"%1x%2"_qs.arg(sub->width()).arg(sub->height())));
        report->FromDate()->setDate(QDate(2024, 1, 1));
        report->ToDate()->setDate(QDate(2024, 12, 31));
        QTest::mouseClick(report->ListButton(), Qt::LeftButton);
        QCOMPARE(report->Lines().size(), size_t(2));
        QVERIFY(prompt.Shown().isEmpty());
    }

    void labelsFromTheEditor() {
        ScriptedPrompt prompt;
        frame->ShowWindow(WindowKind::CertificateEditor, MainWindow::WindowSize::Maximized);
        QVERIFY(Editor());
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
        QTest::mouseClick(Editor()->CommandButtonAt(EditorModes::kLabels), Qt::LeftButton);
        QCOMPARE(frame->LoadedWindow(WindowKind::Labels), labels);
        QCOMPARE(labels->Entry(PackageLabel::PackageNr)->text(), u"7"_qs);
        QVERIFY(prompt.Shown().isEmpty());
    }
};

QTEST_MAIN(TestReportsInProgram)
#include "tst_reports_in_program.moc"
