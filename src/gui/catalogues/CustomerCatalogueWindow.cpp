/*
 * Runs the customer catalogue window. The constructor builds a two-field form over a list and the
 * command row, connects the shared commands and a hidden import button, then loads. Each command
 * hides the buttons while it runs, asks the CustomerCatalogue to act, reports any failure and
 * redraws through ShowState, which copies the catalogue's lines, texts, mode and button states
 * into the widgets. The catalogue's changed handler re-emits tableChanged, and a double click on
 * either label reveals the import button.
 */
#include "gui/catalogues/CustomerCatalogueWindow.h"

#include "certificate/Prompt.h"
#include "gui/widgets/CommandButton.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

CustomerCatalogueWindow::CustomerCatalogueWindow(const QString& databasePath, const QString& auxiliaryFolder,
                                                 QWidget* parent)
    : CatalogueWindow(parent), m_catalogue(databasePath), m_auxiliaryFolder(auxiliaryFolder) {
    setWindowTitle(QStringLiteral("Zákazníci"));
    BuildControls();
    // Set before the first command can run, so each write the catalogue reports reaches the
    // window's listeners as tableChanged.
    m_catalogue.SetChangedHandler([this] { Q_EMIT tableChanged(); });

    ConnectCommands();
    connect(m_import, &QPushButton::clicked, this, &CustomerCatalogueWindow::ImportClicked);

    Load();
}

void CustomerCatalogueWindow::BuildControls() {
    m_idLabel = new QLabel(QStringLiteral("ID :"), this);
    m_nameLabel = new QLabel(QStringLiteral("Zákazník :"), this);
    // With the window as filter, a double click on either label reaches eventFilter and reveals
    // the import button.
    m_idLabel->installEventFilter(this);
    m_nameLabel->installEventFilter(this);
    m_id = new QLineEdit(this);
    // The ID comes from the catalogue and is only shown; ShowState and LineSelected fill it.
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

    QHBoxLayout* buttons = CreateCommandButtons();
    m_import = new CommandButton(QStringLiteral("Načíst adresy"), this);
    // Stays hidden until a label is double clicked, and hides again after a successful import.
    m_import->hide();
    buttons->addWidget(m_import);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
}

void CustomerCatalogueWindow::Load() {
    m_catalogue.Load();
    ShowState(true);
}

bool CustomerCatalogueWindow::eventFilter(QObject* watched, QEvent* event) {
    // Returning true consumes the double click; every other event goes on to the default handling.
    if (event->type() == QEvent::MouseButtonDblClick && (watched == m_idLabel || watched == m_nameLabel)) {
        m_import->show();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CustomerCatalogueWindow::ShowState(bool showName) {
    ShowLines(m_catalogue.LineTexts(), m_catalogue.SelectedLine());

    if (showName)
        m_name->setText(m_catalogue.NameText());
    m_id->setText(m_catalogue.IdText());
    const bool browsing = m_catalogue.Mode() == CatalogueMode::Browse;
    // The name is editable only in New or Change mode; the ID box stays read-only from
    // BuildControls.
    m_name->setReadOnly(browsing);
    // A pending entry must end with "Uložit" (or "Zpět"): picking another line would drop it.
    m_list->setEnabled(browsing);
    m_import->setEnabled(browsing);
    ShowButtons(m_catalogue.Buttons(), m_catalogue.NewCaption());
}

void CustomerCatalogueWindow::NewClicked() {
    const auto hidden = HideCommands();
    // In New mode the same button cancels the pending entry; in any other mode it starts a new
    // one.
    ReportFailure(m_catalogue.Mode() == CatalogueMode::New ? m_catalogue.Cancel() : m_catalogue.BeginNew());
    ShowState(true);
}

void CustomerCatalogueWindow::SaveClicked() {
    const auto hidden = HideCommands();
    ReportFailure(m_catalogue.Save(m_name->text()));
    // After a failed save the typed name stays in the box.
    ShowState(m_catalogue.Mode() == CatalogueMode::Browse);
}

void CustomerCatalogueWindow::ImportClicked() {
    const auto hidden = HideCommands();
    // The import file is read before anything is written: a read failure shows its own warning and
    // Import is never called.
    const Result<QStringList> names = CustomerCatalogue::ReadImportFile(m_auxiliaryFolder);
    if (!names) {
        Prompt::Current().Message(names.error, MessageTitle(), PromptIcon::Warning);
        ShowState(true);
        return;
    }
    const Result<int> imported = m_catalogue.Import(names.value);
    if (!imported) {
        ReportFailure(Status::Failure(imported.error));
        ShowState(true);
        return;
    }
    // Hidden again only after a successful import, so a failed one can be retried without another
    // double click.
    m_import->hide();
    Prompt::Current().Message(QStringLiteral("Hotovo !"), MessageTitle(), PromptIcon::Information);
    // Load reads the customers again, so the imported names appear in the list.
    Load();
}

void CustomerCatalogueWindow::LineSelected(int row) {
    // Selection changes made by ShowLines (m_filling) and the -1 row of an emptied list are
    // ignored.
    if (m_filling || row < 0)
        return;
    ReportFailure(m_catalogue.SelectLine(row));
    // Name and ID are refreshed even when the selection failed, so the boxes show whatever entry
    // the catalogue now holds.
    m_name->setText(m_catalogue.NameText());
    m_id->setText(m_catalogue.IdText());
}
