/*
 * Tests the label window by pressing its buttons: a proposal from a sample certificate fills the
 * entry fields, "Vyplnit" copies them into the mock-up, and printing goes through a replaceable
 * print-dialog step that redirects the job into a PDF file, which is read back word by word. Each
 * test makes its own ScriptedPrompt, so any message box or save dialog is recorded and answered
 * from a script. All tests share one temporary folder, so each output file gets its own name.
 */
#include "certificate/ScriptedPrompt.h"
#include "gui/reports/PackageLabelWindow.h"
#include "gui/widgets/CommandButton.h"
#include "support/LabelCertificate.h"
#include "support/PdfReadBack.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;
namespace Pdf = PdfReadBack;

namespace {

// Starts from LabelCertificate and sets only activity, unit and sealed count, which the proposal
// shows as "15 MBq" and "4".
Certificate Sample() {
    Certificate c = LabelCertificate();
    c.activity = u"15"_s;
    c.activityUnit = 6; // MBq
    c.sealedCount = u"4"_s;
    return c;
}

} // namespace

// The label window pressed through its buttons: proposals, "Vyplnit", printing through the
// print dialog into a PDF printer, cancelling, and the PDF copy.
class TstPackageLabelWindow : public QObject {
    Q_OBJECT

private:
    // Shared by every test in the class, so the PDFs from different tests must not share a file
    // name.
    QTemporaryDir m_dir;

    // A dialog step that sends the job into a PDF file, or cancels.
    PackageLabelWindow::PrintDialogStep PrintInto(const QString& path, bool accept, int* shown) {
        // The counter is taken by pointer, so several steps set in turn can add to one counter
        // owned by the test.
        return [path, accept, shown](QPrinter& printer, QWidget*) {
            ++*shown;
            // Returning false here refuses the print, so a window that stops fixing the range to
            // page 1 shows up as a missing PDF rather than a wrong one.
            if (printer.fromPage() != 1 || printer.toPage() != 1)
                return false; // the page range is fixed to 1 to 1
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            // With zero margins, word positions read back from the PDF are not shifted by a
            // printer margin.
            printer.setPageMargins(QMarginsF(0, 0, 0, 0)); // a printer without unprintable margin
            return accept;
        };
    }

private Q_SLOTS:
    void proposesAndFills() {
        ScriptedPrompt prompt;
        PackageLabelWindow window({m_dir.path(), m_dir.path()});
        QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(window.windowTitle(), u"Štítky"_s);
        window.Propose(Sample());
        // A valid certificate is proposed without any prompt.
        QVERIFY(prompt.Shown().isEmpty());
        QCOMPARE(window.Entry(PackageLabel::Type)->text(), u"ABC"_s);
        QCOMPARE(window.Entry(PackageLabel::ActivityPerPiece)->text(), u"15 MBq"_s);
        QCOMPARE(window.Entry(PackageLabel::Quantity)->text(), u"4"_s);
        QCOMPARE(window.Entry(PackageLabel::CertNr)->text(), u"012324"_s);
        QCOMPARE(window.Entry(PackageLabel::PackageNr)->text(), u"?"_s);
        // The mock-up keeps its initial values until "Vyplnit".
        QCOMPARE(window.MockupValue(PackageLabel::Type)->text(), u"?"_s);
        QVERIFY(window.MockupCaption(PackageLabel::PackageNr)->isHidden());

        // The trailing spaces show the split: the mock-up shows "AB", while Shown() keeps all 4
        // characters as typed.
        window.Entry(PackageLabel::RefNr)->setText(u"AB  "_s);
        window.Entry(PackageLabel::PackageNr)->setText(u"P-7"_s);
        QTest::mouseClick(window.FillButton(), Qt::LeftButton);
        QCOMPARE(window.MockupValue(PackageLabel::Type)->text(), u"ABC"_s);
        QCOMPARE(window.MockupValue(PackageLabel::RefNr)->text(), u"AB"_s);
        QCOMPARE(window.Shown().values[PackageLabel::RefNr].size(), 4);
        QVERIFY(!window.MockupCaption(PackageLabel::PackageNr)->isHidden());
        QCOMPARE(window.MockupValue(PackageLabel::PackageNr)->text(), u"P-7"_s);

        // A package number of "?" counts as empty, so both its caption and its value are hidden
        // again.
        window.Entry(PackageLabel::PackageNr)->setText(u"?"_s);
        QTest::mouseClick(window.FillButton(), Qt::LeftButton);
        QVERIFY(window.MockupCaption(PackageLabel::PackageNr)->isHidden());
        QVERIFY(window.MockupValue(PackageLabel::PackageNr)->isHidden());
    }

    void badDateStopsProposal() {
        ScriptedPrompt prompt;
        PackageLabelWindow window({m_dir.path(), m_dir.path()});
        Certificate c = Sample();
        // This cell holds a value the proposal cannot read, which gives one error prompt. The
        // activity is still proposed, but CertNr keeps its "?".
        c.grid.setCell(1, 4, u"xx"_s);
        window.Propose(c);
        QCOMPARE(prompt.Shown().size(), 1);
        QCOMPARE(prompt.Last()->message.icon, PromptIcon::Error);
        QCOMPARE(window.Entry(PackageLabel::ActivityPerPiece)->text(), u"15 MBq"_s);
        QCOMPARE(window.Entry(PackageLabel::CertNr)->text(), u"?"_s);
    }

    void printsThroughDialog() {
        ScriptedPrompt prompt;
        PackageLabelWindow window({m_dir.path(), m_dir.path()});
        window.show();
        window.Propose(Sample());
        // One counter for all three steps below; after the cancelled step it is 1.
        int shown = 0;
        // Cancel: nothing printed, the window stays.
        const QString cancelled = m_dir.filePath(u"cancelled.pdf"_s);
        window.SetPrintDialogStep(PrintInto(cancelled, false, &shown));
        // Before "Vyplnit", the mock-up's "?" values go to the printer.
        QTest::mouseClick(window.PrintButton(), Qt::LeftButton);
        QCOMPARE(shown, 1);
        QVERIFY(!QFileInfo::exists(cancelled));
        QVERIFY(window.isVisible());

        // Without "Vyplnit" the mock-up's initial values are printed.
        const QString initial = m_dir.filePath(u"initial.pdf"_s);
        window.SetPrintDialogStep(PrintInto(initial, true, &shown));
        QTest::mouseClick(window.PrintButton(), Qt::LeftButton);
        QVERIFY(QFileInfo::exists(initial));
        auto words = Pdf::ReadWords(initial);
        // With the initial mock-up, "?" appears 7 times on page 1 and no proposed value is
        // printed.
        QCOMPARE(Pdf::FindWords(words, 1, u"?"_s).size(), 7);
        QVERIFY(Pdf::FindWords(words, 1, u"ABC"_s).isEmpty());

        QTest::mouseClick(window.FillButton(), Qt::LeftButton);
        const QString filled = m_dir.filePath(u"filled.pdf"_s);
        window.SetPrintDialogStep(PrintInto(filled, true, &shown));
        QTest::mouseClick(window.PrintButton(), Qt::LeftButton);
        words = Pdf::ReadWords(filled);
        const auto type = Pdf::FindWords(words, 1, u"ABC"_s);
        QCOMPARE(type.size(), 1);
        // The expected left edge is 155 × 25.4 / 72 ≈ 54.68 in the units ReadWords reports,
        // accepted within 0.6.
        QVERIFY(qAbs(type[0].xMin - 155 * 25.4 / 72) < 0.6);
        QVERIFY(Pdf::FindWords(words, 1, u"PACKAGE"_s).isEmpty());
        QVERIFY(prompt.Shown().isEmpty());
    }

    void printDialogOffersCopiesOnly() {
        ScriptedPrompt prompt;
        PackageLabelWindow window({m_dir.path(), m_dir.path()});
        // No print-dialog step is set here, so the real QPrintDialog opens; the list of printer
        // names is replaced by a single name.
        window.SetPrinterNames([] { return QStringList{u"Tiskárna štítků"_s}; });
        window.show();
        struct Seen {
            bool found = false, range = true, rangeShown = true, copiesShown = false;
        } seen;
        // The click blocks inside the modal dialog's event loop, so this zero-delay timer runs
        // only once the dialog is open and the active modal widget.
        QTimer::singleShot(0, [&seen] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            seen.found = true;
            seen.range = dialog->testOption(QAbstractPrintDialog::PrintPageRange);
            // On the dialog's copies page the page range box (all pages, "Pages" with a free
            // range) is not offered; the number of copies is.
            auto* page = dialog->findChild<QWidget*>(u"copiesTab"_s);
            auto* rangeBox = dialog->findChild<QWidget*>(u"gbPrintRange"_s);
            auto* copies = dialog->findChild<QWidget*>(u"copies"_s);
            // A missing page or box counts as shown, so a change in the dialog's widget names
            // fails the test instead of passing silently.
            seen.rangeShown = !page || !rangeBox || rangeBox->isVisibleTo(page);
            seen.copiesShown = page && copies && copies->isVisibleTo(page) && copies->isEnabled();
            // Rejecting ends the dialog's event loop, which lets the blocked mouse click return.
            dialog->reject();
        });
        QTest::mouseClick(window.PrintButton(), Qt::LeftButton);
        QVERIFY(seen.found);
        QVERIFY(!seen.range);
        QVERIFY(!seen.rangeShown);
        QVERIFY(seen.copiesShown);
        QVERIFY(prompt.Shown().isEmpty());
    }

    void printFailureReported() {
        ScriptedPrompt prompt;
        PackageLabelWindow window({m_dir.path(), m_dir.path()});
        int shown = 0;
        // The "missing" subfolder is never created, so writing the PDF fails and the window must
        // report exactly one error.
        window.SetPrintDialogStep(PrintInto(m_dir.filePath(u"missing/x.pdf"_s), true, &shown));
        QTest::mouseClick(window.PrintButton(), Qt::LeftButton);
        QCOMPARE(prompt.Shown().size(), 1);
        QCOMPARE(prompt.Last()->message.icon, PromptIcon::Error);
    }

    void pdfCopy() {
        ScriptedPrompt prompt;
        PackageLabelWindow window({m_dir.path(), m_dir.path()});
        window.Propose(Sample());
        QTest::mouseClick(window.FillButton(), Qt::LeftButton);
        const QString path = m_dir.filePath(u"copy.pdf"_s);
        // Queues the path that the scripted save dialog returns on the next request.
        prompt.AnswerText(path);
        QTest::mouseClick(window.PdfButton(), Qt::LeftButton);
        QCOMPARE(prompt.Shown().size(), 1);
        QCOMPARE(prompt.Shown()[0].kind, ScriptedPrompt::Kind::SaveFile);
        // The proposed file name is built from the certificate number that the proposal put into
        // CertNr.
        QVERIFY(prompt.Shown()[0].detail.endsWith(u"Stitek 012324.pdf"_s));
        QVERIFY(!Pdf::FindWords(Pdf::ReadWords(path), 1, u"012324"_s).isEmpty());
        // A name typed without the extension is saved as a PDF file all the same.
        prompt.Clear();
        prompt.AnswerText(m_dir.filePath(u"typed"_s));
        QTest::mouseClick(window.PdfButton(), Qt::LeftButton);
        QVERIFY(!QFileInfo::exists(m_dir.filePath(u"typed"_s)));
        QVERIFY(!Pdf::FindWords(Pdf::ReadWords(m_dir.filePath(u"typed.pdf"_s)), 1, u"012324"_s).isEmpty());
        // Cancelled save dialog: nothing written, nothing said.
        prompt.Clear();
        prompt.AnswerCancel();
        QTest::mouseClick(window.PdfButton(), Qt::LeftButton);
        // The only prompt recorded is the cancelled save dialog itself.
        QCOMPARE(prompt.Shown().size(), 1);
    }

    void stornoCloses() {
        // Created on the heap with WA_DeleteOnClose; the QPointer becomes null once the window is
        // deleted, and QTRY_VERIFY keeps processing events until then, so deletion through the
        // event loop still passes.
        auto* window = new PackageLabelWindow({m_dir.path(), m_dir.path()});
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        QPointer<PackageLabelWindow> watched = window;
        QTest::mouseClick(window->CancelButton(), Qt::LeftButton);
        QTRY_VERIFY(watched.isNull());
    }
};

QTEST_MAIN(TstPackageLabelWindow)
#include "tst_package_label_window.moc"
