/*
 * Holds the printer count and the PDF switch in two file-level variables that every caller reads
 * and writes through these static functions.
 */
#include "app/ProgramState.h"

#include <QPrinterInfo>

namespace {
int g_printerCount = 0;
bool g_pdfMode = false;
} // namespace

int ProgramState::PrinterCount() {
    return g_printerCount;
}

void ProgramState::SetPrinterCount(int count) {
    g_printerCount = count;
}

int ProgramState::CountPrinters() {
    // Replaces the stored count with the number of printer names the system reports now.
    g_printerCount = int(QPrinterInfo::availablePrinterNames().size());
    return g_printerCount;
}

bool ProgramState::PdfMode() {
    return g_pdfMode;
}

void ProgramState::SetPdfMode(bool pdfMode) {
    g_pdfMode = pdfMode;
}
