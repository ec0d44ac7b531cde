#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class MainWindow;
class SingleInstance;
class SplashWindow;

// How the start-up runs; the program uses the defaults.
struct StartupOptions {
    bool checkSingleInstance = true;
    QString lockFilePath; // empty: the current user's lock
    // Registers the window factories and the editor hook on the new main window.
    std::function<void(MainWindow&)> registerWindows;
};

// The program's start-up sequence, and what the running program keeps from it (the instance lock
// and the main window).
class Startup {
public:
    explicit Startup(StartupOptions options = {});
    ~Startup();
    Startup(const Startup&) = delete;
    Startup& operator=(const Startup&) = delete;

    // Runs every step in order until the editor is shown; false when another copy already runs and
    // the program must end.
    bool Run();

    // The steps, in the order Run takes them.
    bool CheckSingleInstance();
    void PrepareProgramFolder(); // DATABASE folder
    void LoadAdminMode();        // also shows or hides the administrator items
    void ShowSplash();
    void LoadConfiguration();     // CERTI.INI, PDF flag, colour, printers
    void ShowMainWindow();        // and the paths dialog when a location is missing
    void OfferMissingDatabases(); // asks to create configured database files that do not exist
    void LoadWorkingWindows();    // editor and catalogues, editor maximised and locked

    MainWindow* Window() const { return m_main.get(); }
    SplashWindow* Splash() const;

private:
    StartupOptions m_options;
    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<MainWindow> m_main;
    QPointer<SplashWindow> m_splash;
};
