#include "app/AppIcons.h"
#include "app/ProgramWindows.h"
#include "app/Startup.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TELVAR_CR"));
    QApplication::setWindowIcon(QIcon(AppIcons::Program(false)));
    // Numbers are shown with the Czech decimal comma.
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));

    StartupOptions options;
    options.registerWindows = RegisterProgramWindows;
    Startup startup(options);
    if (!startup.Run())
        return 0;
    return app.exec();
}
