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
    // Runs `source(sheetRow, gridRow)` for each imported source, the first on `firstRow` of the
    // sheet. A source that returns false ends the run, and the result is false then.
    template <typename F> bool ForEachSource(int firstRow, F source) {
        for (int k = 1; k <= m_count; ++k) {
            const int gridRow = SourceGridRow(k, m_c.twoRow);
            if constexpr (std::is_void_v<std::invoke_result_t<F, int, int>>)
                source(firstRow - 1 + k, gridRow);
            else if (!source(firstRow - 1 + k, gridRow))
                return false;
        }
        return true;
    }

    // Counts the sources down from firstRow in the column and, when there are more than the
    // grid holds in the layout the sheet asks for, keeps those that fit (with a warning).
    void CountSources(int firstRow, int column, bool twoRow) {
        m_found = CountSheetSources(m_sheet, firstRow, column);
        m_count = FittingSources(m_found, twoRow);
        m_result.count = m_found;
    }

    // Writes the imported count into the count field and warns about sources left out.
    void WriteCount() {
        SetSealedCount(m_c, m_count);
        NoteLeftOutSources(m_found, m_count, m_result);
    }

    const ImportSheet& m_sheet;
    Certificate& m_c;
    const ImportOptions& m_options;
    ImportResult& m_result;
    bool m_wrote = false;
    int m_found = 0; // sources on the sheet
    int m_count = 0; // sources imported
};
