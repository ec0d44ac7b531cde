/*
 * Provides the machinery shared by the listing windows: the date range and nuclide controls, the
 * three command buttons, a read-only table and the certificates database. Listing reads
 * CurrentChoice, clears the model, checks the database and calls the subclass's Fill, all under a
 * wait cursor. Export writes the subclass's sheet of the shown data to a workbook named from the
 * folder, the title and the current time, then tries to open the file, and after that its folder.
 * The subclass supplies Fill, SheetOfShown, ExportTitle, HasData and CloseCommand, and
 * m_shownChoice keeps the choice of the last listing so that export matches what is shown.
 */
#include "gui/reports/ListingWindowBase.h"

#include "certificate/Prompt.h"
#include "gui/widgets/ChildWindowFrame.h"
#include "gui/widgets/CommandButton.h"
#include "gui/widgets/DesktopOpen.h"
#include "gui/widgets/MainFrame.h"
#include "store/ListFile.h"
#include "store/PathJoin.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTableView>

namespace {

// Wait cursor and status text for the length of a command.
class BusyScope {
public:
    explicit BusyScope(const QString& text) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        SetStatusMessage(text);
    }
    // Undoes both on any exit from the scope, early returns included, so each cursor override is
    // matched by a restore.
    ~BusyScope() {
        SetStatusMessage(QString());
        QApplication::restoreOverrideCursor();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

} // namespace

ListingWindowBase::ListingWindowBase(const Settings& settings, const QStringList& header,
                                     const QList<Qt::Alignment>& alignments, const QString& listCaption,
                                     QWidget* parent)
    : QWidget(parent), m_settings(settings) {
    m_fromLabel = new QLabel(QStringLiteral("Od :"), this);
    m_toLabel = new QLabel(QStringLiteral("Do :"), this);
    m_nuclideLabel = new QLabel(QStringLiteral("Nuklid :"), this);
    m_from = new QDateEdit(this);
    m_from->setObjectName(QStringLiteral("fromDate"));
    m_to = new QDateEdit(this);
    m_to->setObjectName(QStringLiteral("toDate"));
    for (QDateEdit* edit : {m_from, m_to}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    const QDate today = QDate::currentDate();
    // The range opens from day 1 of the current month to today.
    m_from->setDate(QDate(today.year(), today.month(), 1));
    m_to->setDate(today);

    m_nuclide = new QComboBox(this);
    m_nuclide->setObjectName(QStringLiteral("nuclideList"));
    // A missing list file leaves the list empty; the window still opens.
    m_nuclide->addItems(ReadListFile(JoinRelative(settings.filesFolder, QStringLiteral("\\NUKLID.TAB"))));
    // With an empty list there is no current item, so the nuclide choice text is empty.
    if (m_nuclide->count() > 0)
        m_nuclide->setCurrentIndex(0);

    m_list = new CommandButton(listCaption, this);
    m_list->setObjectName(QStringLiteral("listButton"));
    m_export = new CommandButton(QStringLiteral("&Do MS Excel"), this);
    m_export->setObjectName(QStringLiteral("exportButton"));
    m_close = new CommandButton(QStringLiteral("&Zavřít"), this);
    m_close->setObjectName(QStringLiteral("closeButton"));
    connect(m_list, &QPushButton::clicked, this, [this] { ListCommand(); });
    connect(m_export, &QPushButton::clicked, this, [this] { ExportCommand(); });
    connect(m_close, &QPushButton::clicked, this, [this] { CloseCommand(); });

    m_model = new ListingTableModel(header, alignments, this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_model);
    m_grid->verticalHeader()->hide();
    // Row height follows the font in use: its height plus 6 pixels.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(false);

    // A failure here is not reported; EnsureDatabase checks again through EnsureOpen before each
    // listing.
    m_db.Open(settings.certificatesDatabase, DatabaseAccess::ReadOnly);
}

ListingChoice ListingWindowBase::CurrentChoice() const {
    ListingChoice choice;
    choice.from = m_from->date();
    choice.to = m_to->date();
    choice.nuclideChoice = m_nuclide->currentText();
    return choice;
}

Status ListingWindowBase::EnsureDatabase() {
    if (m_db.EnsureOpen())
        return OkStatus();
    // Without an error text from the database, the message names the certificates file with native
    // separators; otherwise the database's own text is shown.
    return Status::Failure(m_db.ErrorText().isEmpty()
                               ? QStringLiteral("Databáze certifikátů %1 neexistuje.")
                                     .arg(QDir::toNativeSeparators(m_settings.certificatesDatabase))
                               : m_db.ErrorText());
}

void ListingWindowBase::ListCommand() {
    Status listed;
    {
        // The inner scope ends the wait cursor and status text before any failure prompt, so the
        // prompt never appears under the busy cursor.
        BusyScope busy(LoadingText());
        const ListingChoice choice = CurrentChoice();
        // The model is emptied and the choice recorded before the database check, so a failure
        // leaves an empty grid while m_shownChoice still holds the new choice.
        m_model->Clear();
        m_shownChoice = choice;
        listed = EnsureDatabase();
        if (listed)
            listed = Fill(choice);
    }
    if (!listed)
        ShowFailure(listed.error);
}

void ListingWindowBase::ExportCommand() {
    // HasData reflects the last listing, not the current state of the filter controls.
    if (!HasData()) {
        Prompt::Current().Message(EmptyExportMessage(), windowTitle(), PromptIcon::Warning);
        return;
    }
    QString path;
    Status written;
    {
        BusyScope busy(ExportingText());
        // An empty exportFolder setting falls back to the workbook's default folder.
        const QString folder =
            m_settings.exportFolder.isEmpty() ? ListingWorkbook::ExportFolder() : m_settings.exportFolder;
        path = ListingWorkbook::FileNameFor(folder, ExportTitle(), QDateTime::currentDateTime());
        written = ListingWorkbook::Write(SheetOfShown(), path);
    }
    if (!written.Ok()) {
        ShowFailure(written.error);
        return;
    }
    // Recorded only after a successful write.
    m_lastExport = path;
    const QString shown = QDir::toNativeSeparators(path);
    // Where the workbook went stays in the status bar, opened or not.
    SetStatusMessage(WrittenText(shown));
    // A set m_open replaces the desktop opener both for the file and for its folder.
    const OpenHook open = m_open ? m_open : OpenHook(OpenWithDesktop);
    if (open(path))
        return;
    const QString folder = QFileInfo(path).absolutePath();
    // When the file cannot be opened, the user is asked whether to open the folder that holds it
    // instead; declining ends the command quietly.
    if (!Prompt::Current().Question(NotOpenedMessage(shown, QDir::toNativeSeparators(folder)), windowTitle(),
                                    false, PromptIcon::Information))
        return;
    // Only a failed folder open ends in a warning.
    if (!open(folder))
        Prompt::Current().Message(FolderNotOpenedMessage(QDir::toNativeSeparators(folder)), windowTitle(),
                                  PromptIcon::Warning);
}

void ListingWindowBase::ShowFailure(const QString& text) {
    Prompt::Current().Message(text, windowTitle(), PromptIcon::Error);
}

QWidget* ListingWindowBase::Frame() {
    // The sub-window around the scroll area the window sits in, so that it closes and moves whole.
    if (QMdiSubWindow* sub = EnclosingSubWindow(this))
        return sub;
    // Outside a sub-window the widget itself is the frame, so move and close act on it directly.
    return this;
}
