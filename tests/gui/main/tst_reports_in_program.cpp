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
    CertificateRecord r;
    r.ID = id;
    r.ID_m = id;
    r.P_Year = 2024;
    r.P_Number = number;
    r.P_date = u"15.03.24"_qs;
    r.P_datum = QDateTime(QDate(2024, 3, 15), QTime(0, 0));
    r.P_Order = u"OBJ-"_qs + number;
    r.P_Customer = u"Zákazník"_qs;
    r.P_S_type = type;
    r.P_Nuclide = nuclide;
    r.P_Count = 2;
    r.P_Activity = 370.0;
    r.P_A_degree = 5; // kBq
    r.P_S_CO = 1;
    r.P_Data = u"SN-"_qs + number + u"\t1\t370 kBq\t14.03.24\t"_qs;
    return r;
}

} // namespace

// The listings and the package labels opened from the program's own menu and editor.
class TestReportsInProgram : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_configHome;
    QTemporaryDir m_program;
    std::unique_ptr<MainWindow> m_frame;

    CertificateEditor* Editor() const {
        return qobject_cast<CertificateEditor*>(m_frame->LoadedWindow(WindowKind::CertificateEditor));
    }
    template <class T> T* OpenByShortcut(Qt::Key key, WindowKind kind) {
        m_frame->activateWindow();
        if (!QTest::qWaitForWindowActive(m_frame.get()))
            return nullptr;
        QTest::keyClick(m_frame.get(), key, Qt::ControlModifier);
        return qobject_cast<T*>(m_frame->LoadedWindow(kind));
    }

private Q_SLOTS:
    void initTestCase() {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_configHome.path()));
        AppPaths::SetProgramFolder(m_program.path());
        const QString data = m_program.filePath(u"data"_qs);
        QVERIFY(QDir(m_program.path()).mkpath(u"data"_qs));
        const QString certificates = data + u"/CERTIFIKATY.MDB"_qs;
        QVERIFY(DatabaseCreation::CreateCertificatesDatabase(certificates).Ok());
        {
            Database db;
            QVERIFY(db.Open(certificates));
            CertificateStore store(db);
            QVERIFY(store.Insert(Record(1, u"000124"_qs, u"BEBIG"_qs, u"Co-60"_qs)).Ok());
            QVERIFY(store.Insert(Record(2, u"000224"_qs, u"ER-1"_qs, u"Cs-137"_qs)).Ok());
        }
        // No NUKLID.TAB in the files folder: the nuclide list is empty.
        AppPaths::SetValues({certificates, data + u"/TYPE_of_SOURCE.MDB"_qs, data, data, data});
        AdminMode::SetEnabled(true);
    }

    void init() {
        m_frame = std::make_unique<MainWindow>();
        RegisterProgramWindows(*m_frame);
        m_frame->SetAdminMenuVisible(true);
        m_frame->resize(1366, 768);
        m_frame->show();
    }
    void cleanup() { m_frame.reset(); }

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
        QMdiSubWindow* frame = m_frame->SubWindow(WindowKind::Report);
        QVERIFY(frame && frame->isMaximized());
        frame->showNormal();
        const QSize area = m_frame->MdiArea()->viewport()->size();
        QVERIFY2(frame->width() >= qMin(area.width(), 1000) && frame->height() >= qMin(area.height(), 400),
                 qPrintable(u"%1x%2"_qs.arg(frame->width()).arg(frame->height())));
        report->FromDate()->setDate(QDate(2024, 1, 1));
        report->ToDate()->setDate(QDate(2024, 12, 31));
        QTest::mouseClick(report->ListButton(), Qt::LeftButton);
        QCOMPARE(report->Lines().size(), size_t(2));
        QVERIFY(prompt.Shown().isEmpty());
    }

    void labelsFromTheEditor() {
        ScriptedPrompt prompt;
        m_frame->ShowWindow(WindowKind::CertificateEditor, MainWindow::WindowSize::Maximized);
        QVERIFY(Editor());
        QCOMPARE(Editor()->CurrentRecord()->P_Number, u"000224"_qs);
        QTest::mouseClick(Editor()->CommandButtonAt(EditorModes::kLabels), Qt::LeftButton);
        auto* labels = qobject_cast<PackageLabelWindow*>(m_frame->LoadedWindow(WindowKind::Labels));
        QVERIFY(labels);
        QTRY_VERIFY(labels->isVisible());
        // Proposed from the certificate shown in the editor.
        QCOMPARE(labels->Entry(PackageLabel::Radionuclide)->text(), u"Cs-137"_qs);
        QCOMPARE(labels->Entry(PackageLabel::Type)->text(), u"ER-1"_qs);
        QVERIFY(labels->Entry(PackageLabel::CertNr)->text().contains(u"000224"_qs));

        // A second "Štítky" only brings the window forward and keeps what was typed.
        labels->Entry(PackageLabel::PackageNr)->setText(u"7"_qs);
        QTest::mouseClick(Editor()->CommandButtonAt(EditorModes::kLabels), Qt::LeftButton);
        QCOMPARE(m_frame->LoadedWindow(WindowKind::Labels), labels);
        QCOMPARE(labels->Entry(PackageLabel::PackageNr)->text(), u"7"_qs);
        QVERIFY(prompt.Shown().isEmpty());
    }
};

QTEST_MAIN(TestReportsInProgram)
#include "tst_reports_in_program.moc"
