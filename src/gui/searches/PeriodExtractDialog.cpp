/*
 * Shows a modal dialog of fixed size with two date fields, Start and Storno, and a progress bar.
 * The default period runs from 730 days before Today() up to Today(). Today() uses the injected
 * clock when one is given. Clicking the underlined "Do :" label sets the last 365 days instead.
 * Start runs PeriodExtract::Build on this thread, with callbacks for messages and progress.
 * Success closes the dialog with accept, an empty period leaves it open, and a failure shows the
 * error and resets the bar.
 */
#include "gui/searches/PeriodExtractDialog.h"

#include "certificate/Prompt.h"
#include "gui/widgets/CommandButton.h"
#include "reports/PeriodExtract.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScreen>

namespace {

const QString kTitle = QStringLiteral("Období");

// Each date edit gets a popup calendar and shows dates as day.month.year.
QDateEdit* NewDateEdit(const QString& name, QWidget* parent) {
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return edit;
}

} // namespace

PeriodExtractDialog::PeriodExtractDialog(const QString& certificatesDatabase, const QString& programFolder,
                                         QWidget* parent, TodayFunction today)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      m_certificatesDatabase(certificatesDatabase), m_programFolder(programFolder),
      m_today(std::move(today)) {
    setObjectName(QStringLiteral("PeriodExtractDialog"));
    setWindowTitle(kTitle);
    setModal(true);

    m_from = NewDateEdit(QStringLiteral("from"), this);
    m_to = NewDateEdit(QStringLiteral("to"), this);
    auto* fromLabel = new QLabel(QStringLiteral("Od :"), this);
    // "Do :" is also a button: it sets the last 365 days.
    m_toLabel = new QLabel(QStringLiteral("<u>Do :</u>"), this);
    m_toLabel->setObjectName(QStringLiteral("toLabel"));
    m_toLabel->setCursor(Qt::PointingHandCursor);
    m_toLabel->installEventFilter(this);
    m_start = new CommandButton(QStringLiteral("Start"), this);
    m_start->setObjectName(QStringLiteral("start"));
    m_cancel = new CommandButton(QStringLiteral("Storno"), this);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    for (CommandButton* b : {m_start, m_cancel})
        b->setMinimumSize(90, 28);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setTextVisible(false);
    // A range of 0..1 at value 0 shows an empty bar until the first progress call sets the real
    // total.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);

    auto* layout = new QGridLayout(this);
    layout->addWidget(fromLabel, 0, 0);
    layout->addWidget(m_from, 0, 1);
    layout->addWidget(m_start, 0, 2);
    layout->addWidget(m_toLabel, 1, 0);
    layout->addWidget(m_to, 1, 1);
    layout->addWidget(m_cancel, 1, 2);
    layout->addWidget(m_progress, 2, 0, 1, 3);
    // The dialog always takes the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_from->setDate(Today().addDays(-730));
    m_to->setDate(Today());

    connect(m_start, &QPushButton::clicked, this, &PeriodExtractDialog::Start);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    adjustSize();
    // Centres the dialog on the primary screen's available area. This step is skipped when there
    // is no primary screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Only a left press on the label is consumed and sets the last year. Other buttons and events pass
// on.
bool PeriodExtractDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_toLabel && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        SetLastYear();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void PeriodExtractDialog::SetLastYear() {
    m_to->setDate(Today());
    m_from->setDate(Today().addDays(-365));
}

void PeriodExtractDialog::Start() {
    const StoreNotify notify = [](const QString& text, bool isError) {
        Prompt::Current().Message(text, kTitle, isError ? PromptIcon::Error : PromptIcon::Information);
    };
    // The range is reset only when the total changes. Events are processed every 200 items and at
    // the last one, so done = 400 repaints but 401 does not. User input is excluded, so clicks
    // cannot start a second run while Build is still going.
    const auto progress = [this](int done, int total) {
        if (m_progress->maximum() != total)
            m_progress->setRange(0, total);
        m_progress->setValue(done);
        // Let the bar move now and then without slowing the copy.
        if (done == total || done % 200 == 0)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // Start stays disabled and the wait cursor stays on while Build runs. Both are restored before
    // its result is handled, including on failure.
    m_start->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Result<PeriodExtractSummary> result = PeriodExtract::Build(
        m_certificatesDatabase, m_programFolder, m_from->date(), m_to->date(), notify, progress);
    QApplication::restoreOverrideCursor();
    m_start->setEnabled(true);
    if (!result) {
        m_progress->setValue(0);
        Prompt::Current().Message(result.error, kTitle, PromptIcon::Error);
        return;
    }
    // On success with a non-empty period, the confirmation is shown before the dialog closes.
    if (result.value.emptyPeriod)
        return; // nothing to copy: the dialog stays as it is
    Prompt::Current().Message(QStringLiteral("Databáze je vytvořena ."), kTitle, PromptIcon::Information);
    accept();
}
