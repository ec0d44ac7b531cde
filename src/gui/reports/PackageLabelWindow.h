#pragma once

#include "certificate/Certificate.h"
#include "reports/PackageLabel.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class CommandButton;
class QLabel;
class QLineEdit;
class QPrinter;

// The package label window "Štítky": eight entry fields proposed from the certificate, the
// label's mock-up filled by "Vyplnit", printing through the print dialog and a PDF copy.
class PackageLabelWindow : public QWidget {
    Q_OBJECT

public:
    struct Settings {
        QString filesFolder; // the issuer's logo "\LOGO\logo.jpg"
        QString pdfFolder;   // proposed folder of a label PDF
    };
    // The print dialog: sets up the printer and returns false when cancelled.
    using PrintDialogStep = std::function<bool(QPrinter& printer, QWidget* parent)>;

    explicit PackageLabelWindow(const Settings& settings, QWidget* parent = nullptr);
    ~PackageLabelWindow() override;

    // Fills the entry fields from the certificate; a failure is shown and stops the proposal.
    void Propose(const Certificate& certificate);

    void Fill();     // "Vyplnit"
    void Print();    // "Tisk"
    void PrintPdf(); // "PDF"

    void SetPrintDialogStep(PrintDialogStep step) { m_printDialog = std::move(step); }
    // The installed printers; the system's list by default.
    void SetPrinterNames(std::function<QStringList()> names) { m_printerNames = std::move(names); }
    QLineEdit* Entry(int field) const { return m_entries[size_t(field)]; }
    QLabel* MockupCaption(int field) const { return m_captions[size_t(field)]; }
    QLabel* MockupValue(int field) const { return m_values[size_t(field)]; }
    const PackageLabel::Label& Shown() const { return m_label; }
    CommandButton* FillButton() const { return m_fill; }
    CommandButton* PrintButton() const { return m_print; }
    CommandButton* PdfButton() const { return m_pdf; }
    CommandButton* CancelButton() const { return m_cancel; }
    QPrinter& Printer() { return *m_printer; }

    static QString Title() { return QStringLiteral("Štítky"); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowMockup();

    Settings m_settings;
    QImage m_logo;
    PackageLabel::Label m_label;
    std::array<QLineEdit*, PackageLabel::FieldCount> m_entries{};
    std::array<QLabel*, PackageLabel::FieldCount> m_captions{};
    std::array<QLabel*, PackageLabel::FieldCount> m_values{};
    CommandButton* m_fill = nullptr;
    CommandButton* m_print = nullptr;
    CommandButton* m_pdf = nullptr;
    CommandButton* m_cancel = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    std::function<QStringList()> m_printerNames;
    PrintDialogStep m_printDialog;
};
