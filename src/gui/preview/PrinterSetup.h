#pragma once

#include <QString>

class QPrinter;

// Makes the installed printer whose name equals printerName exactly the printer of `printer`.
// Returns false and leaves `printer` unchanged when no installed printer has that name.
bool SelectPrinter(QPrinter& printer, const QString& printerName);

// Sends the printer's next job into the file `path` instead of the device; an empty path switches
// the redirection off. Setting the path the printer already holds changes nothing.
void SetOutputFile(QPrinter& printer, const QString& path);
