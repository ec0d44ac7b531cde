/*
 * Builds a modal dialog of three radio buttons and two command buttons, with the row and column
 * numbers passed in shown in the radio labels. Kopíruj emits copyRequested with the checked choice
 * and leaves the dialog open; Storno rejects it. Choice and ChoiceButton map between the radio
 * buttons and CopyChoice, with FirstRow as the fallback in both directions.
 */
#include "gui/editor/GridCopyDialog.h"

#include "gui/widgets/DialogButtons.h"

#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

using GridRules::CopyChoice;

GridCopyDialog::GridCopyDialog(int row, int column, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Kopírování dat ..."));
    setModal(true);

    m_firstRow = new QRadioButton(QStringLiteral("kopírování prvního řádku (dvou řádků)"), this);
    m_row = new QRadioButton(QStringLiteral("kopírování %1-tého řádku (dvou řádků)").arg(row), this);
    m_cell = new QRadioButton(
        QStringLiteral("kopírování %1-tého řádku a %2-tého sloupce").arg(row).arg(column), this);
    m_firstRow->setChecked(true);

    m_copy = new CommandButton(QStringLiteral("Kopíruj"), this);
    m_cancel = new CommandButton(QStringLiteral("Storno"), this);
    m_copy->setDefault(true);

    auto* buttons = DialogButtons::Row({m_copy, m_cancel});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_firstRow);
    layout->addWidget(m_row);
    layout->addWidget(m_cell);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    // The lambda never calls accept, so a caller running exec can receive several copy requests
    // before Storno closes the dialog.
    connect(m_copy, &QPushButton::clicked, this, [this] { Q_EMIT copyRequested(Choice()); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

CopyChoice GridCopyDialog::Choice() const {
    if (m_row->isChecked())
        return CopyChoice::Row;
    if (m_cell->isChecked())
        return CopyChoice::Cell;
    // Reached when neither other button is checked, which is the initial state set in the
    // constructor.
    return CopyChoice::FirstRow;
}

void GridCopyDialog::SetChoice(CopyChoice choice) {
    ChoiceButton(choice)->setChecked(true);
}

QRadioButton* GridCopyDialog::ChoiceButton(CopyChoice choice) const {
    switch (choice) {
    case CopyChoice::Row:
        return m_row;
    case CopyChoice::Cell:
        return m_cell;
    case CopyChoice::FirstRow:
        break;
    }
    // Any value other than Row or Cell, FirstRow included, selects the first-row button.
    return m_firstRow;
}
