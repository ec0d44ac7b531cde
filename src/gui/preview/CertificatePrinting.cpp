/*
 * Connects the preview's print and PDF buttons to two runs over the preview's certificate,
 * settings and layout choice. Print checks that a per-source certificate is printable and that a
 * printer exists, then opens a print dialog limited to pages 1..N. It clamps the chosen range and
 * passes it to PrintPages, which draws it through a PageContext onto the owned QPrinter. PrintPdf
 * checks the same printability and the PDF folder, then WritePdfFiles writes one file for the
 * standard layout or asks for a path for each source, collecting the paths written. Both runs put
 * the preview into printing mode first and finish through BackToPreview; a successful PDF run ends
 * with WrittenMessage and an offer to open the folder.
 */
#include "gui/preview/CertificatePrinting.h"

#include "certificate/Prompt.h"
#include "document/CertificatePdf.h"
#include "document/PageContext.h"
#include "document/PerSourceLayout.h"
#include "gui/preview/Preview.h"
#include "gui/preview/PrinterSetup.h"
#include "gui/widgets/DesktopOpen.h"
#include "gui/widgets/MainFrame.h"
#include "store/PathJoin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

// The status, printerNames and openFolder functions are filled with defaults when not given, so
// later code calls them without a check. pdfFolder, showSplash and closeSplash stay optional and
// are checked where they are used. The printer is created once and reused by every run, so it
// keeps whatever the last print dialog set on it.
CertificatePrinting::CertificatePrinting(Preview* preview, PrintEnvironment environment)
    : QObject(preview), m_preview(preview), m_environment(std::move(environment)),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    if (!m_environment.status)
        m_environment.status = [](const QString& text) { ::SetStatusMessage(text); };
    if (!m_environment.printerNames)
        m_environment.printerNames = [] { return QPrinterInfo::availablePrinterNames(); };
    if (!m_environment.openFolder)
        m_environment.openFolder = OpenWithDesktop;
    // The hooks capture this; the object is a QObject child of the preview, so it is destroyed
    // with the preview that calls them.
    m_preview->SetPrintHook([this] { Print(); });
    m_preview->SetPrintPdfHook([this] { PrintPdf(); });
}

CertificatePrinting::~CertificatePrinting() = default;

void CertificatePrinting::Status(const QString& text) {
    if (m_environment.status)
        m_environment.status(text);
}

// The drawing may have changed the tagSegments of the run's local certificate copy, and
// KeepSegments hands them back to the preview. Leaving printing mode lets EnsureSlot render
// pictures again. The run then returns to page 1 with the page count recounted.
void CertificatePrinting::BackToPreview(const Certificate& drawn) {
    m_preview->KeepSegments(drawn.tagSegments);
    m_preview->SetPrinting(false);
    m_preview->ResetToFirstPage();
}

void CertificatePrinting::PrintFailed(const QString& reason) {
    Status(FailedText());
    Prompt::Current().Message(PrintFailureMessage(reason), QStringLiteral("Tisk"), PromptIcon::Error);
}

void CertificatePrinting::Print() {
    Certificate certificate = m_preview->CurrentCertificate();
    DocumentSettings settings = m_preview->Settings();
    // A printer job never uses PDF mode; PrintPages forces the same on its own copy.
    settings.pdfMode = false;
    const LayoutChoice choice = m_preview->Choice();
    // A per-source certificate that cannot print is reported before any dialog opens, and the
    // preview is left untouched.
    if (choice == LayoutChoice::PerSource) {
        if (const ::Status printable = PerSourceLayout::CheckPrintable(certificate); !printable) {
            PrintFailed(printable.error);
            return;
        }
    }
    if (m_environment.printerNames().isEmpty()) {
        PrintFailed(NoPrinterText());
        return;
    }
    // Printing mode stops EnsureSlot from rendering new pictures and keeps changeEvent from
    // resetting the preview while the dialog takes and returns window activation.
    m_preview->SetPrinting(true);
    m_preview->ResetToFirstPage();

    // The count comes from the run's own copy of the certificate with the preview's choice; zero
    // pages ends the run with a message and no dialog.
    const int pages = PageCount(certificate, choice);
    if (pages < 1) {
        PrintFailed(QStringLiteral("certifikát nemá žádnou stránku."));
    } else {
        // An earlier PDF run must not send this job into its file.
        SetOutputFile(*m_printer, QString());
        QPrintDialog dialog(m_printer.get(), m_preview);
        dialog.setObjectName(QStringLiteral("CMDialog1"));
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
        // Both the allowed range and the preset range are 1..pages, and "all pages" is
        // preselected.
        dialog.setMinMax(1, pages);
        dialog.setFromTo(1, pages);
        dialog.setPrintRange(QAbstractPrintDialog::AllPages);
        if (dialog.exec() == QDialog::Accepted) {
            int first = 1;
            int last = pages;
            // A range is used only when the operator chose one and the printer reports a positive
            // start; both ends are clamped to the document. Example with 5 pages: 4..9 prints
            // 4..5, and 7..9 prints page 5 alone, because first clamps to 5 and last to at least
            // first.
            if (dialog.printRange() == QAbstractPrintDialog::PageRange && m_printer->fromPage() > 0) {
                first = std::clamp(m_printer->fromPage(), 1, pages);
                last = std::clamp(m_printer->toPage(), first, pages);
            }
            const ::Status printed = PrintPages(*m_printer, certificate, settings, choice, first, last);
            // The noun follows Czech plural forms: 1 gives "strana", 2 to 4 give "strany", 5 or
            // more give "stran". For example, pages 3..7 report "5 stran".
            if (printed)
                Status(QStringLiteral("Vytištěno: %1 %2 na %3")
                           .arg(last - first + 1)
                           .arg(last - first + 1 == 1  ? QStringLiteral("strana")
                                : last - first + 1 < 5 ? QStringLiteral("strany")
                                                       : QStringLiteral("stran"),
                                m_printer->printerName()));
            else
                PrintFailed(printed.error);
        } else {
            Status(QStringLiteral("Tisk zrušen."));
        }
    }
    // This runs after success, cancel and failure alike, so the next dialog always starts at one
    // copy.
    m_printer->setCopyCount(1);
    BackToPreview(certificate);
}

void CertificatePrinting::PrintPdf() {
    Status(WorkingText());
    if (m_environment.showSplash)
        m_environment.showSplash(WorkingText());
    // Lets the status text and splash paint before the blocking PDF writing starts.
    QCoreApplication::processEvents();

    Certificate certificate = m_preview->CurrentCertificate();
    DocumentSettings settings = m_preview->Settings();
    settings.pdfMode = true;
    m_preview->SetPrinting(true);

    // Without a pdfFolder function the folder is an empty string, and whether that is acceptable
    // is left to PdfFolderProblem.
    const QString folder = m_environment.pdfFolder ? m_environment.pdfFolder() : QString();
    QString error;
    if (m_preview->Choice() == LayoutChoice::PerSource) {
        if (const ::Status printable = PerSourceLayout::CheckPrintable(certificate); !printable)
            error = printable.error;
    }
    // The first problem found wins: the folder is checked only when the certificate is printable.
    if (error.isEmpty())
        error = CertificatePdf::PdfFolderProblem(folder);
    // done stays false whenever a check failed, which sends the run down the failure path with
    // that error.
    bool done = false;
    QStringList written;
    if (error.isEmpty()) {
        m_preview->ResetToFirstPage();
        const ::Status writtenAll = WritePdfFiles(certificate, settings, folder, written);
        done = writtenAll.Ok();
        error = writtenAll.error;
    }

    // The splash is closed and the preview restored before any message box is shown.
    if (m_environment.closeSplash)
        m_environment.closeSplash();
    BackToPreview(certificate);
    if (!done) {
        Status(FailedText());
        QString text = FailureMessage(error);
        // Files already written by a per-source run before its failure are listed, so the operator
        // knows which ones exist.
        if (!written.isEmpty())
            text += QStringLiteral("\n\nPřed chybou byly uloženy soubory:\n") +
                    QDir::toNativeSeparators(written.join(u'\n'));
        Prompt::Current().Message(text, QStringLiteral("PDF"), PromptIcon::Error);
        Status(QString());
        return;
    }
    if (written.isEmpty()) {
        // Every file was declined in its save dialog: nothing was made.
        Status(QString());
        Prompt::Current().Message(QStringLiteral("Žádný soubor PDF nebyl uložen."), QStringLiteral("PDF"),
                                  PromptIcon::Information);
        return;
    }
    Status(DoneText());
    OfferFolder(written);
}

// Folders are collected once each, in native separators. When all files share one folder, the
// message gives that folder and the bare file names; otherwise it lists the full paths. The
// closing question names the first folder. Example: a/x.pdf and b/y.pdf give two folders, both
// full paths, and an offer to open a. paths must not be empty, because folders.first() is read;
// PrintPdf calls this only after at least one file was written.
QString CertificatePrinting::WrittenMessage(const QStringList& paths) {
    QStringList folders;
    for (const QString& path : paths) {
        const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
        if (!folders.contains(folder))
            folders.append(folder);
    }
    QString text = ClosingMessage() + QStringLiteral("\n\n");
    if (folders.size() == 1) {
        QStringList names;
        for (const QString& path : paths)
            names.append(QFileInfo(path).fileName());
        text +=
            QStringLiteral("Složka: %1\nSoubory: %2").arg(folders.first(), names.join(QLatin1String(", ")));
    } else {
        text += QStringLiteral("Soubory:\n") + QDir::toNativeSeparators(paths.join(u'\n'));
    }
    return text + QStringLiteral("\n\nOtevřít složku %1 ?").arg(folders.first());
}

void CertificatePrinting::OfferFolder(const QStringList& written) {
    if (!Prompt::Current().Question(WrittenMessage(written), QStringLiteral("PDF"), false,
                                    PromptIcon::Information))
        return;
    // Only the folder of the first written file is opened. When the opener reports failure, a
    // warning tells where the files are instead.
    const QString folder = QFileInfo(written.first()).absolutePath();
    if (!m_environment.openFolder(folder))
        Prompt::Current().Message(FolderNotOpenedMessage(QDir::toNativeSeparators(folder)),
                                  QStringLiteral("PDF"), PromptIcon::Warning);
}

::Status CertificatePrinting::WritePdfFiles(Certificate& certificate, const DocumentSettings& settings,
                                            const QString& folder, QStringList& written) {
    // A standard certificate is one file covering pages 1..pages at a path built from the folder
    // and the standard name, with no dialog. A per-source certificate gets one save dialog per
    // source, prefilled with the folder and that source's name. The writing stops at the first
    // failed file, and paths written before it stay in written.
    const LayoutChoice choice = m_preview->Choice();
    const int pages = PageCount(certificate, choice);
    if (choice == LayoutChoice::Standard) {
        const QString path = JoinRelative(folder, u'\\' + CertificatePdf::StandardFileName(certificate));
        if (const ::Status pdf = CertificatePdf::WritePdf(path, certificate, settings, choice, 1, pages);
            !pdf)
            return pdf;
        written.append(path);
        return OkStatus();
    }
    if (pages < 1)
        return ::Status::Failure(
            QStringLiteral("certifikát nemá žádný zdroj (počet kusů není kladné číslo)."));
    // One picture table is shared by every source's WritePdf call of this run.
    QHash<QString, QImage> pictures;
    for (int page = 1; page <= pages; ++page) {
        const QString name = CertificatePdf::PerSourceFileName(certificate, page);
        const QString path =
            Prompt::Current().SaveFileName(QStringLiteral("Uložit PDF certifikátu %1 (zdroj %2 z %3)")
                                               .arg(PerSourceLayout::PageNumberText(certificate, page))
                                               .arg(page)
                                               .arg(pages),
                                           JoinRelative(folder, u'\\' + name), QStringLiteral("PDF (*.pdf)"));
        // An empty path means the dialog was declined; that source is skipped and the loop goes
        // on, so written may end up empty without any error.
        if (path.isEmpty())
            continue; // this source's file was not wanted
        if (const ::Status pdf =
                CertificatePdf::WritePdf(path, certificate, settings, choice, page, page, &pictures);
            !pdf)
            return pdf;
        written.append(path);
    }
    return OkStatus();
}

::Status CertificatePrinting::PrintPages(QPrinter& printer, Certificate& certificate,
                                         const DocumentSettings& settings, LayoutChoice choice, int first,
                                         int last) {
    // The job name is the number, year and "00" for a standard certificate, or the page-number
    // text of the first page for per-source.
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDocName(choice == LayoutChoice::Standard
                           ? certificate.number + certificate.numberYear + QStringLiteral("00")
                           : PerSourceLayout::PageNumberText(certificate, first));
    PageContext context;
    context.SetPrinter(&printer);
    ::Status drawn = OkStatus();
    // A document that cannot begin on the printer fails with the context's last error and draws
    // nothing.
    if (!context.BeginDocument(nullptr, true, PageContext::kSheetWidth, PageContext::kSheetHeight)) {
        drawn = ::Status::Failure(context.LastError());
    } else {
        DocumentSettings printSettings = settings;
        // The caller's settings are copied and forced out of PDF mode, so the same routine serves
        // the dialog's printer whatever settings it is given.
        printSettings.pdfMode = false;
        drawn = CertificatePdf::DrawLayout(context, certificate, printSettings, choice, first, last);
        // EndDocument is called only while the context is still active, since drawing may already
        // have ended it.
        if (context.IsActive())
            context.EndDocument();
    }
    printer.setCopyCount(1);
    return drawn;
}
