#include "cli/DbCommand.h"

#include "config/AppPaths.h"
#include "config/SiteSetup.h"

#include "store/Database.h"
#include "store/DatabaseCopy.h"
#include "store/ServerLocation.h"
#include "store/ServerSchema.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace {

// Exit 1 means a step failed after the arguments were accepted; exit 2 means wrong arguments or a
// location that is not a server URI.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// db init (an empty database) or db upgrade (one made earlier: adds what it lacks).
int Prepare(const QString& command, const QString& uri, QTextStream& out, QTextStream& err) {
    // Only server URIs are prepared here; database files are made by db create.
    if (!ServerLocation::IsServerUri(uri)) {
        err << "telvar-cli db " << command << ": " << uri << " is not a postgresql:// URI\n";
        return kExitUsage;
    }
    Database db;
    if (!db.Open(uri)) {
        err << db.ErrorText() << "\n";
        return kExitFailed;
    }
    const bool upgrade = command == QLatin1String("upgrade");
    // upgrade adds what an earlier database lacks and keeps its records. Any other command word,
    // which Run limits to init, creates the schema.
    const Status made = upgrade ? ServerSchema::Upgrade(db) : ServerSchema::Initialize(db);
    if (!made.Ok()) {
        err << made.error << "\n";
        return kExitFailed;
    }
    if (upgrade)
        out << "Databáze " << db.DisplayName()
            << " má vše, co tato verze potřebuje (tabulky, indexy, počítadlo "
            << "změn); záznamy zůstaly.\n";
    else
        out << "Databáze " << db.DisplayName() << " je připravena (PROTOCOL, SOURCE_O, CUSTOMERS).\n";
    return 0;
}

int Copy(const QString& from, const QString& to, QTextStream& out, QTextStream& err) {
    Database source;
    if (!source.Open(from, DatabaseAccess::ReadOnly)) {
        // When the open gives no error text, the message falls back to WriteRefusal.
        err << (source.ErrorText().isEmpty() ? source.WriteRefusal() : source.ErrorText()) << "\n";
        return kExitFailed;
    }
    Database target;
    const Status opened = DatabaseCopy::OpenTarget(to, source, target);
    if (!opened.Ok()) {
        err << opened.error << "\n";
        return kExitFailed;
    }
    // The callback prints and flushes each table as it is copied, so progress shows during a long
    // copy. The summary after it lists the counts again.
    const auto copied = DatabaseCopy::CopyAll(source, target, [&out](const QString& table, int rows) {
        out << table << ": " << rows << "\n";
        out.flush();
    });
    if (!copied.Ok()) {
        err << copied.error << "\n";
        return kExitFailed;
    }
    out << "Zkopírováno a zkontrolováno z " << source.DisplayName() << " do " << target.DisplayName()
        << ":\n";
    for (const CopiedTable& t : copied.value)
        out << "  " << t.table << " " << t.rows << "\n";
    return 0;
}

// db create: the databases a program folder's CERTI.INI names, made empty where they do not exist
// (a CERTI.INI with the proposed locations is written first when there is none).
int Create(const QString& programFolder, QTextStream& out, QTextStream& err) {
    if (!QDir().mkpath(programFolder)) {
        err << QStringLiteral("Složku %1 nelze vytvořit.").arg(QDir::toNativeSeparators(programFolder))
            << "\n";
        return kExitFailed;
    }
    // Set first, so that CertiIniPath and the values read below refer to this folder.
    AppPaths::SetProgramFolder(QFileInfo(programFolder).absoluteFilePath());
    if (!QFileInfo::exists(AppPaths::CertiIniPath())) {
        const AppPathValues values = SiteSetup::DefaultValues(AppPaths::ProgramFolder());
        if (const Status written = AppPaths::WriteCertiIni(values); !written) {
            err << written.error << "\n";
            return kExitFailed;
        }
        for (const QString& folder : {values.pdfFolder, values.filesFolder})
            QDir().mkpath(folder);
        out << QStringLiteral("Zapsán %1 s navrženými cestami.")
                   .arg(QDir::toNativeSeparators(AppPaths::CertiIniPath()))
            << "\n";
    } else if (const Status read = AppPaths::ReadCertiIni(); !read) {
        err << read.error << "\n";
        return kExitFailed;
    }
    const AppPathValues values = AppPaths::Values();
    // The missing list is computed before anything is created. The loop below can therefore report
    // existing files and servers, which it leaves unchanged.
    const QStringList missing = SiteSetup::MissingDatabases(values);
    for (const QString& path : {values.certificatesDatabase, values.sourceTypesDatabase}) {
        // An empty path is reported but does not stop the other database from being created; the
        // final return then gives 1.
        if (path.isEmpty())
            err << QStringLiteral("CERTI.INI nenastavuje cestu k databázi; doplňte ji v okně Cesty.") << "\n";
        else if (ServerLocation::IsServerUri(path))
            out << QStringLiteral("%1 je databázový server: připravte jej příkazem telvar-cli db init URI.")
                       .arg(path)
                << "\n";
        else if (!missing.contains(path))
            out << QStringLiteral("Databáze %1 už existuje, zůstala beze změny.")
                       .arg(QDir::toNativeSeparators(path))
                << "\n";
    }
    QStringList created;
    // created collects each file made, even when a later one fails, so the files made are listed
    // before the error.
    const Status made = SiteSetup::CreateMissingDatabases(values, &created);
    for (const QString& path : created)
        out << QStringLiteral("Vytvořena prázdná databáze %1.").arg(QDir::toNativeSeparators(path)) << "\n";
    if (!made.Ok()) {
        err << made.error << "\n";
        return kExitFailed;
    }
    // Exit 1 when either path is empty, even if the other database was created.
    return values.certificatesDatabase.isEmpty() || values.sourceTypesDatabase.isEmpty() ? kExitFailed : 0;
}

// The tables of a database file with their row counts; the reason when it cannot be read.
Result<QList<QPair<QString, qint64>>> TableCounts(Database& db) {
    using Outcome = Result<QList<QPair<QString, qint64>>>;
    // sqlite_master is SQLite's own catalogue, so this reads file databases only; Backup calls it
    // only for files.
    QSqlQuery names(db.Connection());
    if (!names.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")))
        return Outcome::Failure(QStringLiteral("Tabulky databáze %1 nelze přečíst.").arg(db.DisplayName()));
    QList<QPair<QString, qint64>> counts;
    while (names.next()) {
        const QString table = names.value(0).toString();
        // A name containing a double quote, such as a"b, becomes "a""b", so it stays one quoted
        // identifier.
        QSqlQuery count(db.Connection());
        // Table names come from the file's own catalogue; quoted as SQL names.
        if (!count.exec(QStringLiteral("SELECT count(*) FROM \"%1\"")
                            .arg(QString(table).replace(QLatin1Char('"'), QStringLiteral("\"\"")))) ||
            !count.next())
            return Outcome::Failure(QStringLiteral("Tabulku %1 nelze přečíst.").arg(table));
        counts.append({table, count.value(0).toLongLong()});
    }
    return Outcome::Success(counts);
}

// One database file copied into the folder as NAME-YYYY-MM-DD-HHMMSS.EXT while others may be
// saving (one consistent state of the file), then checked; the oldest copies beyond `keep` go.
Status BackupFile(const QString& path, const QString& folder, const QString& stamp, int keep,
                  QTextStream& out) {
    const QFileInfo info(path);
    // Example: /data/store.db gives store-STAMP.db in the backup folder. A file without a suffix
    // gets none, and completeBaseName keeps inner dots, so a.b.db gives a.b-STAMP.db.
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString target = QDir(folder).filePath(info.completeBaseName() + QLatin1Char('-') + stamp + suffix);
    // An existing copy is never overwritten. A second backup to the same folder within the same
    // second therefore fails.
    if (QFileInfo::exists(target))
        return Status::Failure(
            QStringLiteral("Záloha %1 už existuje.").arg(QDir::toNativeSeparators(target)));
    {
        // Scoped so the source connection is closed before the copy's permissions change and the
        // copy is reopened.
        Database source;
        if (!source.Open(path, DatabaseAccess::ReadOnly))
            return Status::Failure(source.ErrorText().isEmpty() ? source.WriteRefusal() : source.ErrorText());
        QSqlQuery vacuum(source.Connection());
        // SQLite's VACUUM INTO writes one consistent snapshot of the whole file, even from a
        // read-only connection.
        vacuum.prepare(QStringLiteral("VACUUM INTO ?"));
        vacuum.addBindValue(target);
        if (!vacuum.exec()) {
            // A partly written target is removed so that it is not mistaken for a good backup.
            QFile::remove(target);
            return Status::Failure(QStringLiteral("Zálohu %1 nelze zapsat: %2")
                                       .arg(QDir::toNativeSeparators(target), vacuum.lastError().text()));
        }
    }
    // The copy becomes readable and writable by its owner only.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    // The copy is checked as a restore would read it.
    Database copy;
    if (!copy.Open(target, DatabaseAccess::ReadOnly))
        return Status::Failure(
            QStringLiteral("Zálohu %1 nelze otevřít.").arg(QDir::toNativeSeparators(target)));
    QSqlQuery check(copy.Connection());
    // integrity_check returns a single row "ok" for a sound file. Anything else fails the backup,
    // but the checked file stays in place.
    if (!check.exec(QStringLiteral("PRAGMA integrity_check")) || !check.next() ||
        check.value(0).toString() != QLatin1String("ok"))
        return Status::Failure(QStringLiteral("Záloha %1 neprošla kontrolou celistvosti.")
                                   .arg(QDir::toNativeSeparators(target)));
    const auto counts = TableCounts(copy);
    if (!counts.Ok())
        return Status::Failure(counts.error);
    // Closed before old copies are removed, since the counts are already in memory.
    copy.Close();
    QStringList shown;
    for (const auto& [table, rows] : counts.value) {
        // SERIALS tables and SQLite's own tables are counted but left out of the printed summary.
        if (!table.startsWith(QLatin1String("SERIALS")) && !table.startsWith(QLatin1String("sqlite_")))
            shown << QStringLiteral("%1 %2").arg(table).arg(rows);
    }
    out << QStringLiteral("Záloha %1 zapsána a zkontrolována (%2).")
               .arg(QDir::toNativeSeparators(target), shown.join(QStringLiteral(", ")))
        << "\n";
    if (keep > 0) {
        // Each '?' matches one character in a QDir name filter. The pattern has the stamp's shape,
        // so only dated copies of this file match.
        auto any = [](int n) { return QString(n, QLatin1Char('?')); };
        const QString pattern = info.completeBaseName() + QLatin1Char('-') + any(4) + QLatin1Char('-') +
                                any(2) + QLatin1Char('-') + any(2) + QLatin1Char('-') + any(6) + suffix;
        // Sorted by name, and the stamp runs from year to second, so the oldest copies come first.
        // They are removed until keep remain; keep 0 removes none.
        QStringList copies = QDir(folder).entryList({pattern}, QDir::Files, QDir::Name);
        while (copies.size() > keep) {
            const QString old = QDir(folder).filePath(copies.takeFirst());
            // A copy that cannot be removed is left on disk without a message and still counts as
            // handled.
            if (QFile::remove(old))
                out << QStringLiteral("Stará záloha %1 odstraněna.").arg(QDir::toNativeSeparators(old))
                    << "\n";
        }
    }
    return OkStatus();
}

// db backup: both databases of a program folder into date-stamped copies.
int Backup(const QString& programFolder, const QString& folder, int keep, QTextStream& out,
           QTextStream& err) {
    AppPaths::SetProgramFolder(QFileInfo(programFolder).absoluteFilePath());
    // Unlike Create, backup never writes a CERTI.INI.
    if (!QFileInfo::exists(AppPaths::CertiIniPath())) {
        err << QStringLiteral("Ve složce %1 není CERTI.INI.").arg(QDir::toNativeSeparators(programFolder))
            << "\n";
        return kExitFailed;
    }
    if (const Status read = AppPaths::ReadCertiIni(); !read) {
        err << read.error << "\n";
        return kExitFailed;
    }
    if (!QDir().mkpath(folder)) {
        err << QStringLiteral("Složku %1 nelze vytvořit.").arg(QDir::toNativeSeparators(folder)) << "\n";
        return kExitFailed;
    }
    // One stamp serves both databases, so the copies of one run share their date suffix.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    int exitCode = 0;
    // Empty paths are skipped. A server URI only prints a pg_dump command line and marks the run
    // failed, while the other database is still backed up.
    for (const QString& path : {AppPaths::CertificatesDatabase(), AppPaths::SourceTypesDatabase()}) {
        if (path.isEmpty())
            continue;
        if (ServerLocation::IsServerUri(path)) {
            // A server is backed up by its own tool, with the same rights as the program's owner role.
            const Result<ServerLocation> server = ServerLocation::Parse(path);
            // When the URI does not parse, the dump file is named after the fallback "databaze".
            const QString name = server ? server.value.database : QStringLiteral("databaze");
            out << QStringLiteral(
                       "%1 je databázový server: zálohujte jej programem pg_dump, např.\n  pg_dump "
                       "--format=custom --file='%2' '%3'")
                       .arg(server ? server.value.DisplayName() : path,
                            QDir(folder).filePath(name + QLatin1Char('-') + stamp + QStringLiteral(".dump")),
                            path)
                << "\n";
            exitCode = kExitFailed;
            continue;
        }
        if (const Status done = BackupFile(path, folder, stamp, keep, out); !done) {
            err << done.error << "\n";
            exitCode = kExitFailed;
        }
    }
    return exitCode;
}

} // namespace

QString DbCommand::Usage() {
    return QStringLiteral(
        "usage: telvar-cli db create --program-folder DIR   (empty databases where CERTI.INI names none)\n"
        "       telvar-cli db backup --program-folder DIR --to FOLDER [--keep N]\n"
        "       telvar-cli db init postgresql://USER@HOST:PORT/DATABASE\n"
        "       telvar-cli db upgrade postgresql://USER@HOST:PORT/DATABASE   (a database made earlier)\n"
        "       telvar-cli db copy --from SOURCE --to TARGET   (a file or a postgresql:// URI)\n");
}

int DbCommand::Run(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    const QString command = arguments.value(0);
    // init and upgrade take exactly one more argument, the URI; any other count falls through to
    // the usage message.
    if ((command == QLatin1String("init") || command == QLatin1String("upgrade")) && arguments.size() == 2)
        return Prepare(command, arguments.at(1), out, err);
    if (command == QLatin1String("create")) {
        if (arguments.size() == 3 && arguments.at(1) == QLatin1String("--program-folder") &&
            !arguments.at(2).isEmpty())
            return Create(arguments.at(2), out, err);
        err << Usage();
        return kExitUsage;
    }
    if (command == QLatin1String("backup")) {
        QString folder, to, keep;
        // Options come in name and value pairs. An even argument count leaves the last option
        // without a value, and the size check below rejects it.
        for (int i = 1; i + 1 < arguments.size(); i += 2) {
            const QString& name = arguments.at(i);
            QString* value = name == QLatin1String("--program-folder") ? &folder
                             : name == QLatin1String("--to")           ? &to
                             : name == QLatin1String("--keep")         ? &keep
                                                                       : nullptr;
            // An unknown option clears folder, which makes the check below fail and print the
            // usage.
            if (!value) {
                folder.clear();
                break;
            }
            *value = arguments.at(i + 1);
        }
        bool keepOk = true;
        // A missing --keep means 0, so no old copies are removed. A non-number or a negative count
        // is a usage error.
        const int keepCount = keep.isEmpty() ? 0 : keep.toInt(&keepOk);
        if (arguments.size() % 2 == 1 && !folder.isEmpty() && !to.isEmpty() && keepOk && keepCount >= 0)
            return Backup(folder, to, keepCount, out, err);
        err << Usage();
        return kExitUsage;
    }
    if (command == QLatin1String("copy")) {
        QString from, to;
        // Each option must be followed by its value; a repeated option replaces its earlier value.
        for (int i = 1; i < arguments.size(); ++i) {
            const QString& name = arguments.at(i);
            QString* value = name == QLatin1String("--from") ? &from
                             : name == QLatin1String("--to") ? &to
                                                             : nullptr;
            if (!value || i + 1 >= arguments.size()) {
                err << Usage();
                return kExitUsage;
            }
            *value = arguments.at(++i);
        }
        // When either side is missing, the code falls through to the usage message.
        if (!from.isEmpty() && !to.isEmpty())
            return Copy(from, to, out, err);
    }
    err << Usage();
    return kExitUsage;
}
