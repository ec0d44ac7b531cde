/*
 * Checks a certificate's grid dates against its date of issue before printing, and works out which
 * list row to select after the editor's commands. CheckPrintDates scans rows in order and stops at
 * the first failing cell, so at most one failure is reported. The row helpers all take the
 * remembered list position and the list's row count. RowAfterNewSave and AfterChangeSave change
 * the remembered position in place, while RowAfterDelete and RowAfterCancel only read it.
 */
#include "certificate/EditorCommandRules.h"

#include "certificate/CertificateBinding.h"

#include <QDate>

namespace EditorCommandRules {

namespace {

// The cell read as a date when it holds at least 8 characters.
std::optional<QDate> CellDate(const MeasurementGrid& grid, int row, int column) {
    const QString& text = grid.cell(row, column);
    // Texts shorter than 8 characters give no date, so blank or half-typed cells never fail a
    // check; a longer text may still not read.
    if (text.size() < 8)
        return std::nullopt;
    return CertificateBinding::ReadCertificateDate(text);
}

} // namespace

std::optional<PrintDateFailure> CheckPrintDates(const MeasurementGrid& grid, const QString& issueDate) {
    // An issue date that does not read becomes 1 January of year 100, so every cell date that
    // reads is later than it and fails.
    const QDate issued = CertificateBinding::ReadCertificateDate(issueDate).value_or(QDate(100, 1, 1));
    struct LaterCheck {
        int column;
        const char* message;
    };
    static const LaterCheck laterChecks[] = {
        {4, "Referenční datum je níže datumu vydaní certifikátu."},
        {6, "Datum provedení zkoušky těsnosti je níže datumu vydaní certifikátu."},
        {9, "Datum provedení vizuální zkoušky je níže datumu vydaní certifikátu."},
    };
    // Within a row, columns 4, 6 and 9 are checked before the ordering rule, so a row breaking
    // both reports the later-than-issue cell.
    for (int row = 1; row <= MeasurementGrid::kLastDataRow; ++row) {
        for (const LaterCheck& check : laterChecks) {
            const std::optional<QDate> date = CellDate(grid, row, check.column);
            // Only strictly later dates fail; a cell dated on the issue day passes.
            if (date && *date > issued)
                return PrintDateFailure{row, check.column, QString::fromUtf8(check.message)};
        }
        const std::optional<QDate> leak = CellDate(grid, row, 6);
        const std::optional<QDate> contamination = CellDate(grid, row, 8);
        const std::optional<QDate> visual = CellDate(grid, row, 9);
        // All three dates must read. Column 8 may equal the others but not precede either: leak
        // 10.01, visual 12.01, contamination 11.01 fails at column 8.
        if (leak && contamination && visual && (*contamination < *leak || *contamination < *visual)) {
            return PrintDateFailure{
                row, 8, QStringLiteral("Datum provedení zkoušky povrchové kontaminace není poslední.")};
        }
    }
    return std::nullopt;
}

int RowAfterNewSave(int& remembered, int count) {
    ++remembered;
    // With remembered 4 and count 5, remembered becomes 5 and the result is 4; with count 0 the
    // result is -1.
    return remembered < count ? remembered : count - 1;
}

void AfterChangeSave(int& remembered) {
    // Clamped at 0, so a position of 0 stays 0.
    remembered = qMax(0, remembered - 1);
}

int RowAfterDelete(int remembered, int count) {
    // With remembered 2 and count 3, row 3 does not exist and row 2 is returned; count 0 gives -1.
    return remembered + 1 < count ? remembered + 1 : count - 1;
}

int RowAfterCancel(int remembered, int count) {
    // A negative position or one past the list falls back to the last row (-1 for an empty list).
    return remembered >= 0 && remembered < count ? remembered : count - 1;
}

} // namespace EditorCommandRules
