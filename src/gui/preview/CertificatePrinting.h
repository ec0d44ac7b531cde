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
class QPrinter;

// What a print or PDF run needs from the program around the preview.
struct PrintEnvironment {
    std::function<QString()> pdfFolder;             // the configured PDF folder
    std::function<void(const QString&)> status;     // the status panel; the main window's by default
    std::function<void(const QString&)> showSplash; // the start-up window with a caption, for a PDF run
    std::function<void()> closeSplash;
    // The installed printers; the system's list by default.
    std::function<QStringList()> printerNames;
    // Opens a folder in the desktop's file manager; false when that failed (by default the desktop's
    // opener run as a process, whose failure QDesktopServices would not report).
    std::function<bool(const QString&)> openFolder;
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
    // Cancel in the dialog prints nothing. A certificate that cannot be printed whole, a system
    // without printers and a failed job are told with their reason.
    void Print();
    // "Print_pdf": the closing message names the folder and the files and offers to open the folder.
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
    static QString PrintFailureMessage(const QString& reason) {
        return QStringLiteral("Certifikát nelze vytisknout: ") + reason;
    }
    static QString NoPrinterText() {
        // The PDF button as the operator sees it: an icon with this tooltip.
        return QStringLiteral("v systému není nainstalována žádná tiskárna. Certifikát lze uložit jako PDF "
                              "tlačítkem „PDF create“ (ikona PDF na liště náhledu).");
    }
    // No file manager opened the folder: where the files are instead.
    static QString FolderNotOpenedMessage(const QString& folder) {
        return QStringLiteral("Složku se nepodařilo otevřít: žádný správce souborů není k dispozici.\n"
                              "Soubory PDF jsou uloženy ve složce:\n%1")
            .arg(folder);
    }
    // The closing message of a PDF run: where the files are and which they are, and the offer to
    // open the folder.
    static QString WrittenMessage(const QStringList& paths);

    // Draws pages first..last on a printer (or a QPrinter writing a file) as one job, each page on
    // its own sheet, portrait; the printer's copy count is set back to 1 afterwards.
    static ::Status PrintPages(QPrinter& printer, Certificate& certificate, const DocumentSettings& settings,
                               LayoutChoice choice, int first, int last);

private:
    void Status(const QString& text);
    void BackToPreview(const Certificate& drawn);
    // The PDF files of the preview's certificate (`written`: their paths); the reason at the first
    // failure.
    ::Status WritePdfFiles(Certificate& certificate, const DocumentSettings& settings, const QString& folder,
                           QStringList& written);
    // Tells a failed print run: the message with its reason, and the status panel.
    void PrintFailed(const QString& reason);
    // Offers to open the folder of the written files.
    void OfferFolder(const QStringList& written);

    Preview* m_preview;
    PrintEnvironment m_environment;
    std::unique_ptr<QPrinter> m_printer;
};
