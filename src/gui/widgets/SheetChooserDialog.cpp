/*
 * Builds the modal sheet chooser: a list of names with a load and a cancel button. The load button
 * or a double-click records the current row and accepts, while cancel rejects. Run wraps
 * construction, exec and reading the result.
 */
#include "gui/widgets/SheetChooserDialog.h"

#include "certificate/Prompt.h"
#include "gui/widgets/DialogButtons.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QVBoxLayout>

namespace {
const QString kTitle = QStringLiteral("Transport dat");
}

SheetChooserDialog::SheetChooserDialog(const QStringList& items, int current, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(kTitle);
    setModal(true);

    m_list = new QListWidget(this);
    m_list->addItems(items);
    // current is clamped into range: with 3 names, 7 selects row 2 and -1 selects row 0; an empty
    // list gets no current row, so Take reads -1.
    if (!items.isEmpty())
        m_list->setCurrentRow(qBound(0, current, int(items.size()) - 1));

    m_load = new CommandButton(QStringLiteral("Načti"), this);
    m_cancel = new CommandButton(QStringLiteral("Storno"), this);
    m_load->setDefault(true);

    auto* buttons = DialogButtons::Row({m_load, m_cancel});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);

    connect(m_load, &QPushButton::clicked, this, &SheetChooserDialog::Take);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &SheetChooserDialog::Take);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void SheetChooserDialog::Take() {
    m_chosen = m_list->currentRow();
    if (m_chosen < 0)
        reject(); // an empty list: nothing to take
    else
        accept();
}

int SheetChooserDialog::Run(const QString& title, const QStringList& items, int current, QWidget* parent) {
    SheetChooserDialog window(items, current, parent);
    // The caller's title replaces the fixed title the constructor set.
    window.setWindowTitle(title);
    return window.exec() == QDialog::Accepted ? window.Chosen() : -1;
}
