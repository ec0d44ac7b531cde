#pragma once

#include "certificate/GridRules.h"

#include <QDialog>

class QRadioButton;
class CommandButton;

// The copy dialog "Kopírování dat ...": copies the first row, the current row or the current cell
// down to the following sources. "Kopíruj" copies and leaves the dialog open; "Storno" closes it.
class GridCopyDialog : public QDialog {
    Q_OBJECT

public:
    GridCopyDialog(int row, int column, QWidget* parent = nullptr);

    GridRules::CopyChoice Choice() const;
    void SetChoice(GridRules::CopyChoice choice);
    QRadioButton* ChoiceButton(GridRules::CopyChoice choice) const;
    CommandButton* CopyButton() const { return m_copy; }
    CommandButton* CancelButton() const { return m_cancel; }

Q_SIGNALS:
    // "Kopíruj" was pressed with this choice.
    void copyRequested(GridRules::CopyChoice choice);

private:
    QRadioButton* m_firstRow = nullptr;
    QRadioButton* m_row = nullptr;
    QRadioButton* m_cell = nullptr;
    CommandButton* m_copy = nullptr;
    CommandButton* m_cancel = nullptr;
};
