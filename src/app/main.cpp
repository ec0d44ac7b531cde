#include "gui/main/AppIcons.h"
#include "gui/main/Startup.h"
#include "gui/main/WindowFactories.h"
#include "gui/widgets/CzechTranslations.h"
#include "gui/widgets/QtPrompt.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TELVAR_CR"));
    QApplication::setWindowIcon(QIcon(AppIcons::Program(false)));
    // Numbers are shown with the Czech decimal comma.
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    InstallCzechTranslations(app);
    QtPrompt prompt;
    Prompt::SetCurrent(&prompt);

    StartupOptions options;
    options.registerWindows = RegisterProgramWindows;
    Startup startup(options);
    if (!startup.Run())
        return 0;
    return app.exec();
}
