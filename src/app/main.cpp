/*
 * Starts the desktop program. Help and version requests are answered before QApplication exists,
 * so they need no display. After that it sets the locale, application metadata and icon, reads the
 * program-folder and quit-after-start options, applies the program folder and installs Czech
 * translations and a Qt prompt as the current one. Startup then runs with RegisterProgramWindows.
 * A check run returns an exit code based on whether the editor loaded, and a normal run enters the
 * event loop.
 */
#include "config/CommandLine.h"
#include "config/ProgramFolder.h"
#include "gui/main/AppIcons.h"
#include "gui/main/MainWindow.h"
#include "gui/main/Startup.h"
#include "gui/main/WindowFactories.h"
#include "gui/widgets/CzechTranslations.h"
#include "gui/widgets/QtPrompt.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLocale>

namespace {

// %1 is filled with the program version and %2 with the environment variable that can name the
// program folder.
QString HelpText() {
    return QStringLiteral(
               "Použití: telvar [--program-folder SLOŽKA] [--quit-after-start]\n"
               "TELVAR_CR %1 – databáze certifikátů radioaktivních zářičů.\n\n"
               "  --program-folder SLOŽKA  programová složka s CERTI.INI a DATABASE (jinak proměnná\n"
               "                           %2, pak složka programu, u nainstalovaného\n"
               "                           programu $XDG_DATA_HOME/TELVAR_CR)\n"
               "  --quit-after-start       spustí se, načte pracovní okna a skončí (kód 0, když se\n"
               "                           načetl editor)\n"
               "  -h, --help               tato nápověda\n"
               "  -v, --version            verze programu\n\n"
               "Příkazy bez okna (převod starých dat, databáze, PDF): telvar-cli --help\n")
        .arg(CommandLine::Version(), QLatin1String(ProgramFolder::kEnvironmentVariable));
}

} // namespace

int main(int argc, char* argv[]) {
    // Help and version need no window and no display.
    QString asked;
    // AsksFor fills `asked`. Any answer other than "help" is treated as a version request.
    if (CommandLine::AsksFor(argc, argv, asked)) {
        CommandLine::Print(asked == QLatin1String("help")
                               ? HelpText()
                               : QStringLiteral("TELVAR_CR %1\n").arg(CommandLine::Version()));
        return 0;
    }
    CommandLine::EnsureRuntimeFolder();
    // Built before QApplication and applied only after the application object exists.
    CzechSystemLocale czechLocale;
    QApplication app(argc, argv);
    czechLocale.Apply();
    QApplication::setApplicationName(QStringLiteral("TELVAR_CR"));
    // The three compile-time numbers are joined with dots; for example 2, 1 and 0 give "2.1.0".
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(TELVAR_VERSION_MAJOR)
                                            .arg(TELVAR_VERSION_MINOR)
                                            .arg(TELVAR_VERSION_PATCH));
    QGuiApplication::setDesktopFileName(QStringLiteral("cz.telvar.telvar_cr"));
    QApplication::setWindowIcon(QIcon(AppIcons::Program(false)));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Databáze certifikátů radioaktivních zářičů"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption folderOption(
        QStringLiteral("program-folder"),
        QStringLiteral("Program folder with CERTI.INI and DATABASE (default: $%1, then the executable's "
                       "folder, or $XDG_DATA_HOME/TELVAR_CR for an installed program).")
            .arg(QLatin1String(ProgramFolder::kEnvironmentVariable)),
        QStringLiteral("folder"));
    parser.addOption(folderOption);
    const QCommandLineOption checkOption(
        QStringLiteral("quit-after-start"),
        QStringLiteral("Start, load the working windows and end: exit code 0 when the editor is loaded."));
    parser.addOption(checkOption);
    // QCommandLineParser::process answers --help and --version itself and ends the program on an
    // unknown option.
    parser.process(app);
    // When the option is absent, the value is empty and ChooseForThisProgram picks the folder on
    // its own.
    ProgramFolder::Apply(ProgramFolder::ChooseForThisProgram(parser.value(folderOption)));
    // Numbers are shown with the Czech decimal comma.
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    InstallCzechTranslations(app);
    // Lives on main's stack, so the pointer installed as current stays valid until app.exec()
    // returns.
    QtPrompt prompt;
    Prompt::SetCurrent(&prompt);

    StartupOptions options;
    options.registerWindows = RegisterProgramWindows;
    Startup startup(options);
    // Run returns false only when the single-instance check fails. A check run then exits with 1,
    // and a normal run exits quietly with 0.
    if (!startup.Run())
        return parser.isSet(checkOption) ? 1 : 0; // another copy runs
    // A check run never enters the event loop. It succeeds only when the main window holds a
    // certificate editor subwindow.
    if (parser.isSet(checkOption))
        return startup.Window() && startup.Window()->SubWindow(WindowKind::CertificateEditor) ? 0 : 1;
    return app.exec();
}
