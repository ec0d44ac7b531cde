/*
 * Holds the printer count and the PDF flag in two file-local globals behind static accessors, so
 * all callers share one copy.
 */
#include "gui/preview/PrintingState.h"

#include <QPrinterInfo>

namespace {
int g_printerCount = 0;
bool g_pdfMode = false;
} // namespace

int PrintingState::PrinterCount() {
    return g_printerCount;
}

void PrintingState::SetPrinterCount(int count) {
    g_printerCount = count;
}

int PrintingState::CountPrinters() {
    // Replaces any value given earlier to SetPrinterCount.
    g_printerCount = int(QPrinterInfo::availablePrinterNames().size());
    return g_printerCount;
}

bool PrintingState::PdfMode() {
    return g_pdfMode;
}

void PrintingState::SetPdfMode(bool pdfMode) {
    g_pdfMode = pdfMode;
}
