#include "store/SingleFile.h"

#include "store/Database.h"

#include <QSqlQuery>

Status UseRollbackJournal(Database& db) {
    if (!db.IsOpen())
        return Status::Failure(db.WriteRefusal());
    QSqlQuery q(db.Connection());
    if (!q.exec(QStringLiteral("PRAGMA journal_mode=DELETE")))
        return Status::Failure(db.Describe(q.lastError()));
    return OkStatus();
}
