/*
 * Command-line tool that lays out the demo program folder named by its single argument, exiting 2
 * on wrong usage and 1 with the error text when that fails.
 */
#include "demo/DemoFolder.h"

#include <QGuiApplication>
#include <QTextStream>

// telvar-demo FOLDER: lays out the demo program folder.
int main(int argc, char* argv[]) {
    // A platform chosen by the caller is kept; otherwise offscreen.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        err << "usage: telvar-demo PROGRAM_FOLDER\n";
        return 2;
    }
    QString error;
    if (!CreateDemoFolder(args.at(1), error)) {
        err << "telvar-demo: " << error << "\n";
        return 1;
    }
    return 0;
}
