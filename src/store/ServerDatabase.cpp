// The server side of Database: a PostgreSQL database named by a connection URI.
#include "store/CzechText.h"
#include "store/Database.h"
#include "store/ServerLocation.h"
#include "store/ServerQuery.h"
#include "store/ServerSchema.h"

#include <QAtomicInteger>
#include <QSqlQuery>
#include <QVariant>
#include <libpq-fe.h>

namespace {

QAtomicInteger<quint64> g_serverConnections;

const QString kLostText =
    QStringLiteral("Spojení se serverem databáze %1 se přerušilo (server neběží nebo je nedostupná síť). "
                   "Nic z rozepsaného se neztratilo; další příkaz se k serveru připojí znovu.");

} // namespace

bool Database::OpenServer(DatabaseAccess access) {
    m_server = true;
    const Result<ServerLocation> parsed = ServerLocation::Parse(m_path);
    if (!parsed) {
        m_serverName = m_path;
        m_state = DatabaseState::Failed;
        m_error = parsed.error;
        return false;
    }
    const ServerLocation& location = parsed.value;
    QString error;
    m_serverName = location.DisplayName();
    m_connectionName = QStringLiteral("telvar_server_%1").arg(++g_serverConnections);
    bool opened = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
        if (!db.isValid()) {
            error = QStringLiteral("Ovladač pro PostgreSQL chybí (balík libqt6sql6-psql).");
        } else {
            if (!location.host.isEmpty())
                db.setHostName(location.host);
            if (location.port > 0)
                db.setPort(location.port);
            db.setDatabaseName(location.database);
            if (!location.user.isEmpty())
                db.setUserName(location.user);
            // No password here ever: libpq reads ~/.pgpass or PGPASSFILE itself.
            QStringList options = {QStringLiteral("connect_timeout=5"),
                                   QStringLiteral("application_name=telvar")};
            for (auto it = location.options.cbegin(); it != location.options.cend(); ++it)
                options << it.key() + QLatin1Char('=') + it.value();
            db.setConnectOptions(options.join(QLatin1Char(';')));
            opened = db.open();
            if (!opened)
                error = db.lastError().databaseText().trimmed().isEmpty()
                            ? db.lastError().text()
                            : db.lastError().databaseText().trimmed();
        }
    }
    if (!opened) {
        const QString name = m_serverName;
        Close();
        m_server = true;
        m_serverName = name;
        m_state = DatabaseState::Failed;
        m_error = QStringLiteral("K databázi %1 se nelze připojit: %2").arg(name, error);
        return false;
    }
    QSqlQuery q(Connection());
    // The settings in one round trip.
    q.exec(QStringLiteral("SET client_min_messages = warning; SET lock_timeout = %1%2")
               .arg(m_busyTimeout)
               .arg(access == DatabaseAccess::ReadOnly
                        ? QStringLiteral("; SET default_transaction_read_only = on")
                        : QString()));
    // This program's tables in a fixed order: a write locks them in it.
    if (q.exec(QStringLiteral("SELECT upper(c.relname), has_table_privilege(c.oid, 'INSERT, UPDATE, DELETE') "
                              "FROM pg_class c WHERE c.relkind IN ('r', 'p') AND pg_table_is_visible(c.oid) "
                              "AND c.relname IN ('protocol', 'source_o', 'customers') ORDER BY 1"))) {
        bool writable = true;
        while (q.next()) {
            m_serverTables << q.value(0).toString();
            writable = writable && q.value(1).toBool();
        }
        m_readOnly = access == DatabaseAccess::ReadOnly || !writable;
    } else {
        m_readOnly = access == DatabaseAccess::ReadOnly;
    }
    if (q.exec(
            // The change count only when this role may read it (a role granted its rights before
            // the counter was added reads the list again every time, as without it).
            QStringLiteral(
                "SELECT to_regclass('%1') IS NOT NULL, CASE WHEN to_regclass('%2') IS NULL THEN false "
                "ELSE has_table_privilege(to_regclass('%2'), 'SELECT') END")
                .arg(QLatin1String(ServerSchema::kCellsIndex), QLatin1String(ServerSchema::kChangesTable))) &&
        q.next()) {
        m_serverSerialCells = q.value(0).toBool();
        m_serverChanges = q.value(1).toBool();
    }
    m_state = DatabaseState::Open;
    return true;
}

bool Database::ServerConnectionLost() const {
    PGconn* c = ServerQuery::Handle(Connection());
    return !c || PQstatus(c) == CONNECTION_BAD;
}

bool Database::HasServerTable(const QString& table) const {
    QSqlQuery q(Connection());
    q.prepare(QStringLiteral("SELECT 1 FROM pg_class c WHERE c.relkind IN ('r', 'p', 'v') "
                             "AND pg_table_is_visible(c.oid) AND c.relname = lower(?)"));
    q.addBindValue(table);
    return q.exec() && q.next();
}

Status Database::BeginServer() {
    // One writer at a time, as with a file: readers go on, other writers wait (up to lock_timeout).
    // With the certificates locked, the change count read now moves only by this transaction.
    const bool locked = m_serverTables.contains(QLatin1String("PROTOCOL"));
    const QString lock = m_serverTables.isEmpty()
                             ? QString()
                             : QStringLiteral("; LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE")
                                   .arg(m_serverTables.join(QStringLiteral(", ")));
    const QString count =
        locked && m_serverChanges
            ? QStringLiteral("; SELECT n FROM %1").arg(QLatin1String(ServerSchema::kChangesTable))
            : QString();
    m_changesAtBegin.reset();
    // All in one round trip.
    ServerQuery q(Connection());
    if (!q.ExecAll(QStringLiteral("BEGIN") + lock + count)) {
        const QString error = Describe(q.lastError());
        ServerQuery(Connection()).Exec(QStringLiteral("ROLLBACK"));
        return Status::Failure(error);
    }
    if (!count.isEmpty() && q.next())
        m_changesAtBegin = q.Integer(0);
    return OkStatus();
}

Status Database::CommitServer() {
    const std::optional<qint64> before = m_changesAtBegin;
    m_changesAtBegin.reset();
    ServerQuery q(Connection());
    // The count this transaction leaves, read just before the commit in the same round trip.
    const QString count =
        before ? QStringLiteral("SELECT n FROM %1; ").arg(QLatin1String(ServerSchema::kChangesTable))
               : QString();
    if (!q.ExecAll(count + QStringLiteral("COMMIT")))
        return Status::Failure(Describe(q.lastError()));
    if (before && q.next())
        m_ownChanges += q.Integer(0) - *before;
    return OkStatus();
}

std::optional<Result<qint64>> Database::ServerChangeCount() {
    if (!m_server || !m_serverChanges)
        return std::nullopt;
    ServerQuery q(Connection());
    if (!q.Exec(QStringLiteral("SELECT n FROM %1").arg(QLatin1String(ServerSchema::kChangesTable))) ||
        !q.next())
        return Result<qint64>::Failure(Describe(q.lastError()));
    return Result<qint64>::Success(q.Integer(0));
}

std::optional<Result<qint64>> Database::ServerChangeMark() {
    auto count = ServerChangeCount();
    if (count && count->Ok())
        count->value -= m_ownChanges;
    return count;
}

QString Database::DescribeServer(const QSqlError& error) const {
    const QString name = m_serverName;
    const QString state = error.nativeErrorCode();
    const QString detail =
        error.databaseText().trimmed().isEmpty() ? error.text() : error.databaseText().trimmed();
    if (ServerConnectionLost() || state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01") ||
        state == QLatin1String("57P02") || state == QLatin1String("57P03"))
        return kLostText.arg(name);
    if (state == QLatin1String("55P03") || state == QLatin1String("40P01") || state == QLatin1String("40001"))
        return QStringLiteral(
                   "Databáze %1 je uzamčena jinou pracovní stanicí. Zkuste akci za chvíli zopakovat.")
            .arg(name);
    if (state == QLatin1String("25006"))
        return QStringLiteral("Databáze %1 je jen pro čtení; změny nelze uložit.").arg(name);
    if (state == QLatin1String("42501"))
        return QStringLiteral("Uživatel nemá v databázi %1 oprávnění k této akci: %2").arg(name, detail);
    if (state == QLatin1String("53100"))
        return QStringLiteral("Na serveru není místo pro databázi %1.").arg(name);
    if (state == QLatin1String("23514")) {
        const QString marker = QStringLiteral("check constraint \"");
        const int at = detail.indexOf(marker);
        if (at >= 0) {
            const QString column = detail.mid(at + marker.size()).section(QLatin1Char('"'), 0, 0);
            return QStringLiteral("Hodnotu sloupce %1 nelze uložit: je delší, než sloupec dovoluje, "
                                  "nebo mimo jeho rozsah.")
                .arg(column);
        }
    }
    return QStringLiteral("Chyba databáze %1: %2").arg(name, detail);
}

QString Database::LikeSql(const QString& column) const {
    if (m_server)
        // The expression of the trigram indexes, so they serve the match.
        return QStringLiteral("lower(%1 COLLATE czech_exact) ~ ?").arg(column);
    return QStringLiteral("%1(?, %2)").arg(QLatin1String(CzechText::kLikeFunction), column);
}

QVariant Database::LikeValue(const QString& pattern) const {
    return m_server ? QVariant(ServerSchema::LikeRegex(pattern)) : QVariant(pattern);
}
