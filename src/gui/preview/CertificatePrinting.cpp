#include "gui/preview/CertificatePrinting.h"

#include "certificate/Prompt.h"
#include "document/CertificatePdf.h"
#include "document/PageContext.h"
#include "document/PerSourceLayout.h"
#include "gui/preview/Preview.h"
#include "gui/preview/PrinterSetup.h"
#include "gui/widgets/MainFrame.h"
#include "store/PathJoin.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>

CertificatePrinting::CertificatePrinting(Preview* preview, PrintEnvironment environment)
    : QObject(preview), m_preview(preview), m_environment(std::move(environment)),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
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

    const int pages = PageCount(certificate, choice);
    if (pages >= 1) {
        // An earlier PDF run must not send this job into its file.
        SetOutputFile(*m_printer, QString());
        QPrintDialog dialog(m_printer.get(), m_preview);
        dialog.setObjectName(QStringLiteral("CMDialog1"));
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
            if (dialog.printRange() == QAbstractPrintDialog::PageRange && m_printer->fromPage() > 0) {
                first = std::clamp(m_printer->fromPage(), 1, pages);
                last = std::clamp(m_printer->toPage(), first, pages);
            }
            QString error;
            PrintPages(*m_printer, certificate, settings, choice, first, last, &error);
        }
    }
    m_printer->setCopyCount(1);
    BackToPreview(certificate);
}

void CertificatePrinting::PrintPdf() {
    Status(WorkingText());
    if (m_environment.showSplash)
        m_environment.showSplash(WorkingText());
    QCoreApplication::processEvents();

    Certificate certificate = m_preview->CurrentCertificate();
    DocumentSettings settings = m_preview->Settings();
    settings.pdfMode = true;
    m_preview->SetPrinting(true);

    const QString folder = m_environment.pdfFolder ? m_environment.pdfFolder() : QString();
    QString error = CertificatePdf::PdfFolderProblem(folder);
    bool written = false;
    if (error.isEmpty()) {
        m_preview->ResetToFirstPage();
        written = WritePdfFiles(certificate, settings, folder, error);
    }

    if (m_environment.closeSplash)
        m_environment.closeSplash();
    BackToPreview(certificate);
    if (!written) {
        Status(FailedText());
        Prompt::Current().Message(FailureMessage(error), QStringLiteral("PDF"), PromptIcon::Error);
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
        const QString path = JoinRelative(folder, u'\\' + CertificatePdf::StandardFileName(certificate));
        return CertificatePdf::WritePdf(path, certificate, settings, choice, 1, pages, &error);
    }
    if (pages < 1) {
        error = QStringLiteral("certifikát nemá žádný zdroj (počet kusů není kladné číslo).");
        return false;
    }
    QHash<QString, QImage> pictures;
    for (int page = 1; page <= pages; ++page) {
        const QString name = CertificatePdf::PerSourceFileName(certificate, page);
        const QString path =
            Prompt::Current().SaveFileName(QStringLiteral("Uložit PDF certifikátu %1 (zdroj %2 z %3)")
                                               .arg(PerSourceLayout::PageNumberText(certificate, page))
                                               .arg(page)
                                               .arg(pages),
                                           JoinRelative(folder, u'\\' + name), QStringLiteral("PDF (*.pdf)"));
        if (path.isEmpty())
            continue; // this source's file was not wanted
        if (!CertificatePdf::WritePdf(path, certificate, settings, choice, page, page, &error, &pictures))
            return false;
    }
    return true;
}

bool CertificatePrinting::PrintPages(QPrinter& printer, Certificate& certificate,
                                     const DocumentSettings& settings, LayoutChoice choice, int first,
                                     int last, QString* error) {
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
        printSettings.pdfMode = false;
        drawn = CertificatePdf::DrawLayout(context, certificate, printSettings, choice, first, last, error);
        if (context.IsActive())
            context.EndDocument();
    }
    printer.setCopyCount(1);
    return drawn;
}

void CertificatePrinting::UseNoteField(const QPlainTextEdit& field, DocumentSettings& settings) {
    settings.noteFieldWidth = field.viewport()->width();
    settings.noteFontFamily = field.font().family();
    settings.noteFontPointSize = field.font().pointSizeF();
}
