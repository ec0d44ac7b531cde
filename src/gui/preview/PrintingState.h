#pragma once

// The remaining program-wide values: the printer count taken at start and the PDF mode flag of
// the certificate document.
class PrintingState {
public:
    static int PrinterCount();
    static void SetPrinterCount(int count);
    // Counts the installed printers once and keeps the number.
    static int CountPrinters();

    static bool PdfMode();
    static void SetPdfMode(bool pdfMode);
};
