#pragma once

#include "import/SheetImportSupport.h"

// "EH Data": fills the certificate being edited from one customer's spreadsheet: the header, the
// grid rows of the sources and the fourteen customer tag segments (segment 9 takes the
// certificate's nuclide, segment 14 its number and year). Asks for the sheet through the sheet
// chooser (an empty one when the file dialog was cancelled: nothing is imported then). A failing
// step is skipped and the import goes on; one message at the end lists what was skipped. A file
// that cannot be read leaves the certificate as it was.
ImportResult ImportCustomerData(const QString& path, Certificate& certificate,
                                const ImportOptions& options = {});
