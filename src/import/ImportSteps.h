#pragma once

#include "import/ImportCommon.h"

// What the import of one sheet works with, step by step: the sheet, the certificate, the options,
// the result, whether the running step wrote into the certificate, and the sources found.
class ImportSteps {
public:
    ImportSteps(const ImportSheet& sheet, Certificate& certificate, const ImportOptions& options,
                ImportResult& result)
        : m_sheet(sheet), m_c(certificate), m_options(options), m_result(result) {}

protected:
    const ImportSheet& m_sheet;
    Certificate& m_c;
    const ImportOptions& m_options;
    ImportResult& m_result;
    bool m_wrote = false;
    int m_count = 0;
};
