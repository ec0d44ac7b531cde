/*
 * Entry point of the command-line tool. It answers help and version from the raw arguments first,
 * then prepares a runtime folder and the offscreen Qt platform and builds a QGuiApplication. After
 * that it hands the arguments that follow the command word to the pdf, migrate or db command, and
 * that command's Run result becomes the exit code. A missing or unknown command prints the three
 * usages to standard error and returns 2.
 */
#include "cli/DbCommand.h"
#include "cli/MigrateCommand.h"
#include "cli/PdfCommand.h"
#include "config/CommandLine.h"
#include "store/Database.h"

#include <QGuiApplication>
#include <QTextStream>

// telvar-cli COMMAND ...: the program's own code run from a command line, without a display.
namespace {

// Joins a Czech header that carries the build version, the usage text of each command and the
// exit-code line into one text.
QString HelpText() {
    return QStringLiteral("Použití: telvar-cli PŘÍKAZ ...\n"
                          "Příkazy programu TELVAR_CR %1 bez okna a bez displeje.\n\n"
                          "  migrate   převod databází starého programu (Access .MDB)\n"
                          "  db        vytvoření, příprava, kopie a záloha databází\n"
                          "  pdf       certifikáty do souborů PDF\n\n")
               .arg(CommandLine::Version()) +
           PdfCommand::Usage() + MigrateCommand::Usage() + DbCommand::Usage() +
           QStringLiteral(
               "\nNávratové kódy: 0 hotovo, 1 selhalo, 2 chybné argumenty. Podrobnosti: man telvar-cli\n");
}

} // namespace

int main(int argc, char* argv[]) {
    // Checked on raw argv before any Qt object exists, so help works without a display or runtime
    // folder; only the first argument is looked at here.
    if (argc >= 2 &&
        (QByteArray(argv[1]) == "--help" || QByteArray(argv[1]) == "-h" || QByteArray(argv[1]) == "help")) {
        CommandLine::Print(HelpText());
        return 0;
    }
    if (argc >= 2 && (QByteArray(argv[1]) == "--version" || QByteArray(argv[1]) == "-v")) {
        CommandLine::Print(QStringLiteral("telvar-cli (TELVAR_CR) %1\n").arg(CommandLine::Version()));
        return 0;
    }
    CommandLine::EnsureRuntimeFolder();
    // A value the user already set is kept; otherwise offscreen lets the QGuiApplication start on
    // a machine with no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Must come after EnsureRuntimeFolder and qputenv, because Qt reads both variables while it is
    // constructed.
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    // args.mid(2) drops the program name and the command word: "telvar-cli pdf a b" hands ["a",
    // "b"] to the command.
    if (args.size() >= 2 && args.at(1) == QLatin1String("pdf")) {
        // Making documents only reads: no database file is changed, not even its journal mode.
        Database::SetDefaultAccess(DatabaseAccess::ReadOnly);
        return PdfCommand::Run(args.mid(2), out, err);
    }
    if (args.size() >= 2 && args.at(1) == QLatin1String("migrate"))
        return MigrateCommand::Run(args.mid(2), out, err);
    if (args.size() >= 2 && args.at(1) == QLatin1String("db"))
        return DbCommand::Run(args.mid(2), out, err);
    // Also reached with no argument at all, since every test above needs args.size() >= 2.
    err << "telvar-cli: unknown command\n"
        << PdfCommand::Usage() << MigrateCommand::Usage() << DbCommand::Usage();
    return 2;
}
