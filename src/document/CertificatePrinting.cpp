/*
 * Connects the preview's print and PDF hooks to output. Print sends the current certificate to a
 * printer through a page-range dialog, and PrintPdf writes it into PDF files in the configured
 * folder. Both take a copy of the certificate and settings from the preview and switch the preview
 * into printing mode. On the way out, both return the preview to its first page with the tag
 * segments the drawing left in the copy. The QPrinter is a member reused across jobs, so choices
 * made in the dialog carry over to the next print, except the copy count.
 */
#include "document/CertificatePrinting.h"

#include "document/PageContext.h"
#include "document/PerSourceLayout.h"
#include "document/Preview.h"
#include "document/PrinterSetup.h"
#include "store/PathJoin.h"
#include "ui/MainFrame.h"
#include "ui/Prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QTemporaryFile>

namespace {

QString Shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

// The preview is the QObject parent, so this object is deleted with it; the hooks capture this and
// are installed on that same preview.
CertificatePrinting::CertificatePrinting(Preview* preview, PrintEnvironment environment)
    : QObject(preview), m_preview(preview), m_environment(std::move(environment)),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    // Without a status callback, status text goes to the global status bar setter.
    if (!m_environment.status)
        m_environment.status = [](const QString& text) { ::SetStatusMessage(text); };
    m_preview->SetPrintHook([this] { Print(); });
    m_preview->SetPrintPdfHook([this] { PrintPdf(); });
}

CertificatePrinting::~CertificatePrinting() = default;

void CertificatePrinting::Status(const QString& text) {
    if (m_environment.status)
        m_environment.status(text);
}

// KeepSegments takes the segments from the drawn copy, which the layouts received by reference,
// rather than from the preview's own certificate.
void CertificatePrinting::BackToPreview(const Certificate& drawn) {
    m_preview->KeepSegments(drawn.tagSegments);
    m_preview->SetPrinting(false);
    m_preview->ResetToFirstPage();
}

void CertificatePrinting::Print() {
    Certificate certificate = m_preview->CurrentCertificate();
    DocumentSettings settings = m_preview->Settings();
    settings.pdfMode = false;
    const LayoutChoice choice = m_preview->Choice();
    m_preview->SetPrinting(true);
    m_preview->ResetToFirstPage();

    // With no pages, such as a per-source certificate whose count is not positive, the dialog is
    // skipped but the preview is still restored below.
    const int pages = PageCount(certificate, choice);
    if (pages >= 1) {
        // An earlier PDF run must not send this job into its file.
        SetOutputFile(*m_printer, QString());
        QPrintDialog dialog(m_printer.get(), m_preview);
        dialog.setObjectName(QStringLiteral("CMDialog1"));
        // Only page ranges and collated copies are offered; selection, current page and
        // print-to-file are hidden.
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
        dialog.setMinMax(1, pages);
        dialog.setFromTo(1, pages);
        dialog.setPrintRange(QAbstractPrintDialog::AllPages);
        if (dialog.exec() == QDialog::Accepted) {
            int first = 1;
            int last = pages;
            // fromPage is 0 when no range was given. The clamps keep 1 <= first <= last <= pages,
            // so 2..9 on 3 pages becomes 2..3 and 5..9 becomes 3..3.
            if (dialog.printRange() == QAbstractPrintDialog::PageRange && m_printer->fromPage() > 0) {
                first = std::clamp(m_printer->fromPage(), 1, pages);
                last = std::clamp(m_printer->toPage(), first, pages);
            }
            QString error;
            PrintPages(*m_printer, certificate, settings, choice, first, last, &error);
        }
    }
    // The copy count goes back to one so the next job does not inherit copies set in this dialog.
    m_printer->setCopyCount(1);
    BackToPreview(certificate);
}

void CertificatePrinting::PrintPdf() {
    Status(WorkingText());
    if (m_environment.showSplash)
        m_environment.showSplash(WorkingText());
    // processEvents lets the status text and splash paint before the drawing runs on this same
    // thread.
    QCoreApplication::processEvents();

    Certificate certificate = m_preview->CurrentCertificate();
    DocumentSettings settings = m_preview->Settings();
    settings.pdfMode = true;
    m_preview->SetPrinting(true);

    // A missing pdfFolder callback counts as an unset folder, which PdfFolderProblem then reports.
    const QString folder = m_environment.pdfFolder ? m_environment.pdfFolder() : QString();
    QString error = PdfFolderProblem(folder);
    bool written = false;
    // Drawing starts only after the folder check passes; otherwise the folder problem goes
    // straight to the failure message.
    if (error.isEmpty()) {
        m_preview->ResetToFirstPage();
        written = WritePdfFiles(certificate, settings, folder, error);
    }

    // The splash is closed and the preview restored before any message, on both the failure and
    // the success path.
    if (m_environment.closeSplash)
        m_environment.closeSplash();
    BackToPreview(certificate);
    if (!written) {
        Status(FailedText());
        Prompt::Current().Message(FailureMessage(error), QStringLiteral("PDF"), PromptIcon::Error);
        // The status line is cleared after the error message call returns.
        Status(QString());
        return;
    }
    Status(DoneText());
    Prompt::Current().Message(ClosingMessage(), QStringLiteral("PDF"), PromptIcon::Information);
}

bool CertificatePrinting::WritePdfFiles(Certificate& certificate, const DocumentSettings& settings,
                                        const QString& folder, QString& error) {
    const LayoutChoice choice = m_preview->Choice();
    const int pages = PageCount(certificate, choice);
    if (choice == LayoutChoice::Standard) {
        // The standard certificate goes into one file in the folder without asking; a
        // backslash-prefixed relative name is joined to the folder.
        const QString path = JoinRelative(folder, u'\\' + StandardFileName(certificate));
        return WritePdf(path, certificate, settings, choice, 1, pages, &error);
    }
    // Per-source files are asked for one per source. Each is proposed under the folder with its
    // own number, and each holds one page.
    if (pages < 1) {
        error = QStringLiteral("certifikát nemá žádný zdroj (počet kusů není kladné číslo).");
        return false;
    }
    // One picture cache serves every file of the run, so each logo or signature is decoded once.
    QHash<QString, QImage> pictures;
    for (int page = 1; page <= pages; ++page) {
        const QString name = PerSourceFileName(certificate, page);
        const QString path =
            Prompt::Current().SaveFileName(QStringLiteral("Uložit PDF certifikátu %1 (zdroj %2 z %3)")
                                               .arg(PerSourceLayout::PageNumberText(certificate, page))
                                               .arg(page)
                                               .arg(pages),
                                           JoinRelative(folder, u'\\' + name), QStringLiteral("PDF (*.pdf)"));
        if (path.isEmpty())
            continue; // this source's file was not wanted
        // A failed file stops the loop and returns its error; files written before it stay on
        // disk.
        if (!WritePdf(path, certificate, settings, choice, page, page, &error, &pictures))
            return false;
    }
    return true;
}

QString CertificatePrinting::StandardFileName(const Certificate& certificate) {
    return certificate.number + certificate.numberYear + QStringLiteral("00.pdf");
}

QString CertificatePrinting::PerSourceFileName(const Certificate& certificate, int page) {
    return PerSourceLayout::PageNumberText(certificate, page) + QStringLiteral(".pdf");
}

QString CertificatePrinting::PdfFolderProblem(const QString& folder) {
    if (folder.trimmed().isEmpty())
        return QStringLiteral("složka pro PDF není nastavena.");
    const QFileInfo info(folder);
    if (!info.exists())
        return QStringLiteral("složka pro PDF „%1“ neexistuje.").arg(Shown(folder));
    if (!info.isDir())
        return QStringLiteral("„%1“ není složka.").arg(Shown(folder));
    // Rights alone do not tell a read-only medium: try a file.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".telvar-pdf-XXXXXX")));
    if (!info.isWritable() || !probe.open())
        return QStringLiteral("do složky pro PDF „%1“ nelze zapisovat (jen pro čtení): %2")
            .arg(Shown(folder),
                 info.isWritable() ? probe.errorString() : QStringLiteral("chybí právo zápisu"));
    return QString();
}

// The layout's reason is passed on, and an empty reason becomes a generic message. error is
// written only when drawing fails.
bool CertificatePrinting::DrawLayout(PageContext& context, Certificate& certificate,
                                     const DocumentSettings& settings, LayoutChoice choice, int first,
                                     int last, QString* error, QHash<QString, QImage>* pictures) {
    QString reason;
    const bool drawn =
        choice == LayoutChoice::Standard
            ? Testtext_new(context, certificate, settings, first, last, &reason)
            : Testtext_new_multi(context, certificate, settings, first, last, &reason, pictures);
    if (!drawn && error)
        *error = reason.isEmpty() ? QStringLiteral("certifikát se nepodařilo celý nakreslit.") : reason;
    return drawn;
}

bool CertificatePrinting::RenderPdf(QIODevice& device, Certificate& certificate,
                                    const DocumentSettings& settings, LayoutChoice choice, int first,
                                    int last, QString* error, QHash<QString, QImage>* pictures) {
    QPdfWriter writer(&device);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Portrait);
    writer.setCreator(QStringLiteral("TELVAR_CR"));
    writer.setTitle(choice == LayoutChoice::Standard
                        ? certificate.number + certificate.numberYear + QStringLiteral("00")
                        : PerSourceLayout::PageNumberText(certificate, first));
    PageContext context;
    context.SetPrinter(&writer);
    // A document that cannot begin reports the context's error, and nothing is drawn.
    if (!context.BeginDocument(nullptr, true, PageContext::SheetWidth, PageContext::SheetHeight)) {
        if (error)
            *error = context.LastError();
        return false;
    }
    DocumentSettings pdfSettings = settings;
    // A per-source page drawn alone ends its document as in a PDF run; several go into one file.
    pdfSettings.pdfMode = choice == LayoutChoice::Standard || first == last;
    const bool drawn = DrawLayout(context, certificate, pdfSettings, choice, first, last, error, pictures);
    // The document is ended here only if the layout left it active, so it is never ended twice.
    if (context.IsActive())
        context.EndDocument();
    return drawn;
}

bool CertificatePrinting::WritePdf(const QString& path, Certificate& certificate,
                                   const DocumentSettings& settings, LayoutChoice choice, int first, int last,
                                   QString* error, QHash<QString, QImage>* pictures) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("soubor „%1“ nelze vytvořit: %2").arg(Shown(path), file.errorString());
        return false;
    }
    QString reason;
    // The reason is collected locally so the message can name the file before it.
    if (!RenderPdf(file, certificate, settings, choice, first, last, &reason, pictures)) {
        file.cancelWriting();
        if (error)
            *error = QStringLiteral("soubor „%1“ nebyl uložen: %2").arg(Shown(path), reason);
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = QStringLiteral("soubor „%1“ nelze zapsat: %2").arg(Shown(path), file.errorString());
        return false;
    }
    return true;
}

bool CertificatePrinting::PrintPages(QPrinter& printer, Certificate& certificate,
                                     const DocumentSettings& settings, LayoutChoice choice, int first,
                                     int last, QString* error) {
    // Orientation and document name are set on every call because the printer object is reused
    // across jobs. The job name follows the standard number or the first per-source number.
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDocName(choice == LayoutChoice::Standard
                           ? certificate.number + certificate.numberYear + QStringLiteral("00")
                           : PerSourceLayout::PageNumberText(certificate, first));
    PageContext context;
    context.SetPrinter(&printer);
    bool drawn = context.BeginDocument(nullptr, true, PageContext::SheetWidth, PageContext::SheetHeight);
    if (!drawn) {
        if (error)
            *error = context.LastError();
    } else {
        DocumentSettings printSettings = settings;
        // pdfMode is forced off so the layouts draw for paper, whatever the settings held.
        printSettings.pdfMode = false;
        drawn = DrawLayout(context, certificate, printSettings, choice, first, last, error);
        if (context.IsActive())
            context.EndDocument();
    }
    // The copy count is reset after each job, drawn or not.
    printer.setCopyCount(1);
    return drawn;
}

void CertificatePrinting::UseNoteField(const QPlainTextEdit& field, DocumentSettings& settings) {
    // Copies the note editor's visible width and font into the settings, so the layouts can
    // measure the note with the same width and font.
    settings.noteFieldWidth = field.viewport()->width();
    settings.noteFontFamily = field.font().family();
    settings.noteFontPointSize = field.font().pointSizeF();
}
