/*
 * Runs the program's start-up steps in a fixed order. The order is: single-instance check,
 * database folder, main window with its registered factories and admin menu, splash,
 * configuration, main window shown (with the paths dialog when a location is empty), an offer to
 * create missing databases, and finally the working windows. Startup keeps the instance lock and
 * the main window for the life of the run. The splash is closed before any modal question, so it
 * never covers one.
 */
#include "gui/main/Startup.h"

#include "certificate/Prompt.h"
#include "config/AdminMode.h"
#include "config/AppPaths.h"
#include "config/CertificateColour.h"
#include "config/SingleInstance.h"
#include "config/SiteSetup.h"
#include "gui/main/MainWindow.h"
#include "gui/main/PathsDialog.h"
#include "gui/main/SplashWindow.h"
#include "gui/preview/PrintingState.h"

#include <QApplication>
#include <QDir>

Startup::Startup(StartupOptions options) : m_options(std::move(options)) {}

Startup::~Startup() {
    // The splash deletes itself on close, so the QPointer is null by then, and deleting null does
    // nothing.
    delete m_splash.data();
}

SplashWindow* Startup::Splash() const {
    return m_splash.data();
}

bool Startup::Run() {
    // The program ends only through the exit question, never because its last window closed.
    QApplication::setQuitOnLastWindowClosed(false);
    if (!CheckSingleInstance())
        return false;
    PrepareProgramFolder();
    LoadAdminMode();
    ShowSplash();
    LoadConfiguration();
    ShowMainWindow();
    LoadWorkingWindows();
    return true;
}

bool Startup::CheckSingleInstance() {
    if (!m_options.checkSingleInstance)
        return true;
    // The lock is stored in a member so it stays held while the program runs.
    m_instance = m_options.lockFilePath.isEmpty() ? std::make_unique<SingleInstance>()
                                                  : std::make_unique<SingleInstance>(m_options.lockFilePath);
    return m_instance->Acquire();
}

void Startup::PrepareProgramFolder() {
    if (const Status folder = AppPaths::EnsureDatabaseFolder(); !folder)
        Prompt::Current().Message(folder.error, QStringLiteral("TELVAR_CR"), PromptIcon::Warning);
}

void Startup::LoadAdminMode() {
    // The main window is created here, and not in ShowMainWindow, so that the admin menu
    // visibility and the factories are in place before anything is shown.
    if (!m_main) {
        m_main = std::make_unique<MainWindow>();
        if (m_options.registerWindows)
            m_options.registerWindows(*m_main);
    }
    m_main->SetAdminMenuVisible(AdminMode::LoadAtStart());
}

void Startup::ShowSplash() {
    m_splash = new SplashWindow;
    m_splash->show();
    m_splash->repaint();
}

void Startup::LoadConfiguration() {
    // An unreadable CERTI.INI leaves the locations empty; the paths dialog then reports it.
    AppPaths::ReadCertiIni();
    PrintingState::SetPdfMode(false);
    LoadCertificateColourAtStart();
    PrintingState::CountPrinters();
}

void Startup::ShowMainWindow() {
    if (!m_main)
        LoadAdminMode();
    // Where the user left it last time, otherwise maximised.
    if (m_main->RestoreWindowPlacement())
        m_main->show();
    else
        m_main->showMaximized();
    if (AppPaths::AnyEmpty()) {
        // The splash stays on top, so it is closed before the modal dialog could be hidden behind
        // it.
        SplashWindow::CloseIfOpen();
        PathsDialog dialog(m_main.get());
        // Once the dialog is closed, start-up continues whether or not the user set the missing
        // locations.
        dialog.exec();
    }
    OfferMissingDatabases();
}

void Startup::OfferMissingDatabases() {
    // A new site has no database files yet: they are made empty on request, never silently.
    const QStringList missing = SiteSetup::MissingDatabases(AppPaths::Values());
    if (missing.isEmpty())
        return;
    SplashWindow::CloseIfOpen();
    QStringList shown;
    for (const QString& path : missing)
        shown << QDir::toNativeSeparators(path);
    // For example, two missing files give "Databáze A a B nebyly nalezeny.", followed by the
    // question.
    const QString text = (missing.size() == 1 ? QStringLiteral("Databáze %1 nebyla nalezena.")
                                              : QStringLiteral("Databáze %1 nebyly nalezeny."))
                             .arg(shown.join(QStringLiteral(" a "))) +
                         QStringLiteral("\n\nVytvořit prázdnou databázi s tabulkami programu?");
    if (!Prompt::Current().Question(text, QStringLiteral("TELVAR_CR"), true))
        return;
    // The list of created files is filled by CreateMissingDatabases, but it is not used
    // afterwards.
    QStringList created;
    if (const Status made = SiteSetup::CreateMissingDatabases(AppPaths::Values(), &created); !made)
        Prompt::Current().Message(made.error, QStringLiteral("TELVAR_CR"), PromptIcon::Error);
}

void Startup::LoadWorkingWindows() {
    MainWindow& main = *m_main;
    main.SetStatusMessage(QStringLiteral("Načítání dat s databáze CERTIFIKATY.MDB."));
    // The editor is loaded before the catalogues but shown only after them. Showing it last,
    // maximised, leaves it on top with the focus. LockEditor then runs the registered hook on the
    // loaded editor.
    main.LoadWindow(WindowKind::CertificateEditor);
    main.SetStatusMessage(QStringLiteral("Načítání dat s databáze TYPE_of_SOURCE.MDB."));
    main.ShowWindow(WindowKind::SourceTypes, MainWindow::WindowSize::Minimized);
    main.ShowWindow(WindowKind::Customers, MainWindow::WindowSize::Minimized);
    main.ShowWindow(WindowKind::CertificateEditor, MainWindow::WindowSize::Maximized);
    main.LockEditor();
    main.SetStatusMessage(QString());
}
