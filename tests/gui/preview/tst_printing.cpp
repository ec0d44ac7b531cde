// "Print" and "Print_pdf" of the preview: PDF file names, pages and atomic writing, the per-source
// save dialogs, failures with their reasons, and printing through a real QPrinter read back with
// poppler.
#include "certificate/ScriptedPrompt.h"
#include "document/PerSourceLayout.h"
#include "gui/preview/CertificatePrinting.h"
#include "gui/preview/Preview.h"
#include "gui/preview/PrinterSetup.h"
#include "gui/widgets/DesktopOpen.h"

#include "support/PdfReadBack.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

namespace {

using namespace PdfReadBack;

// Top-left corner (mm) of the first word `text` on the page, or (-1, -1).
QPointF WordAt(const QString& pdf, int page, const QString& text) {
    // Reads every word of the document and returns the first match on the requested page; pages
    // are numbered as ReadWords reports them, and the tests pass 1 for the first page.
    for (const Word& word : ReadWords(pdf))
        if (word.page == page && word.text == text)
            return QPointF(word.xMin, word.yMin);
    // A negative position makes every tolerance check on a real place fail instead of passing by
    // chance.
    return QPointF(-1, -1);
}

// Hidden entries are counted too, so a hidden leftover would still show up. The list is sorted by
// name, so it compares stably against literal lists.
QStringList Files(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Writes three identical logo images under LOGO. A test that removes one of them, such as
// logo02.jpg, makes drawing fail with a picture-loading error.
DocumentSettings MakeSettings(const QString& folder) {
    QDir(folder).mkpath("LOGO");
    QImage logo(60, 20, QImage::Format_RGB32);
    logo.fill(QColor(0, 90, 200));
    for (const char* name : {"LOGO/logo.jpg", "LOGO/logo01.jpg", "LOGO/logo02.jpg"})
        logo.save(folder + "/" + name, "JPEG");
    DocumentSettings settings;
    settings.filesFolder = folder;
    settings.issuerLines = {"TELVAR test", "tel. 1"};
    return settings;
}

// A sealed certificate with `rows` measured rows (two standard pages for 25) and customer data
// for three sources.
Certificate Sealed(int rows = 25) {
    Certificate c;
    c.kind = SourceKind::Sealed;
    c.number = "0123";
    c.numberYear = "24";
    c.sourceType = "BGS-1 -> A";
    c.nuclide = "Cs-137";
    c.sealedCount = "3";
    c.issueDate = "12.03.24";
    // Each row carries the serial SN<row>, so the page a row lands on can be read back: with 25
    // rows, page 2 of the standard layout holds SN21 to SN25.
    for (int row = 1; row <= rows; ++row)
        c.grid.SetRow(row, {QStringLiteral("SN%1").arg(row), "K", "1 GBq", "01.03.24", "Z", "05.03.24", "P",
                            "06.03.24", "07.03.24"});
    // Each value is appended to the CustomerTags prefix at the same index. Lists with three
    // '@'-ended parts match sealedCount 3, and an empty value leaves the tag as its bare prefix.
    const QStringList values = {"A@B@C@", "1@2@3@", "M1@M2@M3@", "",   "D",      "", "",
                                "",       "",       "",          "45", "1@2@3@", "", ""};
    // values must hold at least kTagCount entries, or at() fails.
    for (int i = 0; i < kTagCount; ++i)
        c.tagSegments[size_t(i)] = CustomerTags().at(i) + values.at(i);
    return c;
}

// A preview with its printing commands, recording what the run tells the user.
struct Fixture {
    // Holds every file the test writes; it is removed together with the fixture.
    QTemporaryDir dir;
    QString pdfFolder;
    QStringList statuses;
    QStringList splash;
    // One printer by default, so Print gets as far as its dialog; a test clears the list to reach
    // the no-printer path.
    QStringList printers{QStringLiteral("Test printer")};
    QStringList opened; // folders shown in the file manager
    Preview preview;
    // Kept so the dialog test can reach the QPrinter that Print uses.
    CertificatePrinting* printing = nullptr;

    Fixture() {
        pdfFolder = dir.filePath("pdf");
        QDir().mkpath(pdfFolder);
        PrintEnvironment environment;
        // The lambda reads pdfFolder at each call, so a test can change f.pdfFolder after
        // construction and the next run uses the new folder.
        environment.pdfFolder = [this] { return pdfFolder; };
        environment.status = [this](const QString& text) { statuses.append(text); };
        environment.showSplash = [this](const QString& text) { splash.append(text); };
        environment.closeSplash = [this] { splash.append("closed"); };
        environment.printerNames = [this] { return printers; };
        // Only records the folder and reports success, so no program is launched during the tests.
        environment.openFolder = [this](const QString& folder) {
            opened.append(folder);
            return true;
        };
        // The lambdas capture this, so a Fixture must stay where it was built; each test keeps it
        // on its own stack.
        printing = new CertificatePrinting(&preview, environment);
    }

    // The toolbar must be on screen for mouseClick to reach its buttons. A failing QVERIFY here
    // only returns from this helper.
    void Open(const Certificate& certificate, LayoutChoice choice, const QString& filesFolder) {
        preview.Open(certificate, choice, MakeSettings(filesFolder));
        preview.resize(800, 600);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
    }

    // Finds the action by object name ("Print" or "Print_pdf") and clicks its toolbar button as an
    // operator would, instead of triggering the action directly.
    void Click(const QString& key) {
        auto* toolbar = preview.findChild<QToolBar*>(QStringLiteral("Toolbar1"));
        QAction* action = preview.findChild<QAction*>(key);
        QVERIFY(toolbar && action);
        QTest::mouseClick(toolbar->widgetForAction(action), Qt::LeftButton);
    }
};

} // namespace

class PrintingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fileNames();
    void pdfFolderProblems();
    void printPdfWritesOneFileWithoutDialog();
    void printPdfFailureKeepsTheEarlierFile();
    void printPdfReportsMissingFolder();
    void printPdfAsksForEachSourceFile();
    void printPagesReachThePrinter();
    void printDialogOffersThePagesAndCancelPrintsNothing();
    void printWithoutPrinterSaysWhy();
    void perSourceWithoutCustomerDataIsRefused();
    void declinedFilesAreNoSuccess();
    void selectsPrinterAndOutputFile();
};

// A name is number, year and a two-digit source index, with 00 for the standard layout: number
// "0012", year "24" and source 12 give "00122412.pdf".
void PrintingTest::fileNames() {
    Certificate c;
    c.number = "0012";
    c.numberYear = "24";
    QCOMPARE(CertificatePdf::StandardFileName(c), QStringLiteral("00122400.pdf"));
    QCOMPARE(CertificatePdf::PerSourceFileName(c, 3), QStringLiteral("00122403.pdf"));
    QCOMPARE(CertificatePdf::PerSourceFileName(c, 12), QStringLiteral("00122412.pdf"));
}

// An empty result means the folder is usable; each problem comes back as text, checked here by a
// fragment of its message.
void PrintingTest::pdfFolderProblems() {
    QTemporaryDir dir;
    QVERIFY(CertificatePdf::PdfFolderProblem(dir.path()).isEmpty());
    QVERIFY(Files(dir.path()).isEmpty()); // the probe leaves nothing behind
    QVERIFY(CertificatePdf::PdfFolderProblem("  ").contains(QString::fromUtf8("není nastavena")));
    QVERIFY(CertificatePdf::PdfFolderProblem(dir.filePath("missing")).contains("neexistuje"));
    QFile file(dir.filePath("plain"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(
        CertificatePdf::PdfFolderProblem(dir.filePath("plain")).contains(QString::fromUtf8("není složka")));

    const QString locked = dir.filePath("locked");
    QVERIFY(QDir().mkpath(locked));
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Creating a file in the read-only folder tests whether this user ignores permissions; if it
    // succeeds, the read-only case cannot be produced and the test is skipped.
    QTemporaryFile probe(locked + "/probe-XXXXXX");
    if (probe.open())
        QSKIP("this user writes into read-only folders (root)");
    QVERIFY(CertificatePdf::PdfFolderProblem(locked).contains(QString::fromUtf8("jen pro čtení")));
}

// 25 rows make two standard pages. Print_pdf writes them into one file named after the
// certificate, with no save dialog, and shows only the closing message.
void PrintingTest::printPdfWritesOneFileWithoutDialog() {
    ScriptedPrompt prompt;
    Fixture f;
    f.Open(Sealed(25), LayoutChoice::Standard, f.dir.filePath("files"));
    f.Click("Print_pdf");

    const QString pdf = f.pdfFolder + "/01232400.pdf";
    QCOMPARE(Files(f.pdfFolder), QStringList({"01232400.pdf"}));
    QCOMPARE(PdfPageCount(pdf), 2);
    QVERIFY(PageText(pdf, 2).contains("SN25"));
    // A successful run leaves the working text and then the done text. The splash is shown once
    // and closed.
    QCOMPARE(f.statuses, QStringList({CertificatePrinting::WorkingText(), QStringLiteral("Hotovo !")}));
    QCOMPARE(f.splash, QStringList({QString::fromUtf8("Vytvářím PDF..., čekejte prosím."), "closed"}));
    QCOMPARE(prompt.Shown().size(), 1);
    QCOMPARE(prompt.Shown().at(0).kind, ScriptedPrompt::Kind::Message);
    // The closing message names the folder and the file, and offers to open the folder.
    const PromptMessage& closing = prompt.Shown().at(0).message;
    QCOMPARE(closing.text,
             CertificatePrinting::ClosingMessage() + "\n\nSložka: " + QDir::toNativeSeparators(f.pdfFolder) +
                 "\nSoubory: 01232400.pdf\n\nOtevřít složku " + QDir::toNativeSeparators(f.pdfFolder) + " ?");
    QCOMPARE(closing.icon, PromptIcon::Information);
    QCOMPARE(closing.buttons, PromptButtons::YesNo);
    QVERIFY(f.opened.isEmpty());
    QVERIFY(!f.preview.Printing());
    // After the run the preview is back on page 1 and out of printing mode.
    QCOMPARE(f.preview.State().Current(), 1);

    // A second run replaces the file; Yes opens the folder.
    QFile::resize(pdf, 10);
    // The queued Yes answers the closing question, and that answer leads to openFolder.
    prompt.Answer(PromptAnswer::Yes);
    f.Click("Print_pdf");
    // The file was cut to 10 bytes, so a page count of 2 shows the second run rewrote it whole.
    QCOMPARE(PdfPageCount(pdf), 2);
    QCOMPARE(f.opened, QStringList{f.pdfFolder});

    // Where no file manager opens the folder (the desktop's opener fails or is missing), the
    // operator is told where the files are.
    const QList<QStringList> openers = DesktopOpeners();
    // A command that cannot start stands for a desktop without a working opener. The saved list is
    // put back right after the click, before any check could return early.
    SetDesktopOpeners({{QStringLiteral("telvar-no-such-opener")}});
    PrintEnvironment environment;
    environment.pdfFolder = [&f] { return f.pdfFolder; };
    environment.status = [&f](const QString& text) { f.statuses.append(text); };
    environment.printerNames = [&f] { return f.printers; };
    // This environment leaves openFolder and the splash callbacks unset, so opening the folder is
    // expected to go through the desktop openers set above.
    new CertificatePrinting(&f.preview, environment);
    prompt.Clear();
    prompt.Answer(PromptAnswer::Yes);
    f.Click("Print_pdf");
    SetDesktopOpeners(openers);
    // Two messages: the closing question answered Yes, then the warning that the folder could not
    // be opened.
    QCOMPARE(prompt.MessageTexts().size(), 2);
    QCOMPARE(prompt.MessageTexts().at(1),
             CertificatePrinting::FolderNotOpenedMessage(QDir::toNativeSeparators(f.pdfFolder)));
    QCOMPARE(prompt.Shown().at(1).message.icon, PromptIcon::Warning);
}

void PrintingTest::printPdfFailureKeepsTheEarlierFile() {
    ScriptedPrompt prompt;
    Fixture f;
    f.Open(Sealed(3), LayoutChoice::Standard, f.dir.filePath("files"));
    const QString pdf = f.pdfFolder + "/01232400.pdf";
    QFile good(pdf);
    QVERIFY(good.open(QIODevice::WriteOnly));
    good.write("GOOD");
    good.close();
    // With one of the three logos gone, drawing fails with a picture-loading error that names the
    // missing file.
    QVERIFY(QFile::remove(f.dir.filePath("files/LOGO/logo02.jpg")));

    f.Click("Print_pdf");
    QCOMPARE(prompt.Shown().size(), 1);
    const PromptMessage& message = prompt.Shown().at(0).message;
    QCOMPARE(message.icon, PromptIcon::Error);
    QVERIFY2(message.text.startsWith("Nemohu uložit PDF, ") &&
                 message.text.contains("Error loading picture") && message.text.contains("logo02.jpg"),
             qPrintable(message.text));
    // On failure the status goes working, then the failure text, then an empty text that clears
    // it.
    QCOMPARE(f.statuses,
             QStringList({CertificatePrinting::WorkingText(), QStringLiteral("Nejde to !"), QString()}));
    QCOMPARE(f.splash.last(), QStringLiteral("closed"));
    // The earlier file is untouched and no temporary file is left.
    QCOMPARE(Files(f.pdfFolder), QStringList({"01232400.pdf"}));
    // Reading back GOOD shows the failed run never overwrote the target file.
    QVERIFY(good.open(QIODevice::ReadOnly));
    QCOMPARE(good.readAll(), QByteArray("GOOD"));
    QVERIFY(!f.preview.Printing());
}

void PrintingTest::printPdfReportsMissingFolder() {
    ScriptedPrompt prompt;
    Fixture f;
    f.Open(Sealed(3), LayoutChoice::Standard, f.dir.filePath("files"));
    // Changed after construction; the environment reads it at click time, so the run targets a
    // folder that does not exist.
    f.pdfFolder = f.dir.filePath("gone");
    f.Click("Print_pdf");
    QCOMPARE(prompt.Shown().size(), 1);
    QVERIFY(prompt.Shown().at(0).message.text.contains("neexistuje"));
    QVERIFY(prompt.Shown().at(0).message.text.contains(QDir::toNativeSeparators(f.pdfFolder)));
    // The run reports the missing folder and does not create it.
    QVERIFY(!QFileInfo::exists(f.pdfFolder));
    // The preview keeps working after the failure.
    QVERIFY(!f.preview.Printing());
    // The preview still renders its first slot after the failure.
    QVERIFY(!f.preview.SlotImage(0).isNull());
}

void PrintingTest::printPdfAsksForEachSourceFile() {
    ScriptedPrompt prompt;
    Fixture f;
    f.Open(Sealed(6), LayoutChoice::PerSource, f.dir.filePath("files"));
    const QString elsewhere = f.dir.filePath("own-name.pdf");
    // One queued answer per save dialog, in order: the proposed name for source 1, cancel for
    // source 2, and a path outside the PDF folder for source 3.
    prompt.AnswerText(f.pdfFolder + "/01232401.pdf"); // Enter on the proposed name
    prompt.AnswerCancel();
    prompt.AnswerText(elsewhere);
    f.Click("Print_pdf");

    // Three save dialogs, one per source, then the closing message.
    QCOMPARE(prompt.Shown().size(), 4);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(prompt.Shown().at(i).kind, ScriptedPrompt::Kind::SaveFile);
        // Each dialog proposes the per-source name in the PDF folder: source i+1 gives
        // 0123240<i+1>.pdf.
        QCOMPARE(prompt.Shown().at(i).detail, f.pdfFolder + QStringLiteral("/0123240%1.pdf").arg(i + 1));
    }
    // Files in two folders: each named with its path.
    const QString closing = prompt.Shown().at(3).message.text;
    QVERIFY2(closing.contains(QDir::toNativeSeparators(f.pdfFolder + "/01232401.pdf")) &&
                 closing.contains(QDir::toNativeSeparators(elsewhere)),
             qPrintable(closing));
    // Only source 1 lands in the PDF folder; the cancelled source 2 writes nothing at all.
    QCOMPARE(Files(f.pdfFolder), QStringList({"01232401.pdf"}));
    QCOMPARE(PdfPageCount(f.pdfFolder + "/01232401.pdf"), 1);
    QCOMPARE(PdfPageCount(elsewhere), 1);
    // The file saved under another name still carries source 3's per-source number.
    QVERIFY(PageText(elsewhere, 1).contains("01232403"));
    // The preview's certificate keeps the segments of the last page drawn (the preview draws
    // again after the run): segments 4 and 14 of one and the same page.
    const TagSegmentList& kept = f.preview.CurrentCertificate().tagSegments;
    // kept[13] is the fourteenth segment; its last two digits are the source index.
    QVERIFY(kept[13].startsWith("|X_ORDER_NO_QTV|012324"));
    // For example, a segment ending in 01232403 gives page 3, so kept[3] must read |X_PNO|SN3.
    const int page = kept[13].right(2).toInt();
    QCOMPARE(kept[3], QStringLiteral("|X_PNO|SN%1").arg(page)); // one-row grid: source k is row k
}

// Calls PrintPages directly on a PDF-format QPrinter, with no dialog and no preview.
void PrintingTest::printPagesReachThePrinter() {
    QTemporaryDir dir;
    const DocumentSettings settings = MakeSettings(dir.filePath("files"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // Margins other than zero, so positions measured from the margins instead of the sheet would
    // show up as an offset.
    printer.setPageMargins(QMarginsF(6, 5, 6, 5), QPageLayout::Millimeter);
    const QString standard = dir.filePath("standard.pdf");
    printer.setOutputFileName(standard);
    // A copy count of 2, to check that PrintPages leaves it at 1.
    printer.setCopyCount(2);

    Certificate c = Sealed(25);
    ::Status printed = CertificatePrinting::PrintPages(printer, c, settings, LayoutChoice::Standard, 2, 2);
    QVERIFY2(printed, qPrintable(printed.error));
    QCOMPARE(printer.copyCount(), 1);
    QCOMPARE(PdfPageCount(standard), 1);
    const QString text = PageText(standard, 1);
    QVERIFY(text.contains("Strana / Page 2 / 2"));
    QVERIFY(text.contains("SN21") && !text.contains("SN20 "));
    // Positions land on the sheet where the layout puts them, whatever the printer's margins.
    const QPointF at = WordAt(standard, 1, "certificate");
    // The tolerances are 1 mm across and 1.5 mm down around (49, 45.15) mm. Placing by the 6 mm
    // and 5 mm margins would be off by more than that, so the check catches it.
    QVERIFY2(qAbs(at.x() - 49) < 1.0 && qAbs(at.y() - 45.15) < 1.5,
             qPrintable(QStringLiteral("%1 %2").arg(at.x()).arg(at.y())));

    // The per-source certificate on a printer: one job, a sheet per source.
    const QString perSource = dir.filePath("persource.pdf");
    printer.setOutputFileName(perSource);
    // Per-source pages 1 to 3 go out in one job as three sheets, each with its own page-number
    // text.
    printed = CertificatePrinting::PrintPages(printer, c, settings, LayoutChoice::PerSource, 1, 3);
    QVERIFY2(printed, qPrintable(printed.error));
    QCOMPARE(PdfPageCount(perSource), 3);
    for (int page = 1; page <= 3; ++page)
        QVERIFY(PageText(perSource, page).contains(PerSourceLayout::PageNumberText(c, page)));
}

void PrintingTest::printDialogOffersThePagesAndCancelPrintsNothing() {
    ScriptedPrompt prompt;
    Fixture f;
    f.Open(Sealed(45), LayoutChoice::Standard, f.dir.filePath("files"));
    // As after a PDF run: the printer still holds a file name.
    const QString leftOver = f.dir.filePath("left-over.pdf");
    // Leaves an output file and copy count behind, as a PDF run would; the dialog must see both
    // reset.
    f.printing->Printer().setOutputFileName(leftOver);
    f.printing->Printer().setCopyCount(3);

    // Each default is the opposite of the expected value, so any field the callback never reads
    // fails its check.
    struct Seen {
        bool found = false;
        int min = 0, max = 0, from = 0, to = 0;
        bool selection = true, toFile = true, range = false;
        QString outputFile = "unset";
        bool printing = false;
    } seen;
    // singleShot(0) fires inside the print dialog's modal loop. If no modal print dialog is up, it
    // does nothing and seen.found stays false.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen.found = true;
        seen.min = dialog->minPage();
        seen.max = dialog->maxPage();
        seen.from = dialog->fromPage();
        seen.to = dialog->toPage();
        seen.selection = dialog->testOption(QAbstractPrintDialog::PrintSelection);
        seen.toFile = dialog->testOption(QAbstractPrintDialog::PrintToFile);
        seen.range = dialog->testOption(QAbstractPrintDialog::PrintPageRange);
        seen.outputFile = dialog->printer()->outputFileName();
        // Taken while the dialog is open: the preview is already in printing mode.
        seen.printing = f.preview.Printing();
        dialog->reject();
    });
    f.Click("Print");

    QVERIFY(seen.found);
    QCOMPARE(seen.min, 1);
    // 45 rows make three pages, so the dialog offers and preselects pages 1 to 3.
    QCOMPARE(seen.max, 3);
    QCOMPARE(seen.from, 1);
    QCOMPARE(seen.to, 3);
    QVERIFY(!seen.selection);
    QVERIFY(!seen.toFile);
    QVERIFY(seen.range);
    QCOMPARE(seen.outputFile, QString()); // a normal print never goes into the PDF run's file
    QVERIFY(seen.printing);
    // Cancelling prints nothing, so the left-over file name never produces a file.
    QVERIFY(!QFileInfo::exists(leftOver));
    // The copy count is reset to 1 even though the print was cancelled.
    QCOMPARE(f.printing->Printer().copyCount(), 1);
    QVERIFY(!f.preview.Printing());
    QVERIFY(prompt.Shown().isEmpty());
}

// Closes any print dialog that would open, so that a wrong path fails instead of waiting.
static void RejectDialogs(bool& shown) {
    QTimer::singleShot(0, [&shown] {
        if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            shown = true;
            dialog->reject();
        }
    });
}

void PrintingTest::printWithoutPrinterSaysWhy() {
    ScriptedPrompt prompt;
    Fixture f;
    // With no printer names, Print must refuse before any dialog.
    f.printers.clear();
    f.Open(Sealed(3), LayoutChoice::Standard, f.dir.filePath("files"));
    bool dialog = false;
    RejectDialogs(dialog);
    f.Click("Print");
    QVERIFY(!dialog);
    QCOMPARE(prompt.Shown().size(), 1);
    QCOMPARE(prompt.Shown().at(0).message.icon, PromptIcon::Error);
    QCOMPARE(prompt.Shown().at(0).message.text,
             CertificatePrinting::PrintFailureMessage(CertificatePrinting::NoPrinterText()));
    // The PDF button is named as the operator sees it: by its tooltip.
    QAction* pdfButton = f.preview.findChild<QAction*>(QStringLiteral("Print_pdf"));
    QVERIFY(pdfButton);
    // The message names the PDF button by its tooltip, inside „ and “ quotes.
    QVERIFY(prompt.Shown().at(0).message.text.contains(QString::fromUtf8("„") + pdfButton->toolTip() +
                                                       QString::fromUtf8("“")));
    // Only the failure status appears; unlike the PDF path, there is no working text first.
    QCOMPARE(f.statuses, QStringList{"Nejde to !"});
    QVERIFY(!f.preview.Printing());
}

void PrintingTest::perSourceWithoutCustomerDataIsRefused() {
    ScriptedPrompt prompt;
    Fixture f;
    Certificate bare = Sealed(6);
    // An empty tag list leaves the certificate without customer data.
    bare.tagSegments = TagSegmentList();
    f.Open(bare, LayoutChoice::PerSource, f.dir.filePath("files"));
    f.Click("Print_pdf");
    // Refused before the first save dialog; the only prompt is the error.
    QCOMPARE(prompt.Shown().size(), 1); // no save dialog
    QVERIFY2(prompt.Shown().at(0).message.text.startsWith(
                 "Nemohu uložit PDF, Certifikát 012324 nemá data zákazníka"),
             qPrintable(prompt.Shown().at(0).message.text));
    QVERIFY(Files(f.pdfFolder).isEmpty());
    // The same three status steps as any failed PDF run.
    QCOMPARE(f.statuses, QStringList({CertificatePrinting::WorkingText(), "Nejde to !", QString()}));

    prompt.Clear();
    f.statuses.clear();
    bool dialog = false;
    RejectDialogs(dialog);
    // Print refuses for the same reason, and no print dialog opens.
    f.Click("Print");
    QVERIFY(!dialog);
    QCOMPARE(prompt.Shown().size(), 1);
    QVERIFY(prompt.Shown().at(0).message.text.contains("nemá data zákazníka"));
    QCOMPARE(f.statuses, QStringList{"Nejde to !"});
}

void PrintingTest::declinedFilesAreNoSuccess() {
    ScriptedPrompt prompt;
    Fixture f;
    f.Open(Sealed(3), LayoutChoice::PerSource, f.dir.filePath("files"));
    // Cancel all three save dialogs.
    for (int i = 0; i < 3; ++i)
        prompt.AnswerCancel();
    f.Click("Print_pdf");
    // Three dialogs, then a message saying no PDF file was saved instead of the success message.
    QCOMPARE(prompt.Shown().size(), 4);
    QCOMPARE(prompt.Shown().at(3).message.text, QString::fromUtf8("Žádný soubor PDF nebyl uložen."));
    QVERIFY(!f.statuses.contains("Hotovo !"));
    QVERIFY(Files(f.pdfFolder).isEmpty());
}

void PrintingTest::selectsPrinterAndOutputFile() {
    QTemporaryDir dir;
    QPrinter printer;
    const QString before = printer.printerName();
    // An unknown name returns false and leaves the printer unchanged.
    QVERIFY(!SelectPrinter(printer, "Microsoft Print to PDF (no such printer)"));
    QCOMPARE(printer.printerName(), before);
    const QStringList installed = QPrinterInfo::availablePrinterNames();
    // Only checked when this machine has a printer installed.
    if (!installed.isEmpty()) {
        QVERIFY(SelectPrinter(printer, installed.last()));
        QCOMPARE(printer.printerName(), installed.last());
    }

    // The two literals join into one file name.
    const QString file = dir.filePath("001224"
                                      "00.pdf");
    // Setting a file also switches the printer to PDF output. Setting the same file again keeps
    // it, and an empty name clears it.
    SetOutputFile(printer, file);
    QCOMPARE(printer.outputFileName(), file);
    QCOMPARE(printer.outputFormat(), QPrinter::PdfFormat);
    SetOutputFile(printer, file);
    QCOMPARE(printer.outputFileName(), file);
    SetOutputFile(printer, QString());
    QVERIFY(printer.outputFileName().isEmpty());
}

QTEST_MAIN(PrintingTest)
#include "tst_printing.moc"
