#include "cli/DbCommand.h"
#include "cli/MigrateCommand.h"
#include "cli/PdfCommand.h"
#include "store/Database.h"

#include <QGuiApplication>
#include <QTextStream>

// telvar-cli COMMAND ...: the program's own code run from a command line, without a display.
int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() >= 2 && args.at(1) == QLatin1String("pdf")) {
        // Making documents only reads: no database file is changed, not even its journal mode.
        Database::SetDefaultAccess(DatabaseAccess::ReadOnly);
        return PdfCommand::Run(args.mid(2), out, err);
    }
    if (args.size() >= 2 && args.at(1) == QLatin1String("migrate"))
        return MigrateCommand::Run(args.mid(2), out, err);
    if (args.size() >= 2 && args.at(1) == QLatin1String("db"))
        return DbCommand::Run(args.mid(2), out, err);
    err << "telvar-cli: unknown command\n"
        << PdfCommand::Usage() << MigrateCommand::Usage() << DbCommand::Usage();
    return 2;
}
