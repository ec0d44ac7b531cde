/*
 * Builds the customer list window and routes its buttons, list and hidden import command through
 * CustomerCatalogue. Each command handler hides the command buttons while it runs, calls one
 * catalogue step, reports a failure in a message box, then redraws with ShowState. ShowState
 * refills the list and takes the captions and enabled states from the catalogue. m_filling keeps
 * the list's own row changes during a refill from being taken as the user's choice.
 * Double-clicking either label reveals the import button, and a finished import hides it again.
 */
#include "catalogues/Form3.h"

#include "catalogues/CommandButtonsHidden.h"
#include "ui/MyButton.h"
#include "ui/Prompt.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// Caption of every message box and question this window shows.
const QString kTitle = QStringLiteral("TELVAR_CR");

// The button keeps its space in the layout while hidden, so the button row does not reflow when
// the command buttons are hidden during a command.
MyButton* CommandButton(const QString& caption, QWidget* parent) {
    auto* button = new MyButton(caption, parent);
    QSizePolicy policy = button->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    button->setSizePolicy(policy);
    return button;
}

} // namespace

Form3::Form3(const QString& databasePath, const QString& auxiliaryFolder, QWidget* parent)
    : QWidget(parent), m_catalogue(databasePath), m_auxiliaryFolder(auxiliaryFolder) {
    setWindowTitle(QStringLiteral("Zákazníci"));
    BuildControls();
    // Catalogue writes are passed on to the window's listeners as tableChanged.
    m_catalogue.SetChangedHandler([this] { Q_EMIT tableChanged(); });

    connect(m_new, &QPushButton::clicked, this, &Form3::NewClicked);
    connect(m_save, &QPushButton::clicked, this, &Form3::SaveClicked);
    connect(m_change, &QPushButton::clicked, this, &Form3::ChangeClicked);
    connect(m_delete, &QPushButton::clicked, this, &Form3::DeleteClicked);
    connect(m_close, &QPushButton::clicked, this, &Form3::CloseClicked);
    connect(m_import, &QPushButton::clicked, this, &Form3::ImportClicked);
    // Both signals lead to LineSelected. currentRowChanged covers keyboard moves, and itemClicked
    // makes clicking the line that is already current read its record again.
    connect(m_list, &QListWidget::currentRowChanged, this, &Form3::LineSelected);
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { LineSelected(m_list->row(item)); });

    Load();
}

void Form3::BuildControls() {
    m_idLabel = new QLabel(QStringLiteral("ID :"), this);
    m_nameLabel = new QLabel(QStringLiteral("Zákazník :"), this);
    // The labels are watched for the double click that reveals the import button (see
    // eventFilter).
    m_idLabel->installEventFilter(this);
    m_nameLabel->installEventFilter(this);
    m_id = new QLineEdit(this);
    // The number is never typed; it always comes from the catalogue's IdText.
    m_id->setReadOnly(true);
    m_name = new QLineEdit(this);
    m_name->setMaxLength(CustomerCatalogue::kMaxNameLength);
    m_list = new QListWidget(this);

    auto* form = new QGridLayout;
    form->addWidget(m_idLabel, 0, 0, Qt::AlignRight);
    form->addWidget(m_id, 0, 1);
    form->addWidget(m_nameLabel, 1, 0, Qt::AlignRight);
    form->addWidget(m_name, 1, 1);
    form->setColumnStretch(1, 1);

    m_new = CommandButton(QStringLiteral("Nový"), this);
    m_save = CommandButton(QStringLiteral("Uložit"), this);
    m_change = CommandButton(QStringLiteral("Změnit"), this);
    m_delete = CommandButton(QStringLiteral("Zrušit"), this);
    m_close = CommandButton(QStringLiteral("Zavřít"), this);
    // Created hidden. It does not keep its space while hidden and is left out of the
    // CommandButtonsHidden list in every handler.
    m_import = new MyButton(QStringLiteral("Načíst adresy"), this);
    m_import->hide();
    auto* buttons = new QHBoxLayout;
    for (MyButton* button : {m_new, m_save, m_change, m_delete, m_close, m_import})
        buttons->addWidget(button);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
}

// Shows the name box too, so a reload replaces whatever was typed.
void Form3::Load() {
    m_catalogue.Load();
    ShowState(true);
}

// Swallows a double click on either label and shows the import button; every other event goes on
// as usual.
bool Form3::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick && (watched == m_idLabel || watched == m_nameLabel)) {
        m_import->show();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// With showName false the name box keeps its text, which SaveClicked uses after a failed save.
// m_filling brackets the refill so that the currentRowChanged signals fired by clear and
// setCurrentRow do not reach SelectLine.
void Form3::ShowState(bool showName) {
    m_filling = true;
    m_list->clear();
    m_list->addItems(m_catalogue.LineTexts());
    m_list->setCurrentRow(m_catalogue.SelectedLine());
    m_filling = false;

    if (showName)
        m_name->setText(m_catalogue.NameText());
    m_id->setText(m_catalogue.IdText());
    const bool browsing = m_catalogue.Mode() == CatalogueMode::Browse;
    m_name->setReadOnly(browsing);
    // A pending entry must end with "Uložit" (or "Zpět"): picking another line would drop it.
    m_list->setEnabled(browsing);
    // No import while a new customer or a change is pending.
    m_import->setEnabled(browsing);

    const CatalogueButtons buttons = m_catalogue.Buttons();
    m_new->setText(m_catalogue.NewCaption());
    m_new->setEnabled(buttons.newEnabled);
    m_save->setEnabled(buttons.saveEnabled);
    m_change->setEnabled(buttons.changeEnabled);
    m_delete->setEnabled(buttons.deleteEnabled);
    m_close->setEnabled(buttons.closeEnabled);
}

// The general database failure text, with the store's own error appended after a blank line when
// there is one.
void Form3::Fail(const StoreStatus& status) {
    QString text = kCatalogueDatabaseFailure;
    if (!status.error.isEmpty())
        text += QStringLiteral("\n\n") + status.error;
    Prompt::Current().Message(text, kTitle, PromptIcon::Error);
}

// One button both starts and discards a new customer: in New mode it cancels, otherwise it begins
// one. NewCaption supplies the matching caption.
void Form3::NewClicked() {
    CommandButtonsHidden hidden{m_new, m_save, m_change, m_delete, m_close};
    const StoreStatus status =
        m_catalogue.Mode() == CatalogueMode::New ? m_catalogue.Cancel() : m_catalogue.BeginNew();
    if (!status)
        Fail(status);
    ShowState(true);
}

void Form3::SaveClicked() {
    CommandButtonsHidden hidden{m_new, m_save, m_change, m_delete, m_close};
    const StoreStatus status = m_catalogue.Save(m_name->text());
    if (!status)
        Fail(status);
    // After a failed save the typed name stays in the box.
    ShowState(m_catalogue.Mode() == CatalogueMode::Browse);
}

void Form3::ChangeClicked() {
    CommandButtonsHidden hidden{m_new, m_save, m_change, m_delete, m_close};
    const StoreStatus status = m_catalogue.BeginChange();
    if (!status)
        Fail(status);
    ShowState(true);
}

void Form3::DeleteClicked() {
    CommandButtonsHidden hidden{m_new, m_save, m_change, m_delete, m_close};
    // Declining the question returns before deleting and without redrawing.
    if (!Prompt::Current().Question(QStringLiteral("Opravdu chcete odstranit tento záznam z databáze ?"),
                                    kTitle))
        return;
    const StoreStatus status = m_catalogue.Delete();
    if (!status)
        Fail(status);
    ShowState(true);
}

void Form3::CloseClicked() {
    // The signal lets a containing window minimise this one; a top-level window also minimises
    // itself.
    Q_EMIT minimizeRequested();
    if (isWindow())
        showMinimized();
}

void Form3::ImportClicked() {
    using Outcome = CustomerCatalogue::ImportResult::Outcome;
    CommandButtonsHidden hidden{m_new, m_save, m_change, m_delete, m_close};
    const CustomerCatalogue::ImportResult result = m_catalogue.Import(m_auxiliaryFolder);
    // Only Done hides the import button and reloads, which redraws through Load. A missing or
    // unusable file gives a warning with the catalogue's text, and a database failure goes through
    // Fail; both of these redraw below.
    switch (result.outcome) {
    case Outcome::Done:
        m_import->hide();
        Prompt::Current().Message(QStringLiteral("Hotovo !"), kTitle, PromptIcon::Information);
        Load();
        return;
    case Outcome::FileMissing:
    case Outcome::FileUnusable:
        Prompt::Current().Message(result.error, kTitle, PromptIcon::Warning);
        break;
    case Outcome::DatabaseFailed:
        Fail(StoreStatus::Failure(result.error));
        break;
    }
    ShowState(true);
}

void Form3::LineSelected(int row) {
    // Ignored while ShowState refills the list and for row -1 (empty list or cleared selection).
    if (m_filling || row < 0)
        return;
    const StoreStatus status = m_catalogue.SelectLine(row);
    if (!status)
        Fail(status);
    // Even after a failed selection, the boxes show whatever record the catalogue now holds as
    // current.
    m_name->setText(m_catalogue.NameText());
    m_id->setText(m_catalogue.IdText());
}
