#include "store/DatabaseCreation.h"

#include "store/Database.h"

#include "store/PathJoin.h"
#include "store/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>
#include <cstdio>
#include <sqlite3.h>

namespace {

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString LastSqliteError(sqlite3* db) {
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("nedostatek paměti");
}

// A new empty database file: step 1 of the creation. The handle stays open for the tables.
Status CreateFile(const QString& path, sqlite3** handle) {
    *handle = nullptr;
    if (QFileInfo::exists(path))
        return Status::Failure(QStringLiteral("Databáze %1 již existuje.").arg(Native(path)));
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
        return Status::Failure(
            QStringLiteral("Databázi %1 nelze vytvořit: složka neexistuje.").arg(Native(path)));
    const QByteArray name = QFileInfo(path).absoluteFilePath().toUtf8();
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const QString text = LastSqliteError(db);
        sqlite3_close(db);
        return Status::Failure(QStringLiteral("Databázi %1 nelze vytvořit: %2").arg(Native(path), text));
    }
    *handle = db;
    return OkStatus();
}

Status CreateTables(sqlite3* db, const QString& path, const QStringList& statements) {
    const QString all =
        QStringLiteral("BEGIN;\n") + statements.join(QStringLiteral(";\n")) + QStringLiteral(";\nCOMMIT;");
    char* message = nullptr;
    if (sqlite3_exec(db, all.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = QString::fromUtf8(message ? message : "");
        sqlite3_free(message);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return Status::Failure(
            QStringLiteral("Tabulky v databázi %1 nelze vytvořit: %2").arg(Native(path), text));
    }
    return OkStatus();
}

Status CloseFile(sqlite3* db, const QString& path) {
    if (sqlite3_close(db) != SQLITE_OK)
        return Status::Failure(
            QStringLiteral("Databázi %1 nelze zavřít: %2").arg(Native(path), LastSqliteError(db)));
    return OkStatus();
}

QStringList ProtocolStatements() {
    return QStringList{Schema::CreateTableSql(QStringLiteral("PROTOCOL"), Schema::Protocol())} +
           Schema::ProtocolIndexSql();
}

QStringList SourceTypeStatements() {
    return QStringList{Schema::CreateTableSql(QStringLiteral("SOURCE_O"), Schema::SourceTypes()),
                       Schema::CreateTableSql(QStringLiteral("CUSTOMERS"), Schema::Customers())} +
           Schema::SourceTypesIndexSql();
}

Status CreateWholeFile(const QString& path, const QStringList& statements) {
    sqlite3* db = nullptr;
    Status s = CreateFile(path, &db);
    if (!s.Ok())
        return s;
    s = CreateTables(db, path, statements);
    const Status closed = CloseFile(db, path);
    if (!s.Ok()) {
        QFile::remove(path); // a file without its tables is of no use
        return s;
    }
    return closed;
}

// Journal files left beside a database belong to that file only.
void RemoveJournals(const QString& path) {
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

enum class CopyOutcome { Copied, NotSqlite, Failed };

// A consistent copy of an SQLite file made by SQLite itself: it holds every committed record,
// also those still in the journal, and no handle of the file is opened outside SQLite (closing
// one would drop the locks of every connection of this process). Written beside the destination
// and renamed over it, so a failure leaves the old destination as it was.
CopyOutcome CopyThroughSqlite(const QString& source, const QString& destination) {
    Database db;
    if (!db.Open(source, DatabaseAccess::ReadOnly))
        return db.State() == DatabaseState::NotSqlite ? CopyOutcome::NotSqlite : CopyOutcome::Failed;
    const QString part = destination + QStringLiteral(".part");
    QFile::remove(part);
    QSqlQuery query(db.Connection());
    query.prepare(QStringLiteral("VACUUM INTO ?"));
    query.addBindValue(QFileInfo(part).absoluteFilePath());
    const bool copied = query.exec();
    query.finish();
    db.Close();
    if (!copied) {
        QFile::remove(part);
        return CopyOutcome::Failed;
    }
    RemoveJournals(destination);
    if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(destination).constData()) != 0) {
        QFile::remove(part);
        return CopyOutcome::Failed;
    }
    return CopyOutcome::Copied;
}

// Any other file, which no connection holds, is copied as it is.
bool CopyPlainFile(const QString& source, const QString& destination) {
    QFile in(source);
    QSaveFile out(destination);
    bool ok = false;
    if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly)) {
        ok = true;
        while (ok && !in.atEnd()) {
            const QByteArray chunk = in.read(1 << 20);
            ok = in.error() == QFileDevice::NoError && out.write(chunk) == chunk.size();
        }
        ok = ok && out.commit();
    }
    if (!ok)
        out.cancelWriting();
    else
        RemoveJournals(destination);
    return ok;
}

} // namespace

namespace DatabaseCreation {

Status CreateCertificatesDatabase(const QString& path) {
    return CreateWholeFile(path, ProtocolStatements());
}

Status CreateSourceTypesDatabase(const QString& path) {
    return CreateWholeFile(path, SourceTypeStatements());
}

} // namespace DatabaseCreation

bool CopyDatabaseFile(const QString& source, const QString& destination, const StoreNotify& notify) {
    const CopyOutcome outcome = CopyThroughSqlite(source, destination);
    const bool ok = outcome == CopyOutcome::Copied ||
                    (outcome == CopyOutcome::NotSqlite && CopyPlainFile(source, destination));
    if (notify)
        notify(ok ? QStringLiteral("Soubor byl zkopírován.")
                  : QStringLiteral("Nastala chyba při kopírování !"),
               !ok);
    return ok;
}

bool CreateEmptyCertificatesDatabase(const QString& programFolder, const StoreNotify& notify) {
    const QString target = JoinRelative(programFolder, QLatin1String(DatabaseCreation::kExtractName));
    const QString backup = JoinRelative(programFolder, QLatin1String(DatabaseCreation::kExtractBackupName));
    auto report = [&notify](const Status& s) {
        if (!s.Ok() && notify)
            notify(s.error, true);
        return s.Ok();
    };

    // 1. Keep the old file as the backup; delete it only when the copy succeeded.
    if (QFileInfo::exists(target) && CopyDatabaseFile(target, backup, notify)) {
        QFile old(target);
        if (old.remove())
            RemoveJournals(target);
        else
            report(Status::Failure(
                QStringLiteral("Soubor %1 nelze smazat: %2").arg(Native(target), old.errorString())));
    }
    // 2. to 4. Create, define the table, close; each step reports its own failure.
    sqlite3* db = nullptr;
    bool ok = report(CreateFile(target, &db));
    if (db)
        ok = report(CreateTables(db, target, ProtocolStatements())) && ok;
    else
        report(
            Status::Failure(QStringLiteral("Tabulku PROTOCOL nelze vytvořit: databáze %1 nebyla vytvořena.")
                                .arg(Native(target))));
    if (db)
        ok = report(CloseFile(db, target)) && ok;
    else
        report(Status::Failure(
            QStringLiteral("Databázi %1 nelze zavřít: nebyla vytvořena.").arg(Native(target))));
    return ok;
}
