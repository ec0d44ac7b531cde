#pragma once

#include "gui/main/AboutDialog.h"
#include "gui/main/HelpWindow.h"
#include "gui/widgets/MainFrame.h"

#include <QHash>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QProgressBar;
class QTimer;
class QToolBar;

// The program's main frame "Databáze certifikátů": menu, toolbar, status bar and the child windows.
//
// Every other window is loaded by kind through a factory that the program registers; a kind without
// a factory gets an empty placeholder window with the right caption. The certificate editor, the
// source types, the customers and the two listings are child windows inside the frame; the others
// (labels, preview, query, period) are top-level windows.
class MainWindow : public QMainWindow, public MainFrame {
    Q_OBJECT

public:
    using WindowFactory = std::function<QWidget*(MainWindow& frame)>;
    using EditorHook = std::function<void(QWidget* editor)>;
    enum class WindowSize { Normal, Minimized, Maximized };

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Window registry.
    void SetWindowFactory(WindowKind key, WindowFactory factory);
    // Puts the loaded editor into its read-only state; called by "Certifikáty", start-up and login.
    void SetLockEditorHook(EditorHook hook);
    static bool IsChildWindow(WindowKind key);
    static QString PlaceholderCaption(WindowKind key);

    // MainFrame
    void SetStatusMessage(const QString& text) override;
    // A long store operation: its text and a progress bar; an empty text with no total ends it
    // and brings the message shown before back.
    void ShowStoreProgress(const QString& text, qint64 done, qint64 total);
    void SetSystemMenuEnabled(bool enabled) override;
    bool SystemMenuEnabled() const override { return m_systemMenuEnabled; }
    QWidget* LoadedWindow(WindowKind key) const override;
    QWidget* LoadWindow(WindowKind key) override;

    // Loads the window when needed and shows it in the given size; child windows also get the focus.
    QWidget* ShowWindow(WindowKind key, WindowSize size = WindowSize::Normal);
    // Closes a loaded window and discards it; false when it refused to close.
    bool CloseWindow(WindowKind key);
    // The frame around a loaded child window, or null.
    QMdiSubWindow* SubWindow(WindowKind key) const;
    void LockEditor();
    // Closes the editor, loads it again, shows it maximised and locked (the editor takes on the mode).
    void ReloadEditor();

    // Shows or hides "Hledání v databázi" and "Výber časového období"; hidden items have no shortcut.
    void SetAdminMenuVisible(bool visible);

    // Commands.
    void ToolbarCommand(const QString& key);
    void ShowHelp();
    void PrinterSetup();
    void ExitCommand();
    void OpenPathsDialog();
    void OpenColourDialog();
    void ShowAboutBox();
    AboutDialog* AboutBox() const { return m_about; }
    // The manual's window while it is open.
    HelpWindow* Help() const { return m_help; }

    // Names: "printer", "colour", "list", "report", "paths", "query", "period", "exit", "about",
    // "help" (F1);
    // toolbar buttons "tb_cert", "tb_typ", "tb_cus", "tb_help".
    QAction* Action(const QString& name) const { return m_actions.value(name); }
    QMenu* SystemMenu() const { return m_systemMenu; }
    QMdiArea* MdiArea() const { return m_mdiArea; }

    // The size and position of the main window, kept in the per-user settings from one run to the
    // next. Restore returns false when none is stored (the window then opens maximised).
    void SaveWindowPlacement() const;
    bool RestoreWindowPlacement();
    QString StatusMessage() const;
    // Status panels in order: message, time, date, NUM, CAPS.
    QLabel* StatusPanel(int index) const { return m_panels.value(index); }

    // What ends the program after a Yes to the exit question (QCoreApplication::exit(0) by default).
    void SetQuitHandler(std::function<void()> quit) { m_quit = std::move(quit); }

    // "Databáze certifikátů", with the caption of the child window in front when it fills the frame.
    QString WantedTitle() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenu();
    void BuildToolBar();
    void BuildStatusBar();
    void UpdateClock();
    void SetLockPanels(bool numLock, bool capsLock);
    void UpdateTitle();
    // Keeps the child windows in the normal state inside a smaller frame (their own scroll bars
    // then reach what no longer fits).
    void FitChildWindowsIntoArea();
    QWidget* CreateWindow(WindowKind key);
    void OpenModal(WindowKind key);
    QAction* AddAction(QMenu* menu, const QString& name, const QString& text, const QKeySequence& shortcut,
                       int iconIndex);

    QMdiArea* m_mdiArea = nullptr;
    QMenu* m_systemMenu = nullptr;
    QToolBar* m_toolBar = nullptr;
    QTimer* m_clock = nullptr;
    QList<QLabel*> m_panels;
    QProgressBar* m_progress = nullptr;
    bool m_progressShown = false;
    QString m_messageBeforeProgress;
    QHash<QString, QAction*> m_actions;
    QHash<QString, QKeySequence> m_adminShortcuts;
    bool m_systemMenuEnabled = true;
    bool m_adminVisible = false;
    bool m_readLockKeys = false;
    int m_titleDepth = 0;
    QTimer* m_titleTimer = nullptr;

    QMap<WindowKind, WindowFactory> m_factories;
    QMap<WindowKind, QPointer<QWidget>> m_windows; // loaded windows by kind
    QMap<WindowKind, QPointer<QMdiSubWindow>> m_subWindows;
    EditorHook m_lockEditor;
    QPointer<AboutDialog> m_about;
    QPointer<HelpWindow> m_help;
    std::function<void()> m_quit;
};
