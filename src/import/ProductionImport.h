#pragma once

#include "import/SheetImportSupport.h"

// "Data": fills the certificate being edited from a production spreadsheet (source type, order
// number, nominal activity, number of pieces, two-row switch and the grid rows of the sources).
// Asks for the sheet through the sheet chooser. A failing step ends the import with a message;
// what was filled before it stays. A file that cannot be read leaves the certificate as it was.
ImportResult ImportProductionData(const QString& path, Certificate& certificate,
                                  const ImportOptions& options = {});
