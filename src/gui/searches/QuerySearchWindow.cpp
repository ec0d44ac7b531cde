/*
 * A search window over the certificates database, which it opens read-only. The user builds a
 * condition from the field, operator and value boxes. "And" adds it to m_conditions, whose query
 * text is shown read-only in m_sql. "Hledat" runs the collected conditions plus the current one
 * through m_store.Search, ordered by ID, and lists each found P_Number in three columns. Buttons
 * are fetched by object name through Button, so the names given at creation must match those used
 * in the connect calls. Showing a number is handed to the m_show callback and does nothing while
 * it is unset.
 */
#include "gui/searches/QuerySearchWindow.h"

#include "certificate/Prompt.h"
#include "gui/widgets/CommandButton.h"
#include "gui/widgets/MainFrame.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QStringListModel>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kTitle = QStringLiteral("Hledání ...");

CommandButton* NewButton(const QString& name, const QString& caption, QWidget* parent) {
    auto* button = new CommandButton(caption, parent);
    button->setObjectName(name);
    button->setMinimumSize(90, 26);
    return button;
}

} // namespace

QuerySearchWindow::QuerySearchWindow(const QString& certificatesDatabase, const QString& fieldListFile,
                                     QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_store(m_db) {
    setObjectName(QStringLiteral("QuerySearchWindow"));
    setWindowTitle(kTitle);
    m_db.Open(certificatesDatabase, DatabaseAccess::ReadOnly);

    m_field = new QComboBox(this);
    m_field->setObjectName(QStringLiteral("field"));
    m_operator = new QComboBox(this);
    m_operator->setObjectName(QStringLiteral("operator"));
    m_value = new QComboBox(this);
    m_value->setObjectName(QStringLiteral("value"));
    // The value can be typed freely, and NoInsert keeps typed texts from being added to the list
    // of choices.
    m_value->setEditable(true);
    m_value->setInsertPolicy(QComboBox::NoInsert);
    m_sql = new QPlainTextEdit(this);
    m_sql->setObjectName(QStringLiteral("sql"));
    // Shows the query; what runs is built from the conditions, never from this text.
    m_sql->setReadOnly(true);
    m_sql->setMaximumHeight(90);
    m_numbers = new QStringListModel(this);
    m_results = new QListView(this);
    m_results->setObjectName(QStringLiteral("results"));
    m_results->setModel(m_numbers);
    m_results->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Three columns side by side, filled from top to bottom.
    m_results->setFlow(QListView::TopToBottom);
    m_results->setWrapping(true);
    m_results->setResizeMode(QListView::Adjust);
    m_results->setUniformItemSizes(true);
    m_results->setLayoutMode(QListView::Batched);
    m_results->setMinimumHeight(200);
    // The filter watches the viewport, not the view, because the viewport's width is what the
    // columns share.
    m_results->viewport()->installEventFilter(this);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Pole :"), this), 0, 0);
    fields->addWidget(m_field, 1, 0);
    fields->addWidget(new QLabel(QStringLiteral("Operator:"), this), 0, 1);
    fields->addWidget(m_operator, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("Hodnota :"), this), 0, 2);
    fields->addWidget(m_value, 1, 2);
    fields->setColumnStretch(0, 2);
    fields->setColumnStretch(2, 3);

    auto* conditionButtons = new QHBoxLayout;
    conditionButtons->addWidget(NewButton(QStringLiteral("and"), QStringLiteral("And"), this));
    conditionButtons->addWidget(NewButton(QStringLiteral("new"), QStringLiteral("New"), this));
    conditionButtons->addWidget(NewButton(QStringLiteral("values"), QStringLiteral("Možné hodnoty"), this));
    conditionButtons->addStretch();
    auto* commands = new QHBoxLayout;
    commands->addWidget(NewButton(QStringLiteral("search"), QStringLiteral("Hledat"), this));
    commands->addWidget(NewButton(QStringLiteral("show"), QStringLiteral("Zobraz"), this));
    commands->addWidget(NewButton(QStringLiteral("all"), QStringLiteral("Vše"), this));
    commands->addStretch();
    commands->addWidget(NewButton(QStringLiteral("close"), QStringLiteral("&Zavřt"), this));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(conditionButtons);
    layout->addWidget(m_sql);
    layout->addWidget(m_results, 1);
    layout->addLayout(commands);
    resize(640, 520);

    // Button returns null for a name with no matching child, and the connect then fails.
    connect(Button(QStringLiteral("and")), &QPushButton::clicked, this, &QuerySearchWindow::AddCondition);
    connect(Button(QStringLiteral("new")), &QPushButton::clicked, this, &QuerySearchWindow::NewConditions);
    connect(Button(QStringLiteral("search")), &QPushButton::clicked, this, &QuerySearchWindow::Search);
    connect(Button(QStringLiteral("values")), &QPushButton::clicked, this,
            &QuerySearchWindow::FillPossibleValues);
    connect(Button(QStringLiteral("show")), &QPushButton::clicked, this, &QuerySearchWindow::ShowSelected);
    connect(Button(QStringLiteral("all")), &QPushButton::clicked, this, &QuerySearchWindow::ShowAll);
    connect(Button(QStringLiteral("close")), &QPushButton::clicked, this, &QWidget::close);
    // A double-click does the same as "Zobraz".
    connect(m_results, &QListView::doubleClicked, this, [this] { ShowSelected(); });

    // Runs last, after every widget it fills exists.
    Open(fieldListFile);
}

CommandButton* QuerySearchWindow::Button(const QString& name) const {
    return findChild<CommandButton*>(name);
}

// The full number list comes first. If reading it fails, the method returns before the operator
// and field boxes are filled, leaving them empty. The column names are written to fieldListFile
// after both boxes are filled, so a write failure is reported but the boxes stay usable.
void QuerySearchWindow::Open(const QString& fieldListFile) {
    auto fail = [this](const QString& error) { Prompt::Current().Message(error, kTitle, PromptIcon::Error); };
    const auto all = m_store.ListEntries();
    if (!all.Ok())
        return fail(all.error);
    ListNumbers(all.value);
    m_operator->addItems(QueryConditionBuilder::Operators());
    m_operator->setCurrentIndex(0);
    const QStringList columns = CertificateStore::ColumnNames();
    m_field->addItems(columns);
    m_field->setCurrentIndex(0);
    const Status written = WriteFieldList(fieldListFile, columns);
    if (!written.Ok())
        return fail(written.error);
    m_value->setCurrentText(QString());
}

QStringList QuerySearchWindow::Results() const {
    return m_numbers->stringList();
}

// Empty when the list has no current item. ShowSelected then does nothing.
QString QuerySearchWindow::SelectedResult() const {
    const QModelIndex current = m_results->currentIndex();
    return current.isValid() ? current.data().toString() : QString();
}

QueryCondition QuerySearchWindow::CurrentCondition() const {
    return {m_field->currentText(), m_operator->currentText(), m_value->currentText()};
}

// Selects the first number, so "Zobraz" has a target right after a listing.
void QuerySearchWindow::ListNumbers(const std::vector<CertificateListEntry>& entries) {
    QStringList numbers;
    numbers.reserve(qsizetype(entries.size()));
    for (const CertificateListEntry& e : entries)
        numbers << e.P_Number;
    m_numbers->setStringList(numbers);
    if (!numbers.isEmpty())
        m_results->setCurrentIndex(m_numbers->index(0));
}

// A condition that is refused only raises a warning. The shown query and the collected conditions
// stay as they were.
void QuerySearchWindow::AddCondition() {
    const Result<QString> text = m_conditions.And(CurrentCondition());
    if (!text.Ok()) {
        Prompt::Current().Message(text.error, kTitle, PromptIcon::Warning);
        return;
    }
    m_sql->setPlainText(text.value);
}

void QuerySearchWindow::NewConditions() {
    m_conditions.Clear();
    m_sql->clear();
}

// The second argument is true when no query text is shown, that is at the start or after New. The
// returned text is shown even on error, and the list is emptied first, so a refused search leaves
// it empty.
void QuerySearchWindow::Search() {
    const QuerySearchRun run = m_conditions.Search(CurrentCondition(), m_sql->toPlainText().isEmpty());
    m_sql->setPlainText(run.text);
    m_numbers->setStringList({});
    if (!run.error.isEmpty()) {
        Prompt::Current().Message(run.error, kTitle, PromptIcon::Warning);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto found = m_store.Search(run.conditions, QStringLiteral("ID"));
    QApplication::restoreOverrideCursor();
    // A query the database rejects leaves the list empty and its text shown.
    if (found.Ok())
        ListNumbers(found.value);
    else
        SetStatusMessage(found.error);
}

// The value box is cleared before reading, so a failed read leaves it empty and puts the error in
// the status bar. A successful read clears the status text.
void QuerySearchWindow::FillPossibleValues() {
    m_value->clear();
    SetStatusMessage(QStringLiteral("Možné hodnoty ..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto values = m_store.DistinctValues(m_field->currentText());
    if (values.Ok()) {
        QStringList texts;
        texts.reserve(values.value.size());
        for (const QVariant& v : values.value)
            texts << QueryConditionBuilder::ValueText(v);
        m_value->addItems(texts);
        if (!texts.isEmpty())
            m_value->setCurrentIndex(0);
    }
    QApplication::restoreOverrideCursor();
    SetStatusMessage(values.Ok() ? QString() : values.error);
}

void QuerySearchWindow::ShowSelected() {
    const QString number = SelectedResult();
    if (!number.isEmpty() && m_show)
        m_show(number);
}

// Runs with no conditions, ordered by ID. A read error goes to the status bar and leaves the list
// unchanged.
void QuerySearchWindow::ShowAll() {
    const auto found = m_store.Search({}, QStringLiteral("ID"));
    if (!found.Ok()) {
        SetStatusMessage(found.error);
        return;
    }
    // An empty table leaves the list as it was.
    if (!found.value.empty())
        ListNumbers(found.value);
}

bool QuerySearchWindow::eventFilter(QObject* watched, QEvent* event) {
    // The three result columns share the list's visible width, whatever it becomes.
    if (watched == m_results->viewport() && event->type() == QEvent::Resize) {
        // For a 304-pixel viewport, each cell is (304 - 4) / 3 = 100 pixels wide. A very narrow
        // viewport still gets 40-pixel cells. Cell height is the font height plus 4.
        const int width = std::max(40, (m_results->viewport()->width() - 4) / 3);
        m_results->setGridSize(QSize(width, m_results->fontMetrics().height() + 4));
    }
    return QWidget::eventFilter(watched, event);
}
