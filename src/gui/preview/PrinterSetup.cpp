/*
 * Picks an installed printer by an exact, case-sensitive name match, and sets a printer's output
 * file only when it differs from the path the printer already holds.
 */
#include "gui/preview/PrinterSetup.h"

#include <QPrinter>
#include <QPrinterInfo>

bool SelectPrinter(QPrinter& printer, const QString& printerName) {
    const QStringList names = QPrinterInfo::availablePrinterNames();
    for (const QString& name : names) {
        if (name == printerName) {
            printer.setPrinterName(name);
            return true;
        }
    }
    return false;
}

void SetOutputFile(QPrinter& printer, const QString& path) {
    if (printer.outputFileName() == path)
        return;
    printer.setOutputFileName(path);
}
