/*
 * The program's main MDI frame: it builds the System menu, toolbar and status bar, and opens
 * program windows by string key. A window comes from the factory registered for its key, or an
 * empty placeholder when there is none; keys in kChildKeys are wrapped in MDI subwindows, the rest
 * become their own windows that delete themselves on close. m_windows and m_subWindows hold the
 * loaded windows by key, so LoadWindow reuses a live one and builds a new one otherwise. Closing
 * the frame only runs the exit command, which closes the windows and quits on a confirmed Yes. An
 * application-wide event filter keeps the lock-key panels current on X11.
 */
#include "app/MDIForm1.h"

#include "app/AppIcons.h"
#include "app/AppPaths.h"
#include "app/Cesty.h"
#include "app/ConfirmExit.h"
#include "app/Form4.h"
#include "app/ProgramState.h"
#include "app/frmAbout1.h"
#include "app/frmSplash.h"
#include "editor/Tones.h"
#include "ui/Prompt.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDesktopServices>
#include <QDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

namespace {
// Keys whose windows live inside the MDI area; any other key opens as a separate window, or as a
// dialog for "period".
const QStringList kChildKeys{QStringLiteral("cert"), QStringLiteral("typ"), QStringLiteral("cus"),
                             QStringLiteral("list"), QStringLiteral("report")};
// The windows the exit command closes, in this order.
const QStringList kClosedOnExit{QStringLiteral("cert"),   QStringLiteral("typ"),
                                QStringLiteral("cus"),    QStringLiteral("report"),
                                QStringLiteral("labels"), QStringLiteral("preview")};
// Windows minimised at the start of every toolbar command.
const QStringList kToolbarWindows{QStringLiteral("cert"), QStringLiteral("typ"), QStringLiteral("cus")};

// X11 modifier bits of Caps Lock and (on common keyboard maps) Num Lock.
constexpr quint32 kX11LockMask = 0x02;
constexpr quint32 kX11NumLockMask = 0x10;

// A child window frame that tells the main window once it has really closed.
class ChildSubWindow : public QMdiSubWindow {
public:
    // The frame deletes itself, and with it the wrapped widget, once closed.
    ChildSubWindow(std::function<void()> closed) : m_closed(std::move(closed)) {
        setAttribute(Qt::WA_DeleteOnClose);
    }

protected:
    // The callback runs only for an accepted close, so a window that refuses to close keeps its
    // entries in the frame's maps.
    void closeEvent(QCloseEvent* event) override {
        QMdiSubWindow::closeEvent(event);
        if (event->isAccepted() && m_closed)
            m_closed();
    }

private:
    std::function<void()> m_closed;
};

// An empty window standing in for one the program has not registered.
QWidget* CreatePlaceholder(const QString& key, QWidget* parent) {
    // "period" becomes a QDialog so that OpenModal can exec it. Child keys get a parentless plain
    // widget, which the subwindow adopts; other keys get a separate window owned by the frame.
    QWidget* window = nullptr;
    if (key == QLatin1String("period")) {
        window = new QDialog(parent);
    } else {
        window = new QWidget(MDIForm1::IsChildWindowKey(key) ? nullptr : parent,
                             MDIForm1::IsChildWindowKey(key) ? Qt::Widget : Qt::Window);
    }
    window->setObjectName(QStringLiteral("placeholder_") + key);
    window->setWindowTitle(MDIForm1::PlaceholderCaption(key));
    window->setMinimumSize(480, 320);
    return window;
}
} // namespace

// The menu is built before SetAdminMenuVisible, which looks up the administrator actions by name
// in m_actions.
MDIForm1::MDIForm1(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MDIForm1"));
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
    // Ends the event loop with code 0 once exit is confirmed.
    m_quit = [] { QCoreApplication::exit(0); };
    // Native modifiers carry the X11 lock bits only on the xcb platform; elsewhere the lock panels
    // keep their initial off state.
    m_readLockKeys = QGuiApplication::platformName() == QLatin1String("xcb");
    // Installed on the application, so key events of every window pass through eventFilter.
    qApp->installEventFilter(this);
    MainFrame::SetCurrent(this);
}

// Only loaded windows that are separate windows are deleted here; widgets inside subwindows are
// not windows and go with the MDI area that owns their frames.
MDIForm1::~MDIForm1() {
    qApp->removeEventFilter(this);
    if (MainFrame::Current() == this)
        MainFrame::SetCurrent(nullptr);
    for (const QPointer<QWidget>& window : std::as_const(m_windows))
        if (window && window->isWindow())
            delete window.data();
    delete m_about.data();
}

// Records the action under its name in m_actions so other methods can find it by key; a negative
// iconIndex leaves it without an icon.
QAction* MDIForm1::AddAction(QMenu* menu, const QString& name, const QString& text,
                             const QKeySequence& shortcut, int iconIndex) {
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    if (iconIndex >= 0)
        action->setIcon(AppIcons::Menu(iconIndex));
    m_actions.insert(name, action);
    return action;
}

void MDIForm1::BuildMenu() {
    // Flat office look: white menus, light grey selection.
    menuBar()->setStyleSheet(QStringLiteral(
        "QMenu { background: white; font-family: Tahoma; font-size: 8.25pt; border: 1px solid #a0a0a0; }"
        "QMenu::item { padding: 3px 24px 3px 28px; background: transparent; color: black; }"
        "QMenu::item:selected { background: rgb(224, 224, 224); }"
        "QMenu::item:disabled { color: #a0a0a0; }"
        "QMenu::separator { height: 1px; background: #c0c0c0; margin: 3px 4px; }"
        "QMenuBar::item:selected { background: rgb(224, 224, 224); }"));

    m_systemMenu = menuBar()->addMenu(QStringLiteral("&Systém"));
    m_systemMenu->setObjectName(QStringLiteral("mnuSystem"));
    QMenu* menu = m_systemMenu;
    connect(AddAction(menu, QStringLiteral("printer"), QStringLiteral("&Nastavení tiskárny"), {}, 0),
            &QAction::triggered, this, &MDIForm1::PrinterSetup);
    connect(AddAction(menu, QStringLiteral("colour"), QStringLiteral("Barva pozadí"), {}, 1),
            &QAction::triggered, this, &MDIForm1::OpenColourDialog);
    connect(AddAction(menu, QStringLiteral("list"), QStringLiteral("Výběr dat dle kritérií"),
                      QKeySequence(Qt::CTRL | Qt::Key_V), 2),
            &QAction::triggered, this, [this] { ShowWindow(QStringLiteral("list"), WindowSize::Normal); });
    connect(AddAction(menu, QStringLiteral("report"), QStringLiteral("Výpis dat pro hlášení"),
                      QKeySequence(Qt::CTRL | Qt::Key_S), 4),
            &QAction::triggered, this,
            [this] { ShowWindow(QStringLiteral("report"), WindowSize::Maximized); });
    connect(AddAction(menu, QStringLiteral("paths"), QStringLiteral("&Cesty k souborům"),
                      QKeySequence(Qt::CTRL | Qt::Key_P), -1),
            &QAction::triggered, this, &MDIForm1::OpenPathsDialog);
    connect(AddAction(menu, QStringLiteral("query"), QStringLiteral("Hledání v databázi"),
                      QKeySequence(Qt::CTRL | Qt::Key_F), -1),
            &QAction::triggered, this, [this] { ShowWindow(QStringLiteral("query"), WindowSize::Normal); });
    menu->addSeparator();
    connect(AddAction(menu, QStringLiteral("period"), QStringLiteral("Výber časového období"), {}, -1),
            &QAction::triggered, this, [this] { OpenModal(QStringLiteral("period")); });
    menu->addSeparator();
    connect(AddAction(menu, QStringLiteral("exit"), QStringLiteral("&Ukončení programu"),
                      QKeySequence(Qt::CTRL | Qt::Key_X), 3),
            &QAction::triggered, this, &MDIForm1::ExitCommand);
    // Only query and period count as administrator items; these are the shortcuts given back when
    // they are made visible, and period has none.
    m_adminShortcuts.insert(QStringLiteral("query"), QKeySequence(Qt::CTRL | Qt::Key_F));
    m_adminShortcuts.insert(QStringLiteral("period"), QKeySequence());

    // Added straight to the menu bar, outside the System menu, so SetSystemMenuEnabled never
    // disables it.
    QAction* about = menuBar()->addAction(QStringLiteral("&O programu"));
    about->setObjectName(QStringLiteral("about"));
    m_actions.insert(QStringLiteral("about"), about);
    connect(about, &QAction::triggered, this, &MDIForm1::ShowAboutBox);
}

void MDIForm1::BuildToolBar() {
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
    // Each action is stored as "tb_" plus its key; the init-capture copies the key, since a
    // structured binding cannot be captured directly before C++20.
    for (const auto& [key, caption] : buttons) {
        QAction* action = m_toolBar->addAction(AppIcons::Toolbar(key), caption);
        action->setObjectName(QStringLiteral("tb_") + key);
        m_actions.insert(QStringLiteral("tb_") + key, action);
        connect(action, &QAction::triggered, this, [this, key = key] { ToolbarCommand(key); });
    }
}

void MDIForm1::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setSizeGripEnabled(true);
    const QStringList names{QStringLiteral("sbMessage"), QStringLiteral("sbTime"), QStringLiteral("sbDate"),
                            QStringLiteral("sbNum"), QStringLiteral("sbCaps")};
    // Panel order is fixed and used by index elsewhere: 0 message (stretches), 1 time, 2 date (at
    // least 80 px), 3 NUM, 4 CAPS (at least 48 px).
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
    m_panels[3]->setText(QStringLiteral("NUM"));
    m_panels[4]->setText(QStringLiteral("CAPS"));
    // The lock state is known only from key events (X11): until then both read as off.
    SetLockPanels(false, false);
    // Refreshes time and date every second; the direct call fills them at once instead of after
    // the first tick.
    m_clock = new QTimer(this);
    connect(m_clock, &QTimer::timeout, this, &MDIForm1::UpdateClock);
    m_clock->start(1000);
    UpdateClock();
}

void MDIForm1::UpdateClock() {
    // Short formats of the default locale.
    const QLocale locale;
    m_panels[1]->setText(locale.toString(QTime::currentTime(), QLocale::ShortFormat));
    m_panels[2]->setText(locale.toString(QDate::currentDate(), QLocale::ShortFormat));
}

void MDIForm1::SetLockPanels(bool numLock, bool capsLock) {
    const QString on = QStringLiteral("color: black;");
    const QString off = QStringLiteral("color: #a0a0a0;");
    // Grey text marks a lock as off; the state is also kept in the lockOn property.
    m_panels[3]->setStyleSheet(numLock ? on : off);
    m_panels[4]->setStyleSheet(capsLock ? on : off);
    m_panels[3]->setProperty("lockOn", numLock);
    m_panels[4]->setProperty("lockOn", capsLock);
}

bool MDIForm1::eventFilter(QObject* watched, QEvent* event) {
    // Every key press or release in the application updates the panels; the filter never consumes
    // the event.
    if (m_readLockKeys && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const quint32 mods = static_cast<QKeyEvent*>(event)->nativeModifiers();
        // For example mods 0x12 lights both panels, 0x10 only NUM, 0x02 only CAPS.
        SetLockPanels(mods & kX11NumLockMask, mods & kX11LockMask);
    }
    return QMainWindow::eventFilter(watched, event);
}

void MDIForm1::SetWindowFactory(const QString& key, WindowFactory factory) {
    m_factories.insert(key, factory);
}

void MDIForm1::SetLockEditorHook(EditorHook hook) {
    m_lockEditor = std::move(hook);
}

bool MDIForm1::IsChildWindowKey(const QString& key) {
    return kChildKeys.contains(key);
}

QString MDIForm1::PlaceholderCaption(const QString& key) {
    static const QHash<QString, QString> captions{
        {QStringLiteral("cert"), QStringLiteral("Certifikát - Uzavřené zářiče")},
        {QStringLiteral("typ"), QStringLiteral("Typ zářiče")},
        {QStringLiteral("cus"), QStringLiteral("Zákazníci")},
        {QStringLiteral("list"), QStringLiteral("Výpis dat")},
        {QStringLiteral("report"), QStringLiteral("Výpis dat pro hlášení")},
        {QStringLiteral("query"), QStringLiteral("Hledání v databázi")},
        {QStringLiteral("period"), QStringLiteral("Výber časového období")},
        {QStringLiteral("labels"), QStringLiteral("Štítky")},
        {QStringLiteral("preview"), QStringLiteral("Náhled")}};
    // An unknown key is used as its own caption.
    return captions.value(key, key);
}

void MDIForm1::SetStatusMessage(const QString& text) {
    m_panels[0]->setText(text);
    // Repaints and runs pending non-input events so the message shows during long work without
    // letting the user act in the meantime.
    m_panels[0]->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString MDIForm1::StatusMessage() const {
    return m_panels[0]->text();
}

void MDIForm1::SetSystemMenuEnabled(bool enabled) {
    // Also read by closeEvent: while the menu is off, closing the frame does nothing.
    m_systemMenuEnabled = enabled;
    m_systemMenu->setEnabled(enabled);
    // The items themselves too, so that their shortcuts are off while a certificate is edited.
    for (QAction* action : m_systemMenu->actions())
        if (!action->isSeparator())
            action->setEnabled(enabled);
}

// Each administrator key must be in m_actions, since the action is used without a null check.
// Hidden items also lose their shortcut, so Ctrl+F does nothing while they are hidden.
void MDIForm1::SetAdminMenuVisible(bool visible) {
    m_adminVisible = visible;
    for (auto it = m_adminShortcuts.cbegin(); it != m_adminShortcuts.cend(); ++it) {
        QAction* action = m_actions.value(it.key());
        action->setVisible(visible);
        action->setShortcut(visible ? it.value() : QKeySequence());
    }
}

QWidget* MDIForm1::LoadedWindow(const QString& key) const {
    // QPointer reads null once the window was deleted, so a window that deleted itself on close
    // counts as not loaded even while its key is still in the map.
    const QPointer<QWidget> window = m_windows.value(key);
    return window.data();
}

QMdiSubWindow* MDIForm1::SubWindow(const QString& key) const {
    return m_subWindows.value(key).data();
}

QWidget* MDIForm1::CreateWindow(const QString& key) {
    const WindowFactory factory = m_factories.value(key);
    // A factory that returns null also falls back to a placeholder.
    QWidget* window = factory ? factory(*this) : nullptr;
    return window ? window : CreatePlaceholder(key, this);
}

QWidget* MDIForm1::LoadWindow(const QString& key) {
    // A live window is reused, so each key has at most one window.
    if (QWidget* loaded = LoadedWindow(key))
        return loaded;
    QWidget* window = CreateWindow(key);
    if (IsChildWindowKey(key)) {
        // When the subwindow really closes, both entries go, and the next LoadWindow builds a
        // fresh window.
        auto* sub = new ChildSubWindow([this, key] {
            m_windows.remove(key);
            m_subWindows.remove(key);
        });
        sub->setWidget(window);
        sub->setWindowTitle(window->windowTitle());
        sub->setWindowIcon(window->windowIcon().isNull() ? AppIcons::Program(false) : window->windowIcon());
        m_mdiArea->addSubWindow(sub);
        m_subWindows.insert(key, sub);
    } else {
        // Non-child windows delete themselves on close; their map entry stays but reads null
        // afterwards.
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_windows.insert(key, window);
    return window;
}

QWidget* MDIForm1::ShowWindow(const QString& key, WindowSize size) {
    QWidget* window = LoadWindow(key);
    // For child keys the subwindow frame is shown, not the widget inside it; the returned value is
    // still the inner widget.
    QWidget* shown = IsChildWindowKey(key) ? static_cast<QWidget*>(SubWindow(key)) : window;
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
    // Minimised windows are neither activated nor focused; others are brought forward and the
    // inner widget gets the keyboard focus.
    if (size != WindowSize::Minimized) {
        if (QMdiSubWindow* sub = SubWindow(key))
            m_mdiArea->setActiveSubWindow(sub);
        else
            window->activateWindow();
        window->setFocus();
    }
    return window;
}

// True when nothing is loaded under the key. False when the window refuses to close, leaving it
// loaded. For child keys the subwindow is closed and deleted, taking the inner widget with it.
bool MDIForm1::CloseWindow(const QString& key) {
    QWidget* window = LoadedWindow(key);
    if (!window)
        return true;
    QWidget* frame = IsChildWindowKey(key) ? static_cast<QWidget*>(SubWindow(key)) : window;
    if (!frame->close())
        return false;
    m_windows.remove(key);
    m_subWindows.remove(key);
    delete frame;
    return true;
}

void MDIForm1::OpenModal(const QString& key) {
    QWidget* window = LoadWindow(key);
    // A dialog runs modally inside exec and is closed and dropped once it returns; any other
    // widget becomes an application-modal window shown without blocking.
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        dialog->exec();
        CloseWindow(key);
    } else {
        window->setWindowModality(Qt::ApplicationModal);
        window->show();
    }
}

void MDIForm1::LockEditor() {
    QWidget* editor = LoadedWindow(QStringLiteral("cert"));
    // Nothing happens unless the editor is loaded and a hook was set.
    if (editor && m_lockEditor)
        m_lockEditor(editor);
}

// The frame stays hidden while the editor is closed and rebuilt, and is shown again only if it was
// visible before.
void MDIForm1::ReloadEditor() {
    const bool wasVisible = isVisible();
    hide();
    CloseWindow(QStringLiteral("cert"));
    ShowWindow(QStringLiteral("cert"), WindowSize::Maximized);
    LockEditor();
    if (wasVisible)
        show();
}

// ShowWindow loads any of the three windows not yet open, so they all exist afterwards. For
// example "typ" minimises cert, typ and cus, then shows typ normal and active; "help" leaves all
// three minimised.
void MDIForm1::ToolbarCommand(const QString& key) {
    for (const QString& window : kToolbarWindows)
        ShowWindow(window, WindowSize::Minimized);
    if (key == QLatin1String("cus")) {
        ShowWindow(key, WindowSize::Normal);
    } else if (key == QLatin1String("cert")) {
        ShowWindow(key, WindowSize::Normal);
        LockEditor();
    } else if (key == QLatin1String("typ")) {
        ShowWindow(key, WindowSize::Normal);
    } else if (key == QLatin1String("help")) {
        ShowHelp();
    }
}

void MDIForm1::ShowHelp() {
    // When the manual file is missing, a two-tone signal sounds instead.
    const QString path = AppPaths::InProgramFolder(QStringLiteral("\\MANUAL.chm"));
    if (QFileInfo(path).isFile())
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    else
        PlayTones({{200, 100}, {100, 100}});
}

void MDIForm1::PrinterSetup() {
    // With no printer there is a warning instead of the page setup dialog.
    if (ProgramState::PrinterCount() == 0) {
        Prompt::Current().Message(QStringLiteral("Defaultní tiskárna neexistuje."),
                                  QStringLiteral("TELVAR_CR"), PromptIcon::Warning);
        return;
    }
    QPrinter printer(QPrinterInfo::defaultPrinter());
    QPageSetupDialog dialog(&printer, this);
    dialog.exec();
}

void MDIForm1::ExitCommand() {
    // The return value is ignored: a window that refuses to close stays open, and the question is
    // still asked.
    for (const QString& key : kClosedOnExit)
        CloseWindow(key);
    if (ConfirmExit([] { frmSplash::CloseIfOpen(); }) && m_quit)
        m_quit();
}

void MDIForm1::closeEvent(QCloseEvent* event) {
    // The frame never closes by itself: only a Yes to the exit question ends the program.
    event->ignore();
    // While the System menu is disabled, a close request does nothing at all.
    if (m_systemMenuEnabled)
        ExitCommand();
}

void MDIForm1::OpenPathsDialog() {
    Cesty dialog(this);
    dialog.exec();
}

void MDIForm1::OpenColourDialog() {
    Form4 dialog(this);
    dialog.exec();
}

void MDIForm1::ShowAboutBox() {
    // Created once, reused on each call, and deleted by the destructor.
    if (!m_about)
        m_about = new frmAbout1(this);
    m_about->ShowAbout();
}
