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

int main(int argc, char* argv[]) {
    CzechSystemLocale czechLocale;
    QApplication app(argc, argv);
    czechLocale.Apply();
    QApplication::setApplicationName(QStringLiteral("TELVAR_CR"));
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
    parser.process(app);
    ProgramFolder::Apply(ProgramFolder::ChooseForThisProgram(parser.value(folderOption)));
    // Numbers are shown with the Czech decimal comma.
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    InstallCzechTranslations(app);
    QtPrompt prompt;
    Prompt::SetCurrent(&prompt);

    StartupOptions options;
    options.registerWindows = RegisterProgramWindows;
    Startup startup(options);
    if (!startup.Run())
        return parser.isSet(checkOption) ? 1 : 0; // another copy runs
    if (parser.isSet(checkOption))
        return startup.Window() && startup.Window()->SubWindow(WindowKind::CertificateEditor) ? 0 : 1;
    return app.exec();
}
