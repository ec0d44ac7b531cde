// A second process on the same database file, for the tests of shared use.
//   store_helper saves FILE COUNT WORKER   new certificates saved as "Uložit" saves them
//   store_helper open FILE                 what opening the file gives: state, read-only, count,
//                                          journal mode and what a save would be told

#include "ConcurrentSaves.h"
#include "store/CertificateStore.h"
#include "store/Database.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    const QString command = args.value(0);
    if (command == QLatin1String("saves"))
        return ConcurrentSaves::RunWorker(args.value(1), args.value(3).toInt(), args.value(2).toInt(), out);
    if (command == QLatin1String("open")) {
        Database db;
        const bool opened = db.Open(args.value(1));
        CertificateStore store(db);
        const auto count = store.Count();
        out << "opened " << (opened ? 1 : 0) << "\n"
            << "readonly " << (db.IsReadOnly() ? 1 : 0) << "\n"
            << "count " << (count.Ok() ? count.value : -1) << "\n"
            << "journal " << db.JournalMode() << "\n"
            << "save " << store.Insert(CertificateRecord()).error << "\n"
            << "error " << db.ErrorText() << "\n";
        return 0;
    }
    QTextStream(stderr) << "store_helper: unknown command\n";
    return 2;
}
