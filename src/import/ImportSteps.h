#pragma once

#include "import/SheetImportSupport.h"

#include <type_traits>

// What the import of one sheet works with, step by step: the sheet, the certificate, the options,
// the result, whether the running step wrote into the certificate, and the sources found.
class ImportSteps {
public:
    ImportSteps(const ImportSheet& sheet, Certificate& certificate, const ImportOptions& options,
                ImportResult& result)
        : m_sheet(sheet), m_c(certificate), m_options(options), m_result(result) {}

protected:
    // Runs `source(sheetRow, gridRow)` for each source that fits the grid, the first on `firstRow`
    // of the sheet. A source that returns false ends the run, and the result is false then.
    template <typename F> bool ForEachSource(int firstRow, F source) {
        for (int k = 1; k <= m_count; ++k) {
            const int gridRow = SourceGridRow(k, m_count, m_c.twoRow, m_result);
            if (gridRow == 0)
                break;
            if constexpr (std::is_void_v<std::invoke_result_t<F, int, int>>)
                source(firstRow - 1 + k, gridRow);
            else if (!source(firstRow - 1 + k, gridRow))
                return false;
        }
        return true;
    }

    const ImportSheet& m_sheet;
    Certificate& m_c;
    const ImportOptions& m_options;
    ImportResult& m_result;
    bool m_wrote = false;
    int m_count = 0;
};
