/*
 * Qt Test cases drive the main window through its menu actions, shortcuts and toolbar buttons,
 * then run Startup from start to finish, with and without a written CERTI.INI. Each check looks at
 * which child windows are loaded, what state each is in, which prompts were shown and how often
 * the quit handler ran. initTestCase points the user configuration folder and the program folder
 * at temporary directories once for the whole run. init resets settings, CERTI.INI, admin mode,
 * paths, printer count and recorded tones before each case. ScriptedPrompt is given its answers
 * before the action, and its record of shown messages is read afterwards. WindowLog turns the
 * load, lock and close events of registered child windows into strings such as "load:cert" or
 * "gone:cert".
 */
#include "MainWindowTestSupport.h"

#include "certificate/ScriptedPrompt.h"
#include "config/AdminMode.h"
#include "config/AppPaths.h"
#include "config/CertiIni.h"
#include "config/SettingsStore.h"
#include "gui/main/HelpWindow.h"
#include "gui/main/MainWindow.h"
#include "gui/main/PathsDialog.h"
#include "gui/main/SplashWindow.h"
#include "gui/main/Startup.h"
#include "gui/main/WindowFactories.h"
#include "gui/preview/PrintingState.h"
#include "gui/widgets/Tones.h"
#include "store/Database.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

namespace {
// Reduces a child window's state to one word so tests can compare several windows in one list. The
// visibility test comes last, because a minimised or maximised sub-window also counts as visible.
// "closed" means the frame holds no sub-window for the key at all.
QString SizeOf(MainWindow& frame, WindowKind key) {
    QMdiSubWindow* sub = frame.SubWindow(key);
    if (!sub)
        return "closed";
    if (sub->isMinimized())
        return "min";
    if (sub->isMaximized())
        return "max";
    return sub->isVisible() ? "normal" : "hidden";
}
} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void menuItemsAndShortcuts();
    void adminItems_data();
    void adminItems();
    void systemMenuDisabledBlocksCommandsAndClosing();
    void exitClosesWindowsThenAsks_data();
    void exitClosesWindowsThenAsks();
    void toolbarDispatch_data();
    void toolbarDispatch();
    void helpOpensManualOrSoundsTones();
    void printerSetupWithoutPrinterWarns();
    void statusBarPanels();
    void placeholdersCarryCaptions();

    void startupWithoutCertiIniAsksForPathsFirst();
    void startupWithConfiguredPathsShowsProgram();
    void startupCreatesMissingDatabases();
    void splashClosesItself();

private:
    std::unique_ptr<MainWindow> NewFrame(WindowLog& log);
    void WriteCertiIni(const AppPathValues& values);

    // Set as XDG_CONFIG_HOME in initTestCase, so per-user settings are written under this
    // temporary folder for the whole run.
    QTemporaryDir m_configHome;
    QTemporaryDir m_program;
    // Counts calls of the quit handler that NewFrame installs, so a test can check whether exit
    // really ended the program. init resets it to zero.
    int m_quitCalls = 0;
    // Collects every tone list passed to the tone output hook. Tones are appended, so a test
    // clears this before the step it wants to check.
    QList<Tone> m_tones;
};

void TestMainWindow::initTestCase() {
    QVERIFY(m_configHome.isValid() && m_program.isValid());
    // The per-user configuration folder is redirected before any test reads or writes settings.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_configHome.path()));
    AppPaths::SetProgramFolder(m_program.path());
    // The hook ignores its second argument and only records the tones.
    SetToneOutput([this](const QList<Tone>& tones, int) { m_tones << tones; });
}

void TestMainWindow::init() {
    QFile::remove(SettingsStore::UserFilePath());
    QFile::remove(AppPaths::CertiIniPath());
    // Removes any manual left in the program folder, so help lookups start without one.
    QFile::remove(AppPaths::InProgramFolder("\\MANUAL.chm"));
    AdminMode::SetEnabled(false);
    AppPaths::Clear();
    // One printer by default, so the printer-setup action warns only in the test that sets the
    // count to zero.
    PrintingState::SetPrinterCount(1);
    m_quitCalls = 0;
    m_tones.clear();
}

void TestMainWindow::cleanup() {
    // Removes the DATABASE folder that startup creates, so the next case starts without it.
    QDir(AppPaths::InProgramFolder("\\DATABASE")).removeRecursively();
}

// Registers the frame with the log before showing it, so child window loads from the first action
// on are recorded. The quit handler only counts calls and never ends the test process.
// activateWindow lets shortcuts reach the frame; tests that send keys still wait until it is
// active.
std::unique_ptr<MainWindow> TestMainWindow::NewFrame(WindowLog& log) {
    auto frame = std::make_unique<MainWindow>();
    log.Register(*frame);
    frame->SetQuitHandler([this] { ++m_quitCalls; });
    frame->show();
    frame->activateWindow();
    return frame;
}

void TestMainWindow::WriteCertiIni(const AppPathValues& values) {
    // Status converts to true on success; on failure its error text becomes the test's message.
    const Status written = CertiIni::Write(AppPaths::CertiIniPath(), values);
    QVERIFY2(written, qPrintable(written.error));
}

// Each menu entry becomes "text|shortcut|icon", and each separator becomes "-". Admin mode is
// switched on so the query entry carries its Ctrl+F shortcut; adminItems shows that normal mode
// removes that shortcut.
void TestMainWindow::menuItemsAndShortcuts() {
    WindowLog log;
    auto frame = NewFrame(log);
    frame->SetAdminMenuVisible(true);
    QStringList items;
    for (QAction* action : frame->SystemMenu()->actions())
        items << (action->isSeparator() ? QString("-")
                                        : action->text() + "|" + action->shortcut().toString() + "|" +
                                              (action->icon().isNull() ? "" : "icon"));
    const QStringList expected{"&Nastavení tiskárny||icon",
                               "Barva pozadí||icon",
                               "Výběr dat dle kritérií|Ctrl+V|icon",
                               "Výpis dat pro hlášení|Ctrl+S|icon",
                               "&Cesty k souborům|Ctrl+P|",
                               "Hledání v databázi|Ctrl+F|",
                               "-",
                               "Výber časového období||",
                               "-",
                               "&Ukončení programu|Ctrl+X|icon"};
    QCOMPARE(items, expected);
    QStringList bar;
    for (QAction* action : frame->menuBar()->actions())
        bar << action->text();
    QCOMPARE(bar, QStringList({"&Systém", "&O programu"}));
    QCOMPARE(frame->windowTitle(), QString("Databáze certifikátů"));
}

void TestMainWindow::adminItems_data() {
    QTest::addColumn<bool>("admin");
    QTest::newRow("normal mode") << false;
    QTest::newRow("administrator mode") << true;
}

void TestMainWindow::adminItems() {
    QFETCH(bool, admin);
    WindowLog log;
    auto frame = NewFrame(log);
    // Key clicks go through the shortcut handling of the active window, so the test waits until
    // the frame is active before pressing keys.
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    frame->SetAdminMenuVisible(admin);
    for (const char* name : {"query", "period"})
        QCOMPARE(frame->Action(name)->isVisible(), admin);
    // In normal mode the query entry loses its shortcut as well as its visibility, so Ctrl+F below
    // loads nothing.
    QCOMPARE(frame->Action("query")->shortcut().isEmpty(), !admin);

    QTest::keyClick(frame.get(), Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(frame->LoadedWindow(WindowKind::Query) != nullptr, admin);
    // The other shortcuts work in both modes.
    QTest::keyClick(frame.get(), Qt::Key_V, Qt::ControlModifier);
    QVERIFY(frame->LoadedWindow(WindowKind::List));
    QCOMPARE(SizeOf(*frame, WindowKind::List), QString("normal"));
}

// While the system menu is disabled, closing, Ctrl+X and Ctrl+P all do nothing: no prompt, no
// closed windows, no quit. Once it is enabled again, closing asks the exit question. A No still
// leaves the editor closed, because child windows close before the question is asked.
void TestMainWindow::systemMenuDisabledBlocksCommandsAndClosing() {
    ScriptedPrompt prompt;
    WindowLog log;
    auto frame = NewFrame(log);
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    frame->ShowWindow(WindowKind::CertificateEditor, MainWindow::WindowSize::Maximized);
    frame->SetSystemMenuEnabled(false);

    // close() returns false because the frame ignores its close event.
    QVERIFY(!frame->close());
    QTest::keyClick(frame.get(), Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(frame.get(), Qt::Key_P, Qt::ControlModifier);
    QVERIFY(prompt.Shown().isEmpty());
    QVERIFY(frame->isVisible());
    QVERIFY(frame->LoadedWindow(WindowKind::CertificateEditor));
    QCOMPARE(m_quitCalls, 0);

    frame->SetSystemMenuEnabled(true);
    QVERIFY(frame->Action("exit")->isEnabled());
    // The answer is queued before close(), because the question is asked during that call.
    prompt.Answer(PromptAnswer::No);
    QVERIFY(!frame->close());
    QCOMPARE(prompt.MessageTexts(), QStringList{"Přejete si ukončit program TELVAR_CR ?"});
    QVERIFY(frame->isVisible());
    // The editor is gone even though the answer was No.
    QVERIFY(!frame->LoadedWindow(WindowKind::CertificateEditor));
    QCOMPARE(m_quitCalls, 0);
}

void TestMainWindow::exitClosesWindowsThenAsks_data() {
    QTest::addColumn<PromptAnswer>("answer");
    QTest::newRow("No keeps running") << PromptAnswer::No;
    QTest::newRow("Yes ends") << PromptAnswer::Yes;
}

// Loads eight child windows, then clears the log so only events caused by exit are compared. Exit
// closes six of them in a fixed order, editor first and preview last, and leaves the list and
// query windows loaded. It then asks with No as the default answer. The quit handler runs once
// only for Yes.
void TestMainWindow::exitClosesWindowsThenAsks() {
    QFETCH(PromptAnswer, answer);
    ScriptedPrompt prompt;
    WindowLog log;
    auto frame = NewFrame(log);
    for (WindowKind key :
         {WindowKind::Preview, WindowKind::Labels, WindowKind::Report, WindowKind::List, WindowKind::Query,
          WindowKind::Customers, WindowKind::SourceTypes, WindowKind::CertificateEditor})
        frame->LoadWindow(key);
    log.events.clear();
    prompt.Answer(answer);
    frame->Action("exit")->trigger();

    const QStringList closed{"gone:cert",   "gone:typ",    "gone:cus",
                             "gone:report", "gone:labels", "gone:preview"};
    QCOMPARE(log.Matching("gone:"), closed);
    QVERIFY(frame->LoadedWindow(WindowKind::List));
    QVERIFY(frame->LoadedWindow(WindowKind::Query));
    const ScriptedPrompt::Record* question = prompt.Last();
    QVERIFY(question);
    QCOMPARE(question->message.title, QString("Ukončení programu"));
    QCOMPARE(question->message.defaultAnswer, PromptAnswer::No);
    QCOMPARE(m_quitCalls, answer == PromptAnswer::Yes ? 1 : 0);
    // The colour is saved whatever the answer.
    QVERIFY(QFile::exists(SettingsStore::UserFilePath()));

    // After a No the program keeps working: the certificate button reloads the editor in normal
    // size. The log shows exactly one lock, because it was cleared before exit.
    if (answer == PromptAnswer::No) {
        frame->Action("tb_cert")->trigger();
        QVERIFY(frame->LoadedWindow(WindowKind::CertificateEditor));
        QCOMPARE(SizeOf(*frame, WindowKind::CertificateEditor), QString("normal"));
        QCOMPARE(log.Matching("lock:"), QStringList{"lock:cert"});
    }
}

void TestMainWindow::toolbarDispatch_data() {
    // Each row names a toolbar button, the expected states of the editor, source types and
    // customers windows after the click, and whether the editor locks a record.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("sizes"); // cert, typ, cus afterwards
    QTest::addColumn<bool>("locked");
    QTest::newRow("Certifikáty") << "cert" << QStringList{"normal", "min", "min"} << true;
    QTest::newRow("Typ zářiče") << "typ" << QStringList{"min", "normal", "min"} << false;
    QTest::newRow("Zákazníci") << "cus" << QStringList{"min", "min", "normal"} << false;
    QTest::newRow("Nápověda") << "help" << QStringList{"min", "min", "min"} << false;
}

void TestMainWindow::toolbarDispatch() {
    QFETCH(QString, button);
    QFETCH(QStringList, sizes);
    QFETCH(bool, locked);
    ScriptedPrompt prompt;
    WindowLog log;
    auto frame = NewFrame(log);
    // The editor starts maximised. Each of the three window buttons restores its own window to
    // normal size and leaves the other two minimised. Help leaves all three minimised, and only
    // the certificate button causes a lock.
    frame->ShowWindow(WindowKind::CertificateEditor,
                      MainWindow::WindowSize::Maximized); // the others load on the click
    frame->Action("tb_" + button)->trigger();
    QCOMPARE((QStringList{SizeOf(*frame, WindowKind::CertificateEditor),
                          SizeOf(*frame, WindowKind::SourceTypes), SizeOf(*frame, WindowKind::Customers)}),
             sizes);
    QCOMPARE(log.Matching("lock:").size(), locked ? 1 : 0);
    QVERIFY(prompt.Shown().isEmpty());
}

// With no manual in any folder, help opens no window and sounds two tones without a prompt. With a
// second folder that holds the manual, the missing first folder is passed over and index.html from
// the second one opens in the program's viewer. F1 pressed in a child window opens the same
// manual.
void TestMainWindow::helpOpensManualOrSoundsTones() {
    ScriptedPrompt prompt;
    WindowLog log;
    auto frame = NewFrame(log);
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame.get()));

    // No manual where the program looks: two tones, nothing else.
    HelpWindow::SetManualFolders({m_program.filePath("no-manual")});
    frame->Action("tb_help")->trigger();
    // Help() returns null because no help window was created.
    QVERIFY(!frame->Help());
    QCOMPARE(m_tones, (QList<Tone>{{200, 100}, {100, 100}}));
    QVERIFY(prompt.Shown().isEmpty());

    // The manual of the program: "Nápověda" opens it in the program's own viewer.
    m_tones.clear();
    const QString manual = QDir(TELVAR_TEST_DATA).absoluteFilePath("../../data/manual");
    HelpWindow::SetManualFolders({m_program.filePath("no-manual"), manual});
    frame->Action("tb_help")->trigger();
    QPointer<HelpWindow> help = frame->Help();
    QVERIFY(help);
    // QTRY_VERIFY keeps polling, since the help window may become visible only after queued events
    // run.
    QTRY_VERIFY(help->isVisible());
    QCOMPARE(help->windowTitle(), HelpWindow::Title());
    QCOMPARE(help->Browser()->source(), QUrl::fromLocalFile(QDir(manual).absoluteFilePath("index.html")));
    QVERIFY(help->Browser()->toPlainText().contains(QString::fromUtf8("Uživatelská příručka")));
    QVERIFY(m_tones.isEmpty());
    // A chapter opens from the contents, with its pictures.
    QVERIFY(help->Browser()->document()->toHtml().contains("href=\"editor.html"));
    // A relative link resolves against the manual folder of the current source.
    help->Browser()->setSource(QUrl("editor.html"));
    QVERIFY(help->Browser()->toPlainText().contains(QString::fromUtf8("Editor certifikátů")));
    help->close();
    // Closing the help window destroys it, so the guarded pointer becomes null.
    QTRY_VERIFY(help.isNull());

    // F1, from the main window or a child window in it, opens the same manual.
    frame->ShowWindow(WindowKind::CertificateEditor, MainWindow::WindowSize::Maximized);
    frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    QTest::keyClick(frame->LoadedWindow(WindowKind::CertificateEditor), Qt::Key_F1);
    QTRY_VERIFY(frame->Help() && frame->Help()->isVisible());
    QVERIFY(prompt.Shown().isEmpty());
    // The manual folders are static state, so they are cleared to keep later tests from finding
    // the manual.
    HelpWindow::SetManualFolders({});
}

// With no printer, the printer-setup action shows exactly one warning, which has only an OK
// button.
void TestMainWindow::printerSetupWithoutPrinterWarns() {
    ScriptedPrompt prompt;
    WindowLog log;
    auto frame = NewFrame(log);
    PrintingState::SetPrinterCount(0);
    frame->Action("printer")->trigger();
    QCOMPARE(prompt.Shown().size(), 1);
    QCOMPARE(prompt.Last()->message.text, QString("Defaultní tiskárna neexistuje."));
    QCOMPARE(prompt.Last()->message.icon, PromptIcon::Warning);
    QCOMPARE(prompt.Last()->message.buttons, PromptButtons::Ok);
}

void TestMainWindow::statusBarPanels() {
    WindowLog log;
    auto frame = NewFrame(log);
    // Panels 3 and 4 show the key-lock labels; panels 1 and 2 only need to show some text.
    QCOMPARE(frame->StatusPanel(3)->text(), QString("NUM"));
    QCOMPARE(frame->StatusPanel(4)->text(), QString("CAPS"));
    QVERIFY(!frame->StatusPanel(1)->text().isEmpty());
    QVERIFY(!frame->StatusPanel(2)->text().isEmpty());
    // The panel shows its text and the pending events run at once.
    bool ran = false;
    // A zero-delay timer queued before the call has run by the time SetStatusMessage returns,
    // which shows that the call processes pending events.
    QTimer::singleShot(0, [&ran] { ran = true; });
    frame->SetStatusMessage("Hotovo...");
    QCOMPARE(frame->StatusMessage(), QString("Hotovo..."));
    QVERIFY(ran);
    // The free SetStatusMessage reaches the same frame, and an empty message clears the panel.
    SetStatusMessage(""); // through the frame seam
    QCOMPARE(frame->StatusMessage(), QString());
}

void TestMainWindow::placeholdersCarryCaptions() {
    // The frame is never shown, so only the creation and titles of the sub-windows are checked.
    MainWindow frame;
    const QList<QPair<WindowKind, QString>> captions{
        {WindowKind::CertificateEditor, "Certifikát - Uzavřené zářiče"},
        {WindowKind::SourceTypes, "Typ zářiče"},
        {WindowKind::Customers, "Zákazníci"},
        {WindowKind::List, "Výpis dat"},
        {WindowKind::Report, "Výpis dat pro hlášení"}};
    for (const auto& [key, caption] : captions) {
        frame.ShowWindow(key);
        QVERIFY(frame.SubWindow(key));
        QCOMPARE(frame.SubWindow(key)->windowTitle(), caption);
    }
    // Showing Report again reuses its sub-window and only maximises it, so the area still holds
    // exactly five sub-windows.
    frame.ShowWindow(WindowKind::Report, MainWindow::WindowSize::Maximized);
    QCOMPARE(SizeOf(frame, WindowKind::Report), QString("max"));
    QCOMPARE(frame.MdiArea()->subWindowList().size(), captions.size());
}

// Without CERTI.INI, startup shows the paths dialog first, after the splash has closed. Cancel
// leaves the paths empty and writes no CERTI.INI, but the DATABASE folder is still created. The
// editor, source types and customers windows then load, and the editor locks, in that order.
void TestMainWindow::startupWithoutCertiIniAsksForPathsFirst() {
    ScriptedPrompt prompt;
    WindowLog log;
    StartupOptions options;
    options.checkSingleInstance = false;
    // This hook is how the test attaches its log to the frame that Startup creates.
    options.registerWindows = [&log](MainWindow& frame) { log.Register(frame); };
    Startup startup(options);
    bool splashOpenAtDialog = true;
    WhenShown<PathsDialog>([&](PathsDialog* dialog) {
        log.events << "paths dialog";
        // Records whether the splash is still visible at the moment the dialog appears.
        splashOpenAtDialog = SplashWindow::Instance() != nullptr && SplashWindow::Instance()->isVisible();
        dialog->CancelButton()->click();
    });
    QVERIFY(startup.Run());

    QCOMPARE(log.events, (QStringList{"paths dialog", "load:cert", "load:typ", "load:cus", "lock:cert"}));
    QVERIFY(!splashOpenAtDialog);
    QCOMPARE(AppPaths::Values(), AppPathValues{});
    QVERIFY(!QFile::exists(AppPaths::CertiIniPath()));
    QVERIFY(QFileInfo(AppPaths::InProgramFolder("\\DATABASE")).isDir());
    MainWindow& frame = *startup.Window();
    QVERIFY(frame.isVisible());
    QCOMPARE((QStringList{SizeOf(frame, WindowKind::CertificateEditor),
                          SizeOf(frame, WindowKind::SourceTypes), SizeOf(frame, WindowKind::Customers)}),
             (QStringList{"max", "min", "min"}));
    QCOMPARE(frame.StatusMessage(), QString());
    QVERIFY(!frame.Action("query")->isVisible());
    QVERIFY(prompt.Shown().isEmpty());
}

// A CERTI.INI that names database files which do not exist yields one prompt naming both of them.
// A No creates nothing, and the program still opens maximised with the three windows loaded. The
// stored "adm" value of "1" turns on admin mode and its menu items. The splash closes by itself
// within three seconds.
void TestMainWindow::startupWithConfiguredPathsShowsProgram() {
    // The real window registration, locations that do not exist, administrator mode stored.
    const QString missing = m_program.filePath("missing");
    WriteCertiIni({missing + "/CERTIFIKATY.MDB", missing + "/TYPE_of_SOURCE.MDB", missing, missing, missing});
    QVERIFY(SettingsStore().SetValue("TELVAR_CR", "Properties", "adm", "1"));
    QDir().mkpath(AppPaths::InProgramFolder("\\DATABASE"));
    ScriptedPrompt prompt;
    // The answer is queued before Run, because the question is asked during startup.
    prompt.Answer(PromptAnswer::No); // not to create the missing databases
    StartupOptions options;
    options.checkSingleInstance = false;
    options.registerWindows = RegisterProgramWindows;
    Startup startup(options);
    QVERIFY(startup.Run());
    // The missing databases are named at start, and nothing is made without a Yes.
    QCOMPARE(prompt.Shown().size(), 1);
    // Both missing files are named in one sentence. On failure the whole message text is printed.
    QVERIFY2(prompt.Shown()[0].message.text.contains(missing + "/CERTIFIKATY.MDB a " + missing +
                                                     "/TYPE_of_SOURCE.MDB nebyly nalezeny."),
             qPrintable(prompt.Shown()[0].message.text));
    QVERIFY(!QFile::exists(missing + "/CERTIFIKATY.MDB"));
    prompt.Clear();

    MainWindow& frame = *startup.Window();
    QVERIFY(frame.isVisible());
    QVERIFY(frame.isMaximized());
    QVERIFY(AdminMode::Enabled());
    QVERIFY(frame.Action("query")->isVisible() && frame.Action("period")->isVisible());
    QCOMPARE(AppPaths::CertificatesDatabase(), missing + "/CERTIFIKATY.MDB");
    QVERIFY(frame.LoadedWindow(WindowKind::CertificateEditor) &&
            frame.LoadedWindow(WindowKind::SourceTypes) && frame.LoadedWindow(WindowKind::Customers));
    // The splash closes itself on a timer, so the test polls for up to three seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!startup.Splash(), 3000);
    QVERIFY(prompt.Shown().isEmpty());
}

void TestMainWindow::startupCreatesMissingDatabases() {
    // A new site: CERTI.INI names files that do not exist yet; a Yes makes them empty, with the
    // program's tables, before the editor opens them.
    const QString site = m_program.filePath("new-site");
    // The database files and the three folders all point into a directory that does not exist yet.
    WriteCertiIni({site + "/CERTIFIKATY.MDB", site + "/TYPE_of_SOURCE.MDB", site, site, site});
    ScriptedPrompt prompt;
    prompt.Answer(PromptAnswer::Yes);
    StartupOptions options;
    options.checkSingleInstance = false;
    options.registerWindows = RegisterProgramWindows;
    Startup startup(options);
    QVERIFY(startup.Run());
    QCOMPARE(prompt.Shown().size(), 1);
    // The question about missing databases offers Yes and No.
    QCOMPARE(prompt.Shown()[0].message.buttons, PromptButtons::YesNo);
    for (const char* name : {"/CERTIFIKATY.MDB", "/TYPE_of_SOURCE.MDB"}) {
        Database db;
        QVERIFY2(db.Open(site + name), name);
        // Each new file must hold its own table: PROTOCOL for the certificates file, SOURCE_O for
        // the source types file.
        QVERIFY(db.HasTable(QString::fromLatin1(name).contains("CERT") ? "PROTOCOL" : "SOURCE_O"));
    }
    QVERIFY(startup.Window()->LoadedWindow(WindowKind::CertificateEditor));
}

// The splash is created without a parent, and the guarded pointer detects when it destroys itself.
void TestMainWindow::splashClosesItself() {
    auto* splash = new SplashWindow;
    QPointer<SplashWindow> alive(splash);
    QVERIFY(splash->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(splash->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(splash->StatusText(), QString("Inicializace programu, čekejte prosím ..."));
    QCOMPARE(SplashWindow::VersionText(), QString("Ver.: %1.%2.%3.")
                                              .arg(TELVAR_VERSION_MAJOR)
                                              .arg(TELVAR_VERSION_MINOR)
                                              .arg(TELVAR_VERSION_PATCH));
    QTest::qWait(100);
    // A 100 ms wait before the splash is shown does not end it, because its timer starts only when
    // it is shown.
    QVERIFY(alive); // the timer starts only when it shows
    splash->show();
    QTRY_VERIFY_WITH_TIMEOUT(!alive, 3000);
}

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
