/*
 * The program's main frame: an MDI area holding the child windows, plus the System menu, the
 * toolbar and a status bar with clock, lock and progress panels. Windows are identified by
 * WindowKind. LoadWindow creates each one at most once, through a registered factory or a
 * placeholder. It keeps the window in m_windows, and for child kinds also its frame in
 * m_subWindows. ShowWindow, CloseWindow and OpenModal act through those maps. An application-wide
 * event filter keeps the title, the lock panels and the child window sizes current, and
 * StoreProgress reports go to the status bar.
 */
#include "gui/main/MainWindow.h"

#include "certificate/Prompt.h"
#include "config/AppPaths.h"
#include "config/ConfirmExit.h"
#include "config/SettingsStore.h"
#include "gui/main/AboutDialog.h"
#include "gui/main/AppIcons.h"
#include "gui/main/CertificateColourDialog.h"
#include "gui/main/HelpWindow.h"
#include "gui/main/PathsDialog.h"
#include "gui/main/SplashWindow.h"
#include "gui/preview/PrintingState.h"
#include "gui/widgets/ChildWindowFrame.h"
#include "gui/widgets/FieldLook.h"
#include "gui/widgets/Tones.h"
#include "store/StoreProgress.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <algorithm>

namespace {
// These kinds live inside the MDI area as sub-windows. Every other kind is a top-level window or a
// dialog.
const QList<WindowKind> kChildWindows{WindowKind::CertificateEditor, WindowKind::SourceTypes,
                                      WindowKind::Customers, WindowKind::List, WindowKind::Report};
// The windows the exit command closes, in this order.
const QList<WindowKind> kClosedOnExit{WindowKind::CertificateEditor,
                                      WindowKind::SourceTypes,
                                      WindowKind::Customers,
                                      WindowKind::Report,
                                      WindowKind::Labels,
                                      WindowKind::Preview};
// The windows the toolbar minimises before it shows the one chosen.
const QList<WindowKind> kToolbarWindows{WindowKind::CertificateEditor, WindowKind::SourceTypes,
                                        WindowKind::Customers};

// X11 modifier bits of Caps Lock and (on common keyboard maps) Num Lock.
constexpr quint32 kX11LockMask = 0x02;
constexpr quint32 kX11NumLockMask = 0x10;

// A child window frame that tells the main window once it has really closed.
class ChildSubWindow : public QMdiSubWindow {
public:
    // The callback is where the main window drops its map entries. It runs only after an accepted
    // close, and the frame then deletes itself because of WA_DeleteOnClose.
    ChildSubWindow(std::function<void()> closed) : m_closed(std::move(closed)) {
        setAttribute(Qt::WA_DeleteOnClose);
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        // The base handling runs first, so isAccepted tells whether the close went through.
        QMdiSubWindow::closeEvent(event);
        if (event->isAccepted() && m_closed)
            m_closed();
    }

private:
    std::function<void()> m_closed;
};

// An empty window standing in for one the program has not registered.
QWidget* CreatePlaceholder(WindowKind key, QWidget* parent) {
    // Period gets a QDialog so that OpenModal can exec it. Child kinds get a parentless plain
    // widget, which LoadWindow later wraps in a sub-window. All other kinds get a top-level window
    // parented to the main window.
    QWidget* window = nullptr;
    if (key == WindowKind::Period) {
        window = new QDialog(parent);
    } else {
        window = new QWidget(MainWindow::IsChildWindow(key) ? nullptr : parent,
                             MainWindow::IsChildWindow(key) ? Qt::Widget : Qt::Window);
    }
    window->setObjectName(QStringLiteral("placeholder_") + WindowKindName(key));
    window->setWindowTitle(MainWindow::PlaceholderCaption(key));
    window->setMinimumSize(480, 320);
    return window;
}
} // namespace

// The menu must be built before SetAdminMenuVisible looks up its actions in m_actions. The status
// panels must exist before the StoreProgress hook can write to them.
MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Databáze certifikátů"));
    setWindowIcon(QIcon(AppIcons::Program(false)));
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    m_mdiArea->setBackground(QColor(128, 128, 128));
    setCentralWidget(m_mdiArea);
    BuildMenu();
    BuildToolBar();
    BuildStatusBar();
    SetAdminMenuVisible(false);
    // ExitCommand calls this replaceable quit action after the exit question is answered yes.
    m_quit = [] { QCoreApplication::exit(0); };
    // Lock keys are read from native modifier bits only on the X11 platform, whose bits the masks
    // above describe.
    m_readLockKeys = QGuiApplication::platformName() == QLatin1String("xcb");
    // The title follows the child window in front once the area has settled.
    m_titleTimer = new QTimer(this);
    m_titleTimer->setSingleShot(true);
    // A zero-interval single shot runs UpdateTitle once control returns to the event loop, after
    // the MDI area has finished its own title changes. Several start calls before then collapse
    // into one run.
    m_titleTimer->setInterval(0);
    connect(m_titleTimer, &QTimer::timeout, this, &MainWindow::UpdateTitle);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this] {
        UpdateTitle();
        m_titleTimer->start();
    });
    // This is an application-wide filter, so eventFilter sees viewport resizes, sub-window state
    // changes and key presses in every window of the program.
    qApp->installEventFilter(this);
    MainFrame::SetCurrent(this);
    StoreProgress::SetHook(
        [this](const QString& text, qint64 done, qint64 total) { ShowStoreProgress(text, done, total); });
}

// The global hooks are undone first, so no filter call, progress report or MainFrame lookup
// reaches a window being destroyed. After that only top-level windows are deleted here; widgets
// inside the MDI area are removed together with it.
MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
    StoreProgress::SetHook({});
    if (MainFrame::Current() == this)
        MainFrame::SetCurrent(nullptr);
    for (const QPointer<QWidget>& window : std::as_const(m_windows))
        if (window && window->isWindow())
            delete window.data();
    delete m_about.data();
    delete m_help.data();
}

// Every action is stored under its name in m_actions so later code can find it by name. An
// iconIndex below zero means the action gets no icon.
QAction* MainWindow::AddAction(QMenu* menu, const QString& name, const QString& text,
                               const QKeySequence& shortcut, int iconIndex) {
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    if (iconIndex >= 0)
        action->setIcon(AppIcons::Menu(iconIndex));
    m_actions.insert(name, action);
    return action;
}

void MainWindow::BuildMenu() {
    // Flat office look: white menus, light grey selection.
    menuBar()->setStyleSheet(QStringLiteral(
        "QMenu { background: white; font-family: Tahoma; font-size: 8.25pt; border: 1px solid #a0a0a0; }"
        "QMenu::item { padding: 3px 24px 3px 28px; background: transparent; color: black; }"
        "QMenu::item:selected { background: rgb(224, 224, 224); }"
        "QMenu::item:disabled { color: #a0a0a0; }"
        "QMenu::separator { height: 1px; background: #c0c0c0; margin: 3px 4px; }"
        "QMenuBar::item:selected { background: rgb(224, 224, 224); }"));

    // Each item's first string is its key in m_actions. The last number is its AppIcons::Menu
    // index, or -1 for no icon.
    m_systemMenu = menuBar()->addMenu(QStringLiteral("&Systém"));
    m_systemMenu->setObjectName(QStringLiteral("mnuSystem"));
    QMenu* menu = m_systemMenu;
    connect(AddAction(menu, QStringLiteral("printer"), QStringLiteral("&Nastavení tiskárny"), {}, 0),
            &QAction::triggered, this, &MainWindow::PrinterSetup);
    connect(AddAction(menu, QStringLiteral("colour"), QStringLiteral("Barva pozadí"), {}, 1),
            &QAction::triggered, this, &MainWindow::OpenColourDialog);
    connect(AddAction(menu, QStringLiteral("list"), QStringLiteral("Výběr dat dle kritérií"),
                      QKeySequence(Qt::CTRL | Qt::Key_V), 2),
            &QAction::triggered, this, [this] { ShowWindow(WindowKind::List, WindowSize::Normal); });
    connect(AddAction(menu, QStringLiteral("report"), QStringLiteral("Výpis dat pro hlášení"),
                      QKeySequence(Qt::CTRL | Qt::Key_S), 4),
            &QAction::triggered, this, [this] { ShowWindow(WindowKind::Report, WindowSize::Maximized); });
    connect(AddAction(menu, QStringLiteral("paths"), QStringLiteral("&Cesty k souborům"),
                      QKeySequence(Qt::CTRL | Qt::Key_P), -1),
            &QAction::triggered, this, &MainWindow::OpenPathsDialog);
    connect(AddAction(menu, QStringLiteral("query"), QStringLiteral("Hledání v databázi"),
                      QKeySequence(Qt::CTRL | Qt::Key_F), -1),
            &QAction::triggered, this, [this] { ShowWindow(WindowKind::Query, WindowSize::Normal); });
    menu->addSeparator();
    connect(AddAction(menu, QStringLiteral("period"), QStringLiteral("Výber časového období"), {}, -1),
            &QAction::triggered, this, [this] { OpenModal(WindowKind::Period); });
    menu->addSeparator();
    connect(AddAction(menu, QStringLiteral("exit"), QStringLiteral("&Ukončení programu"),
                      QKeySequence(Qt::CTRL | Qt::Key_X), 3),
            &QAction::triggered, this, &MainWindow::ExitCommand);
    // The query and period items are administrator items. SetAdminMenuVisible shows or hides these
    // keys and restores the shortcut recorded here; period has none.
    m_adminShortcuts.insert(QStringLiteral("query"), QKeySequence(Qt::CTRL | Qt::Key_F));
    m_adminShortcuts.insert(QStringLiteral("period"), QKeySequence());

    QAction* about = menuBar()->addAction(QStringLiteral("&O programu"));
    about->setObjectName(QStringLiteral("about"));
    m_actions.insert(QStringLiteral("about"), about);
    connect(about, &QAction::triggered, this, &MainWindow::ShowAboutBox);
}

void MainWindow::BuildToolBar() {
    m_toolBar = addToolBar(QStringLiteral("Nástroje"));
    m_toolBar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setIconSize(QSize(32, 32));
    const QList<QPair<QString, QString>> buttons{{QStringLiteral("cert"), QStringLiteral("Certifikáty")},
                                                 {QStringLiteral("typ"), QStringLiteral("Typ zářiče")},
                                                 {QStringLiteral("cus"), QStringLiteral("Zákazníci")},
                                                 {QStringLiteral("help"), QStringLiteral("Nápověda")}};
    // The init-capture key = key copies the string into each lambda, so every toolbar action keeps
    // its own key after the loop ends.
    for (const auto& [key, caption] : buttons) {
        QAction* action = m_toolBar->addAction(AppIcons::Toolbar(key), caption);
        action->setObjectName(QStringLiteral("tb_") + key);
        m_actions.insert(QStringLiteral("tb_") + key, action);
        connect(action, &QAction::triggered, this, [this, key = key] { ToolbarCommand(key); });
    }
    // F1 opens the manual from every window of the program.
    auto* help = new QAction(this);
    help->setObjectName(QStringLiteral("help"));
    help->setShortcut(QKeySequence::HelpContents);
    help->setShortcutContext(Qt::ApplicationShortcut);
    connect(help, &QAction::triggered, this, &MainWindow::ShowHelp);
    addAction(help);
    m_actions.insert(QStringLiteral("help"), help);
}

void MainWindow::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setSizeGripEnabled(true);
    const QStringList names{QStringLiteral("sbMessage"), QStringLiteral("sbTime"), QStringLiteral("sbDate"),
                            QStringLiteral("sbNum"), QStringLiteral("sbCaps")};
    // The panel indexes are fixed: 0 message, 1 time, 2 date, 3 NUM, 4 CAPS. Other methods address
    // m_panels by these numbers. Only the message panel stretches; time and date get at least 80
    // pixels, the lock panels 48.
    for (int i = 0; i < names.size(); ++i) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(names[i]);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setContentsMargins(4, 0, 4, 0);
        if (i == 0) {
            bar->addWidget(panel, 1);
        } else {
            panel->setAlignment(Qt::AlignCenter);
            panel->setMinimumWidth(i <= 2 ? 80 : 48);
            bar->addPermanentWidget(panel);
        }
        m_panels.append(panel);
    }
    // Beside the message while a file is being indexed.
    m_progress = new QProgressBar(bar);
    m_progress->setObjectName(QStringLiteral("sbProgress"));
    m_progress->setMaximumWidth(200);
    m_progress->setTextVisible(false);
    m_progress->hide();
    // Inserted at position 1, so the progress bar sits right after the message panel.
    bar->insertWidget(1, m_progress);
    m_panels[3]->setText(QStringLiteral("NUM"));
    m_panels[4]->setText(QStringLiteral("CAPS"));
    // The lock state is known only from key events (X11): until then both read as off.
    SetLockPanels(false, false);
    m_clock = new QTimer(this);
    connect(m_clock, &QTimer::timeout, this, &MainWindow::UpdateClock);
    // The clock ticks every second. UpdateClock is also called at once, so the panels are not
    // empty during the first second.
    m_clock->start(1000);
    UpdateClock();
}

void MainWindow::UpdateClock() {
    // A default-constructed QLocale is used, so time and date follow the user's regional format.
    const QLocale locale;
    m_panels[1]->setText(locale.toString(QTime::currentTime(), QLocale::ShortFormat));
    m_panels[2]->setText(locale.toString(QDate::currentDate(), QLocale::ShortFormat));
}

// A panel that is off keeps its text and is only greyed. The lockOn property holds the same state
// as a bool.
void MainWindow::SetLockPanels(bool numLock, bool capsLock) {
    const QString on = QStringLiteral("color: black;");
    const QString off = QStringLiteral("color: #a0a0a0;");
    m_panels[3]->setStyleSheet(numLock ? on : off);
    m_panels[4]->setStyleSheet(capsLock ? on : off);
    m_panels[3]->setProperty("lockOn", numLock);
    m_panels[4]->setProperty("lockOn", capsLock);
}

QString MainWindow::WantedTitle() const {
    const QString title = QStringLiteral("Databáze certifikátů");
    const QMdiSubWindow* front = m_mdiArea->activeSubWindow();
    // Falls back to the plain title unless the active sub-window is visible, maximised and has a
    // caption. For example, a maximised "Zákazníci" window gives "Databáze certifikátů -
    // [Zákazníci]".
    if (!front || !front->isVisible() || !front->isMaximized() || front->windowTitle().isEmpty())
        return title;
    return QStringLiteral("%1 - [%2]").arg(title, front->windowTitle());
}

void MainWindow::UpdateTitle() {
    // The area itself writes a maximised window's caption into the title and may leave it there
    // after that window went behind another or was hidden; the depth bounds that exchange.
    const QString wanted = WantedTitle();
    // Stops when the title is already right. Checking m_titleDepth > 2 lets the chain
    // setWindowTitle, changeEvent, UpdateTitle nest at most three sets deep.
    if (windowTitle() == wanted || m_titleDepth > 2)
        return;
    ++m_titleDepth;
    setWindowTitle(wanted);
    --m_titleDepth;
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // m_titleTimer is checked because the constructor changes the title before the timer exists.
    if (event->type() == QEvent::WindowTitleChange && m_titleTimer) {
        UpdateTitle();
        m_titleTimer->start();
    }
}

// Passes each visible child frame and its content's current size to FitSubWindowIntoArea, so the
// frames follow the area's new size.
void MainWindow::FitChildWindowsIntoArea() {
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList())
        if (sub->isVisible() && sub->widget())
            FitSubWindowIntoArea(sub, sub->widget()->size());
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // A resize of the MDI viewport means the room available for child windows has changed.
    if (watched == m_mdiArea->viewport() && event->type() == QEvent::Resize)
        FitChildWindowsIntoArea();
    // (This filter sees every object's events.)
    if (m_titleTimer &&
        (event->type() == QEvent::Hide || event->type() == QEvent::Show ||
         event->type() == QEvent::WindowStateChange || event->type() == QEvent::WindowTitleChange) &&
        qobject_cast<QMdiSubWindow*>(watched))
        m_titleTimer->start();
    // Any key press or release in any window refreshes both lock panels from the event's native
    // modifier bits.
    if (m_readLockKeys && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const quint32 mods = static_cast<QKeyEvent*>(event)->nativeModifiers();
        SetLockPanels(mods & kX11NumLockMask, mods & kX11LockMask);
    }
    // The base filter's result is returned, and this filter blocks nothing itself.
    return QMainWindow::eventFilter(watched, event);
}

// A later registration for the same kind replaces the earlier one. It applies only to windows
// created after that.
void MainWindow::SetWindowFactory(WindowKind key, WindowFactory factory) {
    m_factories.insert(key, factory);
}

void MainWindow::SetLockEditorHook(EditorHook hook) {
    m_lockEditor = std::move(hook);
}

bool MainWindow::IsChildWindow(WindowKind key) {
    return kChildWindows.contains(key);
}

QString MainWindow::PlaceholderCaption(WindowKind key) {
    switch (key) {
    case WindowKind::CertificateEditor:
        return QStringLiteral("Certifikát - Uzavřené zářiče");
    case WindowKind::SourceTypes:
        return QStringLiteral("Typ zářiče");
    case WindowKind::Customers:
        return QStringLiteral("Zákazníci");
    case WindowKind::List:
        return QStringLiteral("Výpis dat");
    case WindowKind::Report:
        return QStringLiteral("Výpis dat pro hlášení");
    case WindowKind::Query:
        return QStringLiteral("Hledání v databázi");
    case WindowKind::Period:
        return QStringLiteral("Výber časového období");
    case WindowKind::Labels:
        return QStringLiteral("Štítky");
    case WindowKind::Preview:
        return QStringLiteral("Náhled");
    }
    // Kinds without a caption above fall back to their WindowKindName.
    return WindowKindName(key);
}

void MainWindow::SetStatusMessage(const QString& text) {
    // The repaint plus the processing of non-input events shows the text at once, even during long
    // work that does not return to the event loop. User input is held back, so no command runs in
    // between.
    m_panels[0]->setText(text);
    m_panels[0]->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void MainWindow::ShowStoreProgress(const QString& text, qint64 done, qint64 total) {
    // An empty text with total 0 ends the progress: the bar hides and the message from before the
    // first report comes back. The message is saved only on the first report of a run, so later
    // reports do not overwrite it.
    if (text.isEmpty() && total == 0) {
        m_progress->hide();
        if (m_progressShown)
            SetStatusMessage(m_messageBeforeProgress);
        m_progressShown = false;
        return;
    }
    if (!m_progressShown)
        m_messageBeforeProgress = StatusMessage();
    m_progressShown = true;
    if (total > 0) {
        m_progress->setRange(0, 1000);
        // Progress is kept in thousandths. For example, done 250 of total 4000 gives 62, a bar
        // 6.2% full. The clamp keeps the value within 0..1000 when done is negative or above
        // total.
        m_progress->setValue(int(std::clamp<qint64>(done * 1000 / total, 0, 1000)));
    } else {
        m_progress->setRange(0, 0); // no measure: a busy bar
    }
    m_progress->show();
    SetStatusMessage(text);
}

QString MainWindow::StatusMessage() const {
    return m_panels[0]->text();
}

// m_systemMenuEnabled also decides whether catalogue windows come up enabled in LoadWindow, and
// whether closing the frame starts the exit in closeEvent.
void MainWindow::SetSystemMenuEnabled(bool enabled) {
    m_systemMenuEnabled = enabled;
    m_systemMenu->setEnabled(enabled);
    // The items themselves too, so that their shortcuts are off while a certificate is edited.
    for (QAction* action : m_systemMenu->actions())
        if (!action->isSeparator())
            action->setEnabled(enabled);
}

// Visible items get back the shortcut stored in m_adminShortcuts, and hidden ones get an empty
// shortcut. Every key there must exist in m_actions, since the lookup result is used without a
// check.
void MainWindow::SetAdminMenuVisible(bool visible) {
    m_adminVisible = visible;
    for (auto it = m_adminShortcuts.cbegin(); it != m_adminShortcuts.cend(); ++it) {
        QAction* action = m_actions.value(it.key());
        action->setVisible(visible);
        action->setShortcut(visible ? it.value() : QKeySequence());
    }
}

QWidget* MainWindow::LoadedWindow(WindowKind key) const {
    // The QPointer reads null once the window has been deleted, so a window that closed and
    // deleted itself reports as not loaded even if its map entry remains.
    const QPointer<QWidget> window = m_windows.value(key);
    return window.data();
}

QMdiSubWindow* MainWindow::SubWindow(WindowKind key) const {
    return m_subWindows.value(key).data();
}

// A missing factory, or one that returns null, gives a placeholder, so callers always get a
// window.
QWidget* MainWindow::CreateWindow(WindowKind key) {
    const WindowFactory factory = m_factories.value(key);
    QWidget* window = factory ? factory(*this) : nullptr;
    return window ? window : CreatePlaceholder(key, this);
}

QWidget* MainWindow::LoadWindow(WindowKind key) {
    // Each kind is loaded only once. A second call returns the existing window unchanged.
    if (QWidget* loaded = LoadedWindow(key))
        return loaded;
    QWidget* window = CreateWindow(key);
    ApplyFieldLook(window);
    if (IsChildWindow(key)) {
        // A size the factory set explicitly (WA_Resized) wins over the size hint.
        const QSize wanted = window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint();
        // The close callback removes both map entries, so the next LoadWindow creates the window
        // anew.
        auto* sub = new ChildSubWindow([this, key] {
            m_windows.remove(key);
            m_subWindows.remove(key);
        });
        // Scroll bars appear when the main window is smaller than the window needs.
        sub->setWidget(new ChildWindowScroller(window));
        sub->setWindowTitle(window->windowTitle());
        sub->setWindowIcon(window->windowIcon().isNull() ? AppIcons::Program(false) : window->windowIcon());
        m_mdiArea->addSubWindow(sub);
        // The frame's normal size (also after un-maximising) shows the window at the size it asked for.
        FitSubWindowIntoArea(sub, wanted);
        m_subWindows.insert(key, sub);
    } else {
        // Non-child windows delete themselves on close, and their QPointer in m_windows then turns
        // null.
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    // While a certificate is being created or changed the catalogues cannot be used, however
    // their window comes up (the editor switches them only when it changes its mode).
    if (key == WindowKind::SourceTypes || key == WindowKind::Customers)
        window->setEnabled(m_systemMenuEnabled);
    m_windows.insert(key, window);
    return window;
}

QWidget* MainWindow::ShowWindow(WindowKind key, WindowSize size) {
    QWidget* window = LoadWindow(key);
    // Child kinds are shown, maximised or minimised through their MDI frame; all other kinds
    // directly.
    QWidget* shown = IsChildWindow(key) ? static_cast<QWidget*>(SubWindow(key)) : window;
    switch (size) {
    case WindowSize::Normal:
        shown->showNormal();
        break;
    case WindowSize::Minimized:
        shown->showMinimized();
        break;
    case WindowSize::Maximized:
        shown->showMaximized();
        break;
    }
    // A minimised window is neither activated nor focused, so ToolbarCommand can minimise several
    // windows without any of them taking focus.
    if (size != WindowSize::Minimized) {
        if (QMdiSubWindow* sub = SubWindow(key))
            m_mdiArea->setActiveSubWindow(sub);
        else
            window->activateWindow();
        window->setFocus();
    }
    return window;
}

// Returns true when the kind was not loaded or did close, and false when the window refused; a
// refused window stays in both maps. A closed frame is deleted right away, and the removes are
// harmless if the close callback already ran.
bool MainWindow::CloseWindow(WindowKind key) {
    QWidget* window = LoadedWindow(key);
    if (!window)
        return true;
    QWidget* frame = IsChildWindow(key) ? static_cast<QWidget*>(SubWindow(key)) : window;
    if (!frame->close())
        return false;
    m_windows.remove(key);
    m_subWindows.remove(key);
    delete frame;
    return true;
}

// A QDialog runs modally and is closed and dropped after exec returns, so each call builds it
// anew. Any other widget becomes application-modal and stays loaded.
void MainWindow::OpenModal(WindowKind key) {
    QWidget* window = LoadWindow(key);
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        dialog->exec();
        CloseWindow(key);
    } else {
        window->setWindowModality(Qt::ApplicationModal);
        window->show();
    }
}

// Runs the hook only when the editor is loaded and a hook was set through SetLockEditorHook.
void MainWindow::LockEditor() {
    QWidget* editor = LoadedWindow(WindowKind::CertificateEditor);
    if (editor && m_lockEditor)
        m_lockEditor(editor);
}

// The frame is hidden while the editor is closed and recreated maximised, then shown again only if
// it was visible before. If the editor refuses to close, ShowWindow shows the existing one
// instead.
void MainWindow::ReloadEditor() {
    const bool wasVisible = isVisible();
    hide();
    CloseWindow(WindowKind::CertificateEditor);
    ShowWindow(WindowKind::CertificateEditor, WindowSize::Maximized);
    LockEditor();
    if (wasVisible)
        show();
}

void MainWindow::ToolbarCommand(const QString& key) {
    // The three catalogue windows are first loaded and minimised, then the chosen one is restored.
    // The "help" key also minimises them.
    for (const WindowKind window : kToolbarWindows)
        ShowWindow(window, WindowSize::Minimized);
    if (key == QLatin1String("cus")) {
        ShowWindow(WindowKind::Customers, WindowSize::Normal);
    } else if (key == QLatin1String("cert")) {
        ShowWindow(WindowKind::CertificateEditor, WindowSize::Normal);
        LockEditor();
    } else if (key == QLatin1String("typ")) {
        ShowWindow(WindowKind::SourceTypes, WindowSize::Normal);
    } else if (key == QLatin1String("help")) {
        ShowHelp();
    }
}

void MainWindow::ShowHelp() {
    // One manual window; a second request brings it to the front.
    if (m_help) {
        m_help->showNormal();
        m_help->raise();
        m_help->activateWindow();
        return;
    }
    const QString index = HelpWindow::IndexFile();
    if (index.isEmpty()) {
        // When no manual is found, only a short sound is played and no message is shown.
        PlayTones({{200, 100}, {100, 100}});
        return;
    }
    m_help = new HelpWindow(index, this);
    m_help->setAttribute(Qt::WA_DeleteOnClose);
    m_help->show();
    m_help->activateWindow();
}

void MainWindow::PrinterSetup() {
    // With no printer, a warning appears instead of the page setup dialog.
    if (PrintingState::PrinterCount() == 0) {
        Prompt::Current().Message(QStringLiteral("Defaultní tiskárna neexistuje."),
                                  QStringLiteral("TELVAR_CR"), PromptIcon::Warning);
        return;
    }
    QPrinter printer(QPrinterInfo::defaultPrinter());
    QPageSetupDialog dialog(&printer, this);
    dialog.exec();
}

void MainWindow::SaveWindowPlacement() const {
    // The geometry is stored as Base64 text under section "Okno", key "Umisteni", which
    // RestoreWindowPlacement reads back.
    SettingsStore().SetValue(QStringLiteral("TELVAR_CR"), QStringLiteral("Okno"), QStringLiteral("Umisteni"),
                             QString::fromLatin1(saveGeometry().toBase64()));
}

bool MainWindow::RestoreWindowPlacement() {
    const QString stored = SettingsStore().Value(QStringLiteral("TELVAR_CR"), QStringLiteral("Okno"),
                                                 QStringLiteral("Umisteni"));
    // An empty or unreadable stored value returns false and leaves the window as it is.
    return !stored.isEmpty() && restoreGeometry(QByteArray::fromBase64(stored.toLatin1()));
}

void MainWindow::ExitCommand() {
    SaveWindowPlacement();
    // Windows are closed one after another even if one refuses. The results are ignored, and the
    // exit question is asked anyway.
    for (const WindowKind key : kClosedOnExit)
        CloseWindow(key);
    // ConfirmExit gets a callback that closes the splash window. The program quits only on a true
    // answer and only if m_quit is set.
    if (ConfirmExit([] { SplashWindow::CloseIfOpen(); }) && m_quit)
        m_quit();
}

// The event is always ignored; quitting happens through m_quit, not through this close. While the
// System menu is disabled, the close box does nothing.
void MainWindow::closeEvent(QCloseEvent* event) {
    // The frame never closes by itself: only a Yes to the exit question ends the program.
    event->ignore();
    if (m_systemMenuEnabled)
        ExitCommand();
}

void MainWindow::OpenPathsDialog() {
    // The paths are compared before and after the dialog. Only a change to one of the two database
    // paths reloads windows.
    const AppPathValues before = AppPaths::Values();
    PathsDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const AppPathValues after = AppPaths::Values();
    if (before.certificatesDatabase == after.certificatesDatabase &&
        before.sourceTypesDatabase == after.sourceTypesDatabase)
        return;
    // The open windows hold the old databases: they are loaded again on the new ones.
    bool reopened = true;
    for (WindowKind kind : {WindowKind::List, WindowKind::Report, WindowKind::Labels, WindowKind::Query,
                            WindowKind::Customers, WindowKind::SourceTypes, WindowKind::CertificateEditor})
        reopened = CloseWindow(kind) && reopened;
    if (!reopened) {
        Prompt::Current().Message(
            QStringLiteral("Nové cesty k databázím platí až po novém spuštění programu."),
            QStringLiteral("Cesty"), PromptIcon::Information);
        return;
    }
    SetStatusMessage(QStringLiteral("Načítání dat s databáze CERTIFIKATY.MDB."));
    // The editor loads first while the status names the certificates database. Then the catalogues
    // are minimised, and the editor is maximised and locked.
    LoadWindow(WindowKind::CertificateEditor);
    SetStatusMessage(QStringLiteral("Načítání dat s databáze TYPE_of_SOURCE.MDB."));
    ShowWindow(WindowKind::SourceTypes, WindowSize::Minimized);
    ShowWindow(WindowKind::Customers, WindowSize::Minimized);
    ShowWindow(WindowKind::CertificateEditor, WindowSize::Maximized);
    LockEditor();
    SetStatusMessage(QString());
}

void MainWindow::OpenColourDialog() {
    CertificateColourDialog dialog(this);
    dialog.exec();
}

void MainWindow::ShowAboutBox() {
    // One about dialog is kept for the main window's lifetime, and ShowAbout is called on it each
    // time.
    if (!m_about)
        m_about = new AboutDialog(this);
    m_about->ShowAbout();
}
