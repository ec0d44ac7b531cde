#pragma once

#include "certificate/Certificate.h"
#include "document/CertificateLayout.h"
#include "document/CertificatePdf.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Preview;
class QIODevice;
class QPlainTextEdit;
class QPrinter;

// What a print or PDF run needs from the program around the preview.
struct PrintEnvironment {
    std::function<QString()> pdfFolder;             // the configured PDF folder
    std::function<void(const QString&)> status;     // the status panel; the main window's by default
    std::function<void(const QString&)> showSplash; // the start-up window with a caption, for a PDF run
    std::function<void()> closeSplash;
};

// The preview's "Print" and "Print_pdf" commands.
//
// "Print" draws the layout of the preview's choice on the printer chosen in the print dialog;
// "Print_pdf" writes PDF files into the PDF folder with our own PDF writer: one file for a
// standard certificate (no dialog), one file per source for the per-source certificate (a save
// dialog for each, pre-filled so that Enter is enough). Files are written atomically: a failure
// leaves any earlier file of the same name as it was.
class CertificatePrinting : public QObject {
    Q_OBJECT

public:
    // Takes over the preview's "Print" and "Print_pdf" buttons; lives as long as the preview.
    CertificatePrinting(Preview* preview, PrintEnvironment environment);
    ~CertificatePrinting() override;

    // The program's printer: the one chosen in the print dialog last.
    QPrinter& Printer() { return *m_printer; }

    // "Print": the print dialog with pages 1..N, then the pages chosen on the chosen printer.
    // Cancel in the dialog prints nothing.
    void Print();
    // "Print_pdf".
    void PrintPdf();

    // Texts of a PDF run.
    static QString WorkingText() { return QStringLiteral("Vytvářím PDF..., čekejte prosím."); }
    static QString DoneText() { return QStringLiteral("Hotovo !"); }
    static QString FailedText() { return QStringLiteral("Nejde to !"); }
    static QString ClosingMessage() {
        return QStringLiteral("PDF vytvořeny pomocí vestavěného PDF zapisovače.");
    }
    static QString FailureMessage(const QString& reason) {
        return QStringLiteral("Nemohu uložit PDF, ") + reason;
    }

    // Draws pages first..last on a printer (or a QPrinter writing a file) as one job, each page on
    // its own sheet, portrait; the printer's copy count is set back to 1 afterwards.
    static bool PrintPages(QPrinter& printer, Certificate& certificate, const DocumentSettings& settings,
                           LayoutChoice choice, int first, int last, QString* error);
    // Notes wrap as the editor's note field wraps them: its text area's width and its font.
    static void UseNoteField(const QPlainTextEdit& field, DocumentSettings& settings);

private:
    void Status(const QString& text);
    void BackToPreview(const Certificate& drawn);
    // The PDF files of the preview's certificate; false with the reason at the first failure.
    bool WritePdfFiles(Certificate& certificate, const DocumentSettings& settings, const QString& folder,
                       QString& error);

    Preview* m_preview;
    PrintEnvironment m_environment;
    std::unique_ptr<QPrinter> m_printer;
};
