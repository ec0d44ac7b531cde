#pragma once

#include "store/MeasurementGrid.h"

#include <QDate>
#include <QString>

#include <optional>

// The plain rules behind the editor's commands: the date checks before printing, how the
// remembered list position moves.
namespace EditorCommandRules {

// A grid cell that stops printing: it is coloured pink and the message shown (title "Chyba").
struct PrintDateFailure {
    int row = 0;
    int column = 0;
    QString message;
};

// Checks every grid row against the stored date of issue (a date that does not read counts as
// the earliest date); only cells of at least 8 characters that read as dates take part. The
// first failure is returned.
std::optional<PrintDateFailure> CheckPrintDates(const MeasurementGrid& grid, const QString& issueDate);

// The list row to select after saving a new certificate; the remembered position is raised by
// one first. The last row when the position lies beyond the list.
int RowAfterNewSave(int& remembered, int count);
// After saving a changed certificate: the remembered position is lowered by one, not below 0.
void AfterChangeSave(int& remembered);
// The list row to select after a deletion: the one after the remembered position, or the last.
int RowAfterDelete(int remembered, int count);
// The list row to select again after a cancel: the remembered one, or the last.
int RowAfterCancel(int remembered, int count);

} // namespace EditorCommandRules
