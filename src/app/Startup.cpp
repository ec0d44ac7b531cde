/*
 * Runs the program's start sequence in a fixed order through Run: single-instance check, database
 * folder, main window with admin menu, splash, configuration, main window shown, working windows
 * loaded. LoadAdminMode builds the main window and lets the options register its window factories,
 * so every later step can open windows by name. Startup owns the main window, the single-instance
 * object and the splash, and the destructor deletes the splash if it is still there.
 */
#include "app/Startup.h"

#include "app/AdminMode.h"
#include "app/AppPaths.h"
#include "app/CertificateColour.h"
#include "app/Cesty.h"
#include "app/MDIForm1.h"
#include "app/ProgramState.h"
#include "app/SingleInstance.h"
#include "app/frmSplash.h"
#include "ui/Prompt.h"

#include <QApplication>

Startup::Startup(StartupOptions options) : m_options(std::move(options)) {}

Startup::~Startup() {
    delete m_splash.data();
}

frmSplash* Startup::Splash() const {
    return m_splash.data();
}

bool Startup::Run() {
    // The program ends only through the exit question, never because its last window closed.
    QApplication::setQuitOnLastWindowClosed(false);
    // A second copy stops here, before any folder or window is touched, and Run returns false.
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
    // An empty lock path uses SingleInstance's default. The object is kept in m_instance for as
    // long as Startup lives.
    m_instance = m_options.lockFilePath.isEmpty() ? std::make_unique<SingleInstance>()
                                                  : std::make_unique<SingleInstance>(m_options.lockFilePath);
    return m_instance->Acquire();
}

void Startup::PrepareProgramFolder() {
    QString error;
    // A folder that cannot be prepared is only reported, and startup goes on.
    if (!AppPaths::EnsureDatabaseFolder(error))
        Prompt::Current().Message(error, QStringLiteral("TELVAR_CR"), PromptIcon::Warning);
}

void Startup::LoadAdminMode() {
    // The main window is built only once, and the factories are registered before any step can
    // load a window.
    if (!m_main) {
        m_main = std::make_unique<MDIForm1>();
        if (m_options.registerWindows)
            m_options.registerWindows(*m_main);
    }
    m_main->SetAdminMenuVisible(AdminMode::LoadAtStart());
}

void Startup::ShowSplash() {
    m_splash = new frmSplash;
    m_splash->show();
    m_splash->repaint();
}

void Startup::LoadConfiguration() {
    // An unreadable CERTI.INI leaves the locations empty; the paths dialog then reports it.
    QString error;
    AppPaths::ReadCertiIni(error);
    // PDF mode always starts switched off.
    ProgramState::SetPdfMode(false);
    LoadCertificateColourAtStart();
    // Stores the count in ProgramState for later use; the returned value is not needed here.
    ProgramState::CountPrinters();
}

void Startup::ShowMainWindow() {
    // Builds the main window if LoadAdminMode has not run yet.
    if (!m_main)
        LoadAdminMode();
    m_main->showMaximized();
    // When any configured path is empty, the splash is closed and the paths dialog runs modally
    // over the maximized main window.
    if (AppPaths::AnyEmpty()) {
        frmSplash::CloseIfOpen();
        Cesty dialog(m_main.get());
        dialog.exec();
    }
}

void Startup::LoadWorkingWindows() {
    MDIForm1& main = *m_main;
    main.SetStatusMessage(QStringLiteral("Načítání dat s databáze CERTIFIKATY.MDB."));
    // The editor is loaded first. The catalogues are then shown minimized, the editor is shown
    // maximized last, and the status text is cleared at the end.
    main.LoadWindow(QStringLiteral("cert"));
    main.SetStatusMessage(QStringLiteral("Načítání dat s databáze TYPE_of_SOURCE.MDB."));
    main.ShowWindow(QStringLiteral("typ"), MDIForm1::WindowSize::Minimized);
    main.ShowWindow(QStringLiteral("cus"), MDIForm1::WindowSize::Minimized);
    main.ShowWindow(QStringLiteral("cert"), MDIForm1::WindowSize::Maximized);
    main.LockEditor();
    main.SetStatusMessage(QString());
}
