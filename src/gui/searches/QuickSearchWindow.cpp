/*
 * Builds the quick search window over its own read-only connection to the certificates database,
 * with a criterion list, a value field and three buttons. Search hands the chosen criterion's
 * index and the typed text to QuickSearch::Find on the store. A failure shows an error prompt, an
 * empty result only sets the status line, and any other result goes to the results hook. The "all"
 * button only sets the status and calls the all hook, and either hook may be left unset.
 */
#include "gui/searches/QuickSearchWindow.h"

#include "certificate/Prompt.h"
#include "gui/widgets/CommandButton.h"
#include "gui/widgets/MainFrame.h"
#include "reports/QuickSearch.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// m_db is declared before m_store, so it already exists when the store is built on it; the
// database itself is opened only afterwards, in the body.
QuickSearchWindow::QuickSearchWindow(const QString& certificatesDatabase, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_store(m_db) {
    setObjectName(QStringLiteral("QuickSearchWindow"));
    setWindowTitle(QStringLiteral("Hledej"));
    m_db.Open(certificatesDatabase, DatabaseAccess::ReadOnly);

    m_criterion = new QComboBox(this);
    m_criterion->setObjectName(QStringLiteral("criterion"));
    // Search passes the combo index straight to QuickSearch::Find, so the entries must stay in the
    // order of QuickSearch::Criteria, with no items added or sorted.
    for (const QuickSearchCriterion& c : QuickSearch::Criteria())
        m_criterion->addItem(c.caption);
    m_criterion->setCurrentIndex(0);
    m_value = new QLineEdit(this);
    m_value->setObjectName(QStringLiteral("value"));

    m_search = new CommandButton(QStringLiteral("Hledat"), this);
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setDefault(true);
    m_allButton = new CommandButton(QStringLiteral("Vše"), this);
    m_allButton->setObjectName(QStringLiteral("all"));
    m_close = new CommandButton(QStringLiteral("&Zavřt"), this);
    m_close->setObjectName(QStringLiteral("close"));

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Hledej podle >"), this), 0, 0);
    fields->addWidget(m_criterion, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Hodnota :"), this), 1, 0);
    fields->addWidget(m_value, 1, 1);
    fields->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    for (CommandButton* b : {m_search, m_allButton, m_close}) {
        b->setMinimumSize(80, 28);
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    setMinimumWidth(360);

    connect(m_search, &QPushButton::clicked, this, &QuickSearchWindow::Search);
    // Enter in the value field starts the same search as the button.
    connect(m_value, &QLineEdit::returnPressed, this, &QuickSearchWindow::Search);
    connect(m_allButton, &QPushButton::clicked, this, &QuickSearchWindow::ShowAll);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
}

void QuickSearchWindow::Search() {
    // The result carries Ok(), an error text for the prompt, and the found entries in value.
    auto found = QuickSearch::Find(m_store, m_criterion->currentIndex(), m_value->text());
    if (!found.Ok()) {
        Prompt::Current().Message(found.error, QStringLiteral("Hledej"), PromptIcon::Error);
        return;
    }
    // Nothing found: the editor keeps the certificates it shows.
    if (found.value.empty()) {
        SetStatusMessage(QStringLiteral("Nic nenalezeno"));
        return;
    }
    SetStatusMessage(QStringLiteral("Hotovo..."));
    // Without a hook the found entries are dropped; the status line still says the search is done.
    if (m_results)
        m_results(std::move(found.value));
}

void QuickSearchWindow::ShowAll() {
    SetStatusMessage(QStringLiteral("Hotovo..."));
    if (m_all)
        m_all();
}
