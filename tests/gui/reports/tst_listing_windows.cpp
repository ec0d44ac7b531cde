/*
 * Drives the two listing windows through their buttons against certificate and source-type
 * databases built in a temporary folder. initTestCase creates those databases, a nuclide table and
 * four certificates dated around the current month. It also installs a RecordingFrame as the
 * current MainFrame and replaces the desktop openers with a script that logs what it is asked to
 * open. Each test slot then clicks List, Export or Close and compares grid rows, column widths,
 * status texts, prompts and the workbook read back with WorkbookReader. State shared between slots
 * is the temporary folder, the settings, the frame's recorded texts and the opener log, which
 * Opened() consumes. cleanupTestCase puts the saved openers back.
 */
#include "certificate/ScriptedPrompt.h"
#include "gui/reports/ListingWindow.h"
#include "gui/reports/ReportListingWindow.h"
#include "gui/widgets/CommandButton.h"
#include "gui/widgets/DesktopOpen.h"
#include "gui/widgets/MainFrame.h"
#include "reports/WorkbookReader.h"
#include "store/CertificateStore.h"
#include "store/CustomerStore.h"
#include "store/DatabaseCreation.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Records the status texts and whether the wait cursor showed with each.
class RecordingFrame : public MainFrame {
public:
    // texts and waiting run in parallel, one entry per status call.
    QStringList texts;
    QList<bool> waiting;
    void SetStatusMessage(const QString& text) override {
        texts << text;
        // Records whether a wait cursor was overriding the cursor at the moment of that status
        // text.
        waiting << (QApplication::overrideCursor() &&
                    QApplication::overrideCursor()->shape() == Qt::WaitCursor);
    }
    // The other MainFrame members do nothing; these tests only watch the status bar.
    void SetSystemMenuEnabled(bool) override {}
    bool SystemMenuEnabled() const override { return true; }
    QWidget* LoadedWindow(WindowKind) const override { return nullptr; }
    QWidget* LoadWindow(WindowKind) override { return nullptr; }
};

// A stand-in for the desktop's opener: notes what it was asked to open and ends with `exitCode`
// (xdg-open ends with 3 or 4 when no program takes the file).
QString WriteOpener(const QTemporaryDir& dir, const QString& name, int exitCode) {
    // Returns an empty path if the script cannot be written, so the opener command is then empty.
    const QString path = dir.filePath(name);
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return QString();
    // %1 is the log path and %2 the exit code; each run appends its first argument as one line of
    // opened.log.
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"%1\"\nexit %2\n")
                     .arg(dir.filePath(u"opened.log"_s))
                     .arg(exitCode)
                     .toUtf8());
    script.close();
    // Without the owner execute bit the script could not run as an opener command.
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    return path;
}

} // namespace

// The listing windows pressed through their buttons: filters, grids, status texts, closing and
// the workbook handed to the desktop.
class TstListingWindows : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    ListingWindowBase::Settings m_settings;
    RecordingFrame m_frame;
    // The openers in place before the tests, put back in cleanupTestCase.
    QList<QStringList> m_openers;

    // What the openers were asked to open since the last call.
    QStringList Opened() {
        // The log is removed after reading, so each call returns only what was opened since the
        // previous call; no log means nothing was opened.
        QFile log(m_dir.filePath(u"opened.log"_s));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        const QStringList lines = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
        log.close();
        log.remove();
        return lines;
    }

    // Every record gets nuclide Co-60 and the time 14:00; gbq is stored as P_Activity and count as
    // P_Count. P_Data holds one tab-separated source row whose date the report shows.
    static void Insert(CertificateStore& store, int id, const QString& number, const QString& type,
                       const QString& customer, const QDate& day, double gbq, int count) {
        CertificateRecord r;
        r.ID = id;
        r.ID_m = id;
        r.P_Number = number;
        r.P_S_type = type;
        r.P_Nuclide = u"Co-60"_s;
        r.P_Customer = customer;
        r.P_Activity = gbq;
        r.P_A_degree = 7;
        r.P_Count = count;
        r.P_datum = QDateTime(day, QTime(14, 0));
        r.P_S_CO = 1;
        r.P_Data = u"S-%1\t1\t1 GBq\t05.03.24\t"_s.arg(id);
        QVERIFY(store.Insert(r).Ok());
    }

private Q_SLOTS:
    void initTestCase() {
        m_settings.certificatesDatabase = m_dir.filePath(u"CERTIFIKATY.MDB"_s);
        m_settings.sourceTypesDatabase = m_dir.filePath(u"TYPE_of_SOURCE.MDB"_s);
        m_settings.filesFolder = m_dir.path();
        m_settings.exportFolder = m_dir.filePath(u"export"_s);
        QDir().mkpath(m_settings.exportFolder);
        QVERIFY(DatabaseCreation::CreateCertificatesDatabase(m_settings.certificatesDatabase).Ok());
        QVERIFY(DatabaseCreation::CreateSourceTypesDatabase(m_settings.sourceTypesDatabase).Ok());
        {
            Database db;
            QVERIFY(db.Open(m_settings.certificatesDatabase));
            CertificateStore store(db);
            // Dates relative to today keep ids 1 to 3 inside the default period (first of the
            // month to today) and id 4, dated the day before the first, outside it.
            const QDate today = QDate::currentDate();
            const QDate first(today.year(), today.month(), 1);
            Insert(store, 1, u"000126"_s, u"BEK-1"_s, u"O'Neil Ltd."_s, first, 1, 2);
            Insert(store, 2, u"000226"_s, u"CSE-2"_s, u"Chirana"_s, today, 185, 1);
            Insert(store, 3, u"000326"_s, u"AMK-5"_s, u"Chirana"_s, first, 1, 1);
            Insert(store, 4, u"000426"_s, u"AMK-5"_s, u"Chirana"_s, first.addDays(-1), 1, 1);
        }
        {
            Database db;
            QVERIFY(db.Open(m_settings.sourceTypesDatabase));
            CustomerStore customers(db);
            for (const QString& name : {u"Chirana"_s, u"O'Neil Ltd."_s, u"<null>"_s}) {
                CustomerRecord c;
                // IDs follow the current count: 1, 2 and 3.
                c.ID = int(customers.Count().value) + 1;
                // The third customer has a null name, which the customer list leaves out.
                if (name == u"<null>"_s)
                    c.SetNull(u"S_Customer"_s);
                else
                    c.S_Customer = name;
                QVERIFY(customers.Insert(c).Ok());
            }
        }
        QFile nuclides(m_dir.filePath(u"NUKLID.TAB"_s));
        QVERIFY(nuclides.open(QIODevice::WriteOnly));
        // The first line is the no-filter entry, so the nuclide list holds three items.
        nuclides.write("----------\r\nCo-60\r\nCs-137\r\n");
        nuclides.close();
        MainFrame::SetCurrent(&m_frame);
        m_openers = DesktopOpeners();
        // From here on, each export opens through a script that succeeds and logs its argument.
        SetDesktopOpeners({{WriteOpener(m_dir, u"opener-takes"_s, 0)}});
    }

    void cleanupTestCase() {
        SetDesktopOpeners(m_openers);
        MainFrame::SetCurrent(nullptr);
    }

    void listingLoadsAndLists() {
        ListingWindow window(m_settings);
        window.show();
        const QDate today = QDate::currentDate();
        QCOMPARE(window.FromDate()->date(), QDate(today.year(), today.month(), 1));
        QCOMPARE(window.ToDate()->date(), today);
        QCOMPARE(window.NuclideList()->currentText(), u"----------"_s);
        QCOMPARE(window.NuclideList()->count(), 3);
        QComboBox* customers = window.CustomerList();
        QCOMPARE(customers->count(), 3); // "----" and the two named customers
        QCOMPARE(customers->itemText(0), u"----"_s);
        QCOMPARE(customers->itemText(1), u"Chirana"_s);
        QCOMPARE(customers->currentIndex(), 0);
        QVERIFY(customers->isEditable());
        // Widths are given in twips and divided by 15 for pixels: 800 twips give 53 px.
        QCOMPARE(window.Grid()->columnWidth(0), 800 / 15);
        QCOMPARE(window.Grid()->columnWidth(1), 3000 / 15);
        QCOMPARE(window.Grid()->columnWidth(3), 2250 / 15);
        QCOMPARE(window.Model()->rowCount(), 0);
        QAbstractItemModelTester tester(window.Model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);

        m_frame.texts.clear();
        m_frame.waiting.clear();
        QTest::mouseClick(window.ListButton(), Qt::LeftButton);
        // The loading text comes under a wait cursor, then an empty text, and the cursor is
        // restored afterwards.
        QCOMPARE(m_frame.texts, (QStringList{ListingWindowBase::LoadingText(), QString()}));
        QCOMPARE(m_frame.waiting.first(), true);
        QVERIFY(!QApplication::overrideCursor());

        ListingTableModel* model = window.Model();
        QCOMPARE(model->headerData(3, Qt::Horizontal).toString(), u"Aktivita [Bq]"_s);
        // Three types of the month (the day before it is left out), an empty line and the total.
        QCOMPARE(model->rowCount(), 5);
        QCOMPARE(model->Rows()[0], (QStringList{u"1"_s, u"AMK-5"_s, u"1"_s, u"1E+09"_s}));
        QCOMPARE(model->Rows()[1], (QStringList{u"2"_s, u"BEK-1"_s, u"2"_s, u"2E+09"_s}));
        QCOMPARE(model->Rows()[4][1], u"Celkem"_s);
        QCOMPARE(model->Rows()[4][2], u"4"_s);
        QCOMPARE(model->data(model->index(0, 0), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));

        // A typed customer with an apostrophe.
        customers->setEditText(u"O'Neil Ltd."_s);
        // The typed name must reach the filter intact: only id 1 matches, giving BEK-1, the blank
        // line and the total.
        QTest::mouseClick(window.ListButton(), Qt::LeftButton);
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(model->Rows()[0][1], u"BEK-1"_s);

        // Nothing in the period: header only.
        window.NuclideList()->setCurrentIndex(2);
        // Index 2 is Cs-137, which no record has.
        QTest::mouseClick(window.ListButton(), Qt::LeftButton);
        QCOMPARE(model->rowCount(), 0);
    }

    void exportNeedsData() {
        ScriptedPrompt prompt;
        ListingWindow listing(m_settings);
        ReportListingWindow report(m_settings);
        // Both window kinds share the base check: with nothing listed, Export warns and writes no
        // file.
        for (ListingWindowBase* window :
             {static_cast<ListingWindowBase*>(&listing), static_cast<ListingWindowBase*>(&report)}) {
            prompt.Clear();
            QTest::mouseClick(window->ExportButton(), Qt::LeftButton);
            QCOMPARE(prompt.MessageTexts(), QStringList{ListingWindowBase::EmptyExportMessage()});
            QCOMPARE(prompt.Last()->message.icon, PromptIcon::Warning);
            QVERIFY(window->LastExport().isEmpty());
        }
    }

    void exportOpensWorkbook() {
        ScriptedPrompt prompt;
        ListingWindow window(m_settings);
        // Index 1 is Chirana.
        window.CustomerList()->setCurrentIndex(1); // Chirana
        QTest::mouseClick(window.ListButton(), Qt::LeftButton);
        // The heading names the period of the listing shown, not a date changed since.
        const QDate listedFrom = window.FromDate()->date();
        window.FromDate()->setDate(QDate(2001, 1, 1));
        // Discards any earlier log entries before the export under test.
        Opened();
        m_frame.texts.clear();
        QTest::mouseClick(window.ExportButton(), Qt::LeftButton);
        // Where the workbook went stays in the status bar.
        QCOMPARE(
            m_frame.texts,
            (QStringList{ListingWindowBase::ExportingText(), QString(),
                         ListingWindowBase::WrittenText(QDir::toNativeSeparators(window.LastExport()))}));
        // The successful opener was called once, with the workbook path.
        QCOMPARE(Opened(), QStringList{window.LastExport()});
        QVERIFY(QFileInfo(window.LastExport()).fileName().startsWith(u"Vypis dat 2"_s));
        QVERIFY(prompt.Shown().isEmpty());
        QString error;
        const auto cells = WorkbookReader::Read(window.LastExport(), &error);
        QVERIFY2(!cells.isEmpty(), qPrintable(error));
        // A1 holds the listed start date in ISO form, not the date changed afterwards.
        QCOMPARE(cells.value(u"A1"_s).value.toString(), listedFrom.toString(Qt::ISODate));
        QCOMPARE(cells.value(u"B2"_s).value.toString(), u"Chirana"_s);
        QCOMPARE(cells.value(u"B4"_s).value.toString(), u"AMK-5"_s);
        // Chirana's rows are AMK-5 in row 4 and CSE-2 in row 5: 185 GBq × 1 source gives 1.85e11
        // Bq.
        QCOMPARE(cells.value(u"D5"_s).value.toDouble(), 1.85e11);

        // The desktop's opener finds no program (it ends with an error; the desktop services would
        // still call that a success), or there is no opener at all: the operator learns where the
        // workbook is and may open its folder, which fails the same way and says so.
        const QList<QList<QStringList>> failing{{{WriteOpener(m_dir, u"opener-finds-none"_s, 3)}},
                                                {{u"telvar-no-such-opener"_s}}};
        // For each failing opener, the first message offers to open the folder; the queued Yes
        // leads to the second, which says the folder could not be opened.
        for (const QList<QStringList>& openers : failing) {
            SetDesktopOpeners(openers);
            prompt.Clear();
            m_frame.texts.clear();
            prompt.Answer(PromptAnswer::Yes);
            QTest::mouseClick(window.ExportButton(), Qt::LeftButton);
            const QString path = QDir::toNativeSeparators(window.LastExport());
            const QString folder = QDir::toNativeSeparators(QFileInfo(window.LastExport()).absolutePath());
            QCOMPARE(m_frame.texts.last(), ListingWindowBase::WrittenText(path));
            QCOMPARE(prompt.MessageTexts(), (QStringList{ListingWindowBase::NotOpenedMessage(path, folder),
                                                         ListingWindowBase::FolderNotOpenedMessage(folder)}));
            QCOMPARE(prompt.Shown().at(0).message.buttons, PromptButtons::YesNo);
            // Only the script writes the log; the missing command leaves nothing to read.
            if (openers.first().first().contains(u"opener-finds-none"_s))
                QCOMPARE(Opened(),
                         (QStringList{window.LastExport(), QFileInfo(window.LastExport()).absolutePath()}));
        }
        // Restores the succeeding opener for the later tests.
        SetDesktopOpeners({{WriteOpener(m_dir, u"opener-takes"_s, 0)}});
    }

    void exportFailureReported() {
        ScriptedPrompt prompt;
        ListingWindowBase::Settings settings = m_settings;
        // An export folder that does not exist makes writing the workbook fail.
        settings.exportFolder = m_dir.filePath(u"missing/folder"_s);
        ListingWindow window(settings);
        QTest::mouseClick(window.ListButton(), Qt::LeftButton);
        QTest::mouseClick(window.ExportButton(), Qt::LeftButton);
        QCOMPARE(prompt.Shown().size(), 1);
        QCOMPARE(prompt.Last()->message.icon, PromptIcon::Error);
        QVERIFY(window.LastExport().isEmpty());
    }

    void missingDatabaseReported() {
        ScriptedPrompt prompt;
        ListingWindowBase::Settings settings = m_settings;
        settings.certificatesDatabase = m_dir.filePath(u"none.MDB"_s);
        ReportListingWindow window(settings);
        QTest::mouseClick(window.ListButton(), Qt::LeftButton);
        QCOMPARE(prompt.Shown().size(), 1);
        QCOMPARE(prompt.Last()->message.icon, PromptIcon::Error);
        // The error names the database file that could not be opened.
        QVERIFY(prompt.Last()->message.text.contains(u"none.MDB"_s));
    }

    void reportListsAndResizes() {
        ReportListingWindow window(m_settings);
        window.show();
        // Before any listing, the grid shows placeholder rows.
        QCOMPARE(window.Model()->rowCount(), ReportListingWindow::kEmptyRows);
        QCOMPARE(window.Model()->columnCount(), 9);
        QCOMPARE(window.Grid()->columnWidth(5), 7000 / 15);
        QTest::mouseClick(window.ListButton(), Qt::LeftButton);
        ListingTableModel* model = window.Model();
        // Only ids 1 to 3 fall in the current month.
        QCOMPARE(model->rowCount(), 3);
        // In order of issue (the certificate of today last); the measurement date from the first row.
        QCOMPARE(model->Rows()[0][1], u"000126"_s);
        QCOMPARE(model->Rows()[2][0], u"3"_s);
        // On the first of the month all three share one date, and the expected last row changes to
        // 000326.
        QCOMPARE(model->Rows()[2][1], QDate::currentDate().day() == 1 ? u"000326"_s : u"000226"_s);
        // Activity is written in exponent form with the locale's decimal point.
        QCOMPARE(model->Rows()[1][4], QString(u"1.0000E+00"_s).replace(u'.', QLocale().decimalPoint()));
        // The measurement date comes from P_Data's first row, 05.03.24, shown with a four-digit
        // year.
        QCOMPARE(model->Rows()[0][8], u"05.03.2024"_s);

        // The 30×20 size is smaller than the margins; abs keeps the expected grid size
        // non-negative, for example 30 − 400/15 = 30 − 26 = 4.
        for (const QSize size : {QSize(1000, 600), QSize(700, 300), QSize(30, 20)}) {
            window.resize(size);
            QCoreApplication::processEvents();
            const QRect close = window.CloseButton()->geometry();
            // The close button's gap to the right edge equals its gap to the top.
            QCOMPARE(window.width() - close.right() - 1, close.top());
            const QRect grid = window.Grid()->geometry();
            QCOMPARE(grid.left(), 200 / 15);
            QCOMPARE(grid.top(), ReportListingWindow::kStripHeightTwips / 15);
            QCOMPARE(grid.width(), std::abs(window.width() - 400 / 15));
            QCOMPARE(grid.height(),
                     std::abs(window.height() - ReportListingWindow::kStripHeightTwips / 15 - 200 / 15));
        }
    }

    void closeUnloadsListingHidesReport() {
        QMdiArea area;
        auto* listing = new ListingWindow(m_settings);
        auto* report = new ReportListingWindow(m_settings);
        QMdiSubWindow* listingFrame = area.addSubWindow(listing);
        // Only the listing frame deletes itself on close; the report frame has no such attribute,
        // so closing only hides it.
        listingFrame->setAttribute(Qt::WA_DeleteOnClose);
        QMdiSubWindow* reportFrame = area.addSubWindow(report);
        area.show();
        listingFrame->show();
        reportFrame->show();
        QPointer<QMdiSubWindow> watched = listingFrame;
        QTest::mouseClick(report->ListButton(), Qt::LeftButton);
        QTest::mouseClick(report->CloseButton(), Qt::LeftButton);
        QVERIFY(!reportFrame->isVisible());
        reportFrame->show();
        QCOMPARE(report->Model()->rowCount(), 3); // its last listing is kept
        QTest::mouseClick(listing->CloseButton(), Qt::LeftButton);
        // QTRY because deletion on close is deferred to the event loop.
        QTRY_VERIFY(watched.isNull());
    }
};

// Creates the QApplication that the widgets and modal dialogs need.
QTEST_MAIN(TstListingWindows)
#include "tst_listing_windows.moc"
