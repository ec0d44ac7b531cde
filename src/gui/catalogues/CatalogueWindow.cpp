#include "gui/catalogues/CatalogueWindow.h"

#include "certificate/Prompt.h"
#include "gui/widgets/ChildWindowFrame.h"
#include "gui/widgets/CommandButton.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QScopedValueRollback>

namespace {

// A command button keeps its place while it is hidden during a command.
CommandButton* NewCommandButton(const QString& caption, QWidget* parent) {
    auto* button = new CommandButton(caption, parent);
    QSizePolicy policy = button->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    button->setSizePolicy(policy);
    return button;
}

} // namespace

CatalogueWindow::CatalogueWindow(QWidget* parent) : QWidget(parent) {}

CatalogueWindow::~CatalogueWindow() {
    // The commands belong to the derived window, which is gone by now: the list, deleted with the
    // children after this, must not reach them.
    if (m_list)
        m_list->disconnect(this);
}

QHBoxLayout* CatalogueWindow::CreateCommandButtons() {
    m_new = NewCommandButton(QStringLiteral("Nový"), this);
    m_save = NewCommandButton(QStringLiteral("Uložit"), this);
    m_change = NewCommandButton(QStringLiteral("Změnit"), this);
    m_delete = NewCommandButton(QStringLiteral("Zrušit"), this);
    m_close = NewCommandButton(QStringLiteral("Zavřít"), this);
    auto* buttons = new QHBoxLayout;
    for (CommandButton* button : {m_new, m_save, m_change, m_delete, m_close})
        buttons->addWidget(button);
    return buttons;
}

void CatalogueWindow::ConnectCommands() {
    connect(m_new, &QPushButton::clicked, this, [this] { NewClicked(); });
    connect(m_save, &QPushButton::clicked, this, [this] { SaveClicked(); });
    connect(m_change, &QPushButton::clicked, this, [this] { ChangeClicked(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { DeleteClicked(); });
    connect(m_close, &QPushButton::clicked, this, &CatalogueWindow::CloseClicked);
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) { LineSelected(row); });
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { LineSelected(m_list->row(item)); });
}

CommandButtonsHidden CatalogueWindow::HideCommands() const {
    return CommandButtonsHidden{m_new, m_save, m_change, m_delete, m_close};
}

void CatalogueWindow::ShowLines(const QStringList& lines, int selected) {
    const QScopedValueRollback filling(m_filling, true);
    m_list->clear();
    m_list->addItems(lines);
    m_list->setCurrentRow(selected);
}

void CatalogueWindow::ShowButtons(const CatalogueButtons& buttons, const QString& newCaption) {
    m_new->setText(newCaption);
    m_new->setEnabled(buttons.newEnabled);
    m_save->setEnabled(buttons.saveEnabled);
    m_change->setEnabled(buttons.changeEnabled);
    m_delete->setEnabled(buttons.deleteEnabled);
    m_close->setEnabled(buttons.closeEnabled);
}

void CatalogueWindow::ReportFailure(const Status& status) {
    if (status)
        return;
    QString text = kCatalogueDatabaseFailure;
    if (!status.error.isEmpty())
        text += QStringLiteral("\n\n") + status.error;
    Prompt::Current().Message(text, MessageTitle(), PromptIcon::Error);
}

bool CatalogueWindow::ConfirmDelete() {
    // No is preselected, so that Enter never deletes.
    return Prompt::Current().Question(QStringLiteral("Opravdu chcete odstranit tento záznam z databáze ?"),
                                      MessageTitle(), false);
}

QSize CatalogueWindow::sizeHint() const {
    // Room for long names in the list and the fields: about 90 characters by 30 lines.
    const QFontMetrics metrics = fontMetrics();
    return QWidget::sizeHint().expandedTo(QSize(metrics.averageCharWidth() * 90, metrics.height() * 30));
}

QString CatalogueWindow::MessageTitle() {
    return QStringLiteral("TELVAR_CR");
}

void CatalogueWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_placed)
        return;
    // Loaded minimised, the window is first seen when brought up: from then on it stays where the user puts
    // it.
    QMdiSubWindow* frame = EnclosingSubWindow(this);
    if (frame && !frame->isMinimized() && !frame->isMaximized()) {
        frame->move(0, 0);
        // Big enough to show the window whole, as far as the main window allows.
        FitSubWindowIntoArea(frame, sizeHint().expandedTo(minimumSizeHint()));
        m_placed = true;
    }
}

void CatalogueWindow::ChangeClicked() {
    const auto hidden = HideCommands();
    ReportFailure(BeginChange());
    ShowState(true);
}

void CatalogueWindow::DeleteClicked() {
    const auto hidden = HideCommands();
    if (!ConfirmDelete())
        return;
    ReportFailure(DeleteCurrent());
    ShowState(true);
}

void CatalogueWindow::CloseClicked() {
    Q_EMIT minimizeRequested();
    // Inside the main window the frame around the window is what minimises.
    if (QMdiSubWindow* frame = EnclosingSubWindow(this))
        frame->showMinimized();
    else if (isWindow())
        showMinimized();
}
