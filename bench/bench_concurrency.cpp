// Four processes saving new certificates into one file at once, 500 saves each, as four copies
// of the program on one computer do.
//   bench_concurrency [FILE|postgresql://URI] [--processes N] [--saves N]
// FILE is created when missing; without it a temporary file is used. A server database must have
// been made ready with "telvar-cli db init".

#include "ConcurrentSaves.h"
#include "store/DatabaseCreation.h"
#include "store/ServerLocation.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    if (args.value(0) == QLatin1String("--worker"))
        return ConcurrentSaves::RunWorker(args.value(1), args.value(3).toInt(), args.value(2).toInt(), out);

    int processes = 4;
    int saves = 500;
    QString path;
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--processes"))
            processes = args.value(++i).toInt();
        else if (args.at(i) == QLatin1String("--saves"))
            saves = args.value(++i).toInt();
        else if (args.at(i) == QLatin1String("--help") || args.at(i) == QLatin1String("-h")) {
            out << "bench_concurrency [FILE|postgresql://URI] [--processes N] [--saves N]\n";
            return 0;
        } else if (args.at(i).startsWith(QLatin1Char('-'))) {
            QTextStream(stderr) << "unknown option " << args.at(i) << "\n";
            return 2;
        } else
            path = args.at(i);
    }
    QTemporaryDir dir;
    if (path.isEmpty())
        path = dir.filePath(QStringLiteral("CERTIFIKATY.MDB"));
    if (!ServerLocation::IsServerUri(path) && !QFileInfo::exists(path)) {
        const Status created = DatabaseCreation::CreateCertificatesDatabase(path);
        if (!created.Ok()) {
            QTextStream(stderr) << created.error << "\n";
            return 1;
        }
    }
    const ConcurrentSaves::Figures figures =
        ConcurrentSaves::Run(QCoreApplication::applicationFilePath(),
                             {QStringLiteral("--worker"), path, QString::number(saves)}, path, processes);
    if (!figures.error.isEmpty())
        QTextStream(stderr) << figures.error << "\n";
    ConcurrentSaves::Print(out, figures);
    return figures.error.isEmpty() ? 0 : 1;
}
