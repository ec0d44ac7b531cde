// The server side of Database: a PostgreSQL database named by a connection URI.
#include "store/CzechText.h"
#include "store/Database.h"
#include "store/ServerLocation.h"
#include "store/ServerQuery.h"
#include "store/ServerSchema.h"

#include <QAtomicInteger>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>
#include <libpq-fe.h>
#include <utility>

namespace {

// Numbers the Qt connection names. Each OpenServer increments it atomically, so every open gets a
// distinct name ("telvar_server_1", "telvar_server_2", ...) even across threads.
QAtomicInteger<quint64> g_serverConnections;

// %1 takes the server's display name. DescribeServer uses this text whenever the connection is
// gone or the error state falls in its connection-loss group.
const QString kLostText =
    QStringLiteral("Spojení se serverem databáze %1 se přerušilo (server neběží nebo je nedostupná síť). "
                   "Nic z rozepsaného se neztratilo; další příkaz se k serveru připojí znovu.");

// libpq says why a connection failed in English: the operator reads the reason in Czech, with
// libpq's own words after it for the administrator.
QString CzechConnectReason(const QString& libpq) {
    // A lower-case fragment of libpq's English error text, and the Czech reason shown for it.
    struct Known {
        const char* marker;
        const char* czech;
    };
    // Tried in order and the first match wins; the broad "ssl" marker stands last so every more
    // specific entry is tried before it.
    static const Known known[] = {
        {"password authentication failed", "server odmítl heslo (zkontrolujte ~/.pgpass)"},
        {"no password supplied",
         "server žádá heslo, ale v ~/.pgpass (PGPASSFILE) pro tuto databázi žádné není"},
        {"fe_sendauth", "server žádá heslo, ale v ~/.pgpass (PGPASSFILE) pro tuto databázi žádné není"},
        {"connection refused", "server na té adrese nepřijímá spojení (neběží, nebo naslouchá jinde)"},
        {"no such file or directory", "server na tomto počítači neběží (jeho soket chybí)"},
        {"could not translate host name", "jméno serveru nelze přeložit na adresu"},
        {"timeout expired", "server neodpověděl včas (neběží nebo je nedostupná síť)"},
        {"network is unreachable", "síť k serveru je nedostupná"},
        {"no route to host", "síť k serveru je nedostupná"},
        {"does not exist", "databáze nebo uživatel na serveru neexistuje"},
        {"no pg_hba.conf entry", "server toto připojení nepovoluje (pg_hba.conf)"},
        {"the database system is starting up", "server se právě spouští"},
        {"the database system is shutting down", "server se právě zastavuje"},
        {"the database system is in recovery mode", "server se právě zotavuje po výpadku"},
        {"too many connections", "server má příliš mnoho spojení"},
        {"server closed the connection unexpectedly", "server spojení nečekaně ukončil"},
        {"ssl", "zabezpečené spojení (SSL) se nepodařilo navázat"},
    };
    // The markers are lower case, so lowering the message makes the match ignore letter case.
    // Example: "FATAL: password authentication failed for user x" yields the password reason
    // followed by that libpq text in parentheses.
    const QString lower = libpq.toLower();
    for (const Known& k : known) {
        if (lower.contains(QLatin1String(k.marker)))
            return QStringLiteral("%1 (%2)").arg(QString::fromUtf8(k.czech), libpq.simplified());
    }
    // No marker found: the libpq text alone, its whitespace runs collapsed to single spaces.
    return libpq.simplified();
}

} // namespace

// %1 takes the database display name; LostCommit also returns this text when the fate stays
// unknown.
QString UncertainCommitText(const QString& database) {
    return QStringLiteral("Spojení se serverem databáze %1 se při ukládání přerušilo a server nyní nelze "
                          "zastihnout, takže není známo, zda byl záznam uložen. Zadané údaje zůstaly v "
                          "editoru. Příští uložení nejprve zjistí od serveru, jak to dopadlo, a záznam "
                          "podruhé neuloží.")
        .arg(database);
}

// Opens the server connection named by m_path. Failure leaves the object Failed with m_error set
// and returns false. Success reads which of the program's tables exist and whether they may be
// written, whether the serial cell index and a readable change table exist, then marks the object
// Open.
bool Database::OpenServer(DatabaseAccess access) {
    m_server = true;
    // A malformed URI or one holding a password fails here, before any connection is tried; the
    // raw path then names the database in the message.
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
    // Pre-increment, so the first name ends in 1; a new name per open keeps Qt from handing back
    // an older connection of the same name.
    m_connectionName = QStringLiteral("telvar_server_%1").arg(++g_serverConnections);
    bool opened = false;
    {
        // The local handle lives only in this block; later steps reach the connection through
        // Connection().
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
        // Not valid when Qt cannot load the QPSQL driver plugin.
        if (!db.isValid()) {
            error = QStringLiteral("Ovladač pro PostgreSQL chybí (balík libqt6sql6-psql).");
        } else {
            // An empty host and a port of -1 leave libpq's defaults in place.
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
            // Keywords from the URI's query follow the two defaults. Parse has already refused
            // password keywords and values with spaces, ';', quotes or backslashes, so the ';'
            // join keeps one keyword per entry.
            for (auto it = location.options.cbegin(); it != location.options.cend(); ++it)
                options << it.key() + QLatin1Char('=') + it.value();
            db.setConnectOptions(options.join(QLatin1Char(';')));
            // The server's or libpq's own text is preferred; Qt's general text is used only when
            // that is empty.
            opened = db.open();
            if (!opened)
                error = db.lastError().databaseText().trimmed().isEmpty()
                            ? db.lastError().text()
                            : db.lastError().databaseText().trimmed();
        }
    }
    // The server flag and display name are saved around Close() and set again, so the failed state
    // still names the server.
    if (!opened) {
        const QString name = m_serverName;
        Close();
        m_server = true;
        m_serverName = name;
        m_state = DatabaseState::Failed;
        // The message ends with the Czech reason and libpq's words, e.g. "...: server odmítl heslo
        // (...) (FATAL: password authentication failed ...)".
        m_error = QStringLiteral("K databázi %1 se nelze připojit: %2").arg(name, CzechConnectReason(error));
        return false;
    }
    // lock_timeout takes m_busyTimeout as a bare number, which the server reads as milliseconds.
    // Read-only access also makes every transaction on this session read-only, so a write fails
    // with the read-only state that DescribeServer reports.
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
        // Names come sorted and upper-cased (CUSTOMERS, PROTOCOL, SOURCE_O), the order in which
        // BeginServer locks them. One table lacking insert, update or delete rights makes the
        // whole database read-only; with none found writable stays true.
        bool writable = true;
        while (q.next()) {
            m_serverTables << q.value(0).toString();
            writable = writable && q.value(1).toBool();
        }
        m_readOnly = access == DatabaseAccess::ReadOnly || !writable;
    } else {
        // If the catalogue cannot be read, only the requested access decides.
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
        // If this query fails, both flags keep the values they had.
        m_serverSerialCells = q.value(0).toBool();
        m_serverChanges = q.value(1).toBool();
    }
    m_state = DatabaseState::Open;
    return true;
}

// A connection without a libpq handle also counts as lost.
bool Database::ServerConnectionLost() const {
    PGconn* c = ServerQuery::Handle(Connection());
    return !c || PQstatus(c) == CONNECTION_BAD;
}

// Tables, partitioned tables and views on the search path. The name is lowered because unquoted
// names are stored in lower case. A failed query also gives false.
bool Database::HasServerTable(const QString& table) const {
    QSqlQuery q(Connection());
    q.prepare(QStringLiteral("SELECT 1 FROM pg_class c WHERE c.relkind IN ('r', 'p', 'v') "
                             "AND pg_table_is_visible(c.oid) AND c.relname = lower(?)"));
    q.addBindValue(table);
    return q.exec() && q.next();
}

// Starts a write transaction: BEGIN, the table locks, the transaction number and, when possible,
// the change count, sent in one string through ExecAll.
Status Database::BeginServer() {
    // One writer at a time, as with a file: readers go on, other writers wait (up to lock_timeout).
    // With the certificates locked, the change count read now moves only by this transaction.
    const bool locked = m_serverTables.contains(QLatin1String("PROTOCOL"));
    // The tables in OpenServer's sorted order, so two writers request the locks in the same order.
    // With no tables no lock is taken.
    const QString lock = m_serverTables.isEmpty()
                             ? QString()
                             : QStringLiteral("; LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE")
                                   .arg(m_serverTables.join(QStringLiteral(", ")));
    // The count is read only when PROTOCOL is locked, so only this transaction can move it, and
    // when the role may read the counter.
    const bool counted = locked && m_serverChanges;
    // The transaction's number, to ask after a commit whose reply was lost.
    const QString numbers =
        QStringLiteral("; SELECT txid_current()") +
        (counted ? QStringLiteral(", (SELECT n FROM %1)").arg(QLatin1String(ServerSchema::kChangesTable))
                 : QString());
    // Cleared first, so a failed begin leaves no number or count from an earlier transaction.
    m_changesAtBegin.reset();
    m_transaction.reset();
    // All in one round trip.
    ServerQuery q(Connection());
    // On failure the error is kept from q before a separate ROLLBACK ends the aborted transaction.
    if (!q.ExecAll(QStringLiteral("BEGIN") + lock + numbers)) {
        const QString error = Describe(q.lastError());
        ServerQuery(Connection()).Exec(QStringLiteral("ROLLBACK"));
        return Status::Failure(error);
    }
    // The only row set is the SELECT's: column 0 is the transaction number, column 1 the count
    // when counted. The row field starts at 0; CommitServer fills it from m_transactionRow when
    // the commit is lost.
    if (q.next()) {
        m_transaction = ServerTransaction{q.Integer(0), PQbackendPID(ServerQuery::Handle(Connection())), 0};
        if (counted)
            m_changesAtBegin = q.Integer(1);
    }
    return OkStatus();
}

Status Database::CommitServer() {
    // Both values are taken and cleared first, so neither outlives this commit, whatever its
    // outcome.
    const std::optional<qint64> before = m_changesAtBegin;
    m_changesAtBegin.reset();
    std::optional<ServerTransaction> transaction = m_transaction;
    m_transaction.reset();
    ServerQuery q(Connection());
    // The count this transaction leaves, read just before the commit in the same round trip.
    const QString count =
        before ? QStringLiteral("SELECT n FROM %1; ").arg(QLatin1String(ServerSchema::kChangesTable))
               : QString();
    // The count and COMMIT travel together; the count is the first row set. Example: 40 at begin
    // and 43 before commit add 3 to m_ownChanges.
    if (!q.ExecAll(count + QStringLiteral("COMMIT"))) {
        const QString error = Describe(q.lastError());
        // Only a failure with a known transaction number and a lost connection is uncertain; it is
        // kept in m_uncertain and settled by LostCommit. Any other failure is returned as it is.
        if (transaction && ServerConnectionLost()) {
            transaction->row = m_transactionRow;
            m_uncertain = transaction;
            return LostCommit(error);
        }
        return Status::Failure(error);
    }
    // m_ownChanges sums this connection's committed changes so ServerChangeMark can take them out.
    if (before && q.next())
        m_ownChanges += q.Integer(0) - *before;
    return OkStatus();
}

Status Database::LostCommit(const QString& error) {
    Q_UNUSED(error);
    // Asks on a new connection. Committed: success with a notice the caller takes through
    // TakeCommitNotice. Rolled back: failure saying the save may be repeated. Unknown: the
    // uncertain text, and m_uncertain stays set for a later ResolveUncertainCommit.
    switch (ResolveUncertainCommit()) {
    case CommitFate::Committed:
        m_commitNotice =
            QStringLiteral("Spojení se serverem databáze %1 se při ukládání přerušilo. Po novém připojení "
                           "server potvrdil, že záznam byl uložen.")
                .arg(m_serverName);
        return OkStatus();
    case CommitFate::RolledBack:
        return Status::Failure(
            QStringLiteral("Spojení se serverem databáze %1 se při ukládání přerušilo. Po novém připojení "
                           "server potvrdil, že se nic neuložilo; uložení lze zopakovat.")
                .arg(m_serverName));
    case CommitFate::Unknown:
        break;
    }
    return Status::Failure(UncertainCommitText(m_serverName));
}

// m_uncertain is cleared only once the fate is known, so an Unknown answer leaves the question for
// the next attempt.
Database::CommitFate Database::ResolveUncertainCommit() {
    if (!m_uncertain)
        return CommitFate::Unknown;
    const CommitFate fate = AskCommitFate();
    if (fate != CommitFate::Unknown)
        m_uncertain.reset();
    return fate;
}

// Reopens when needed, then asks the server for the transaction's status every 50 ms for about 10
// seconds, ending the old server process once if the transaction is still open.
Database::CommitFate Database::AskCommitFate() {
    // A new connection: the old one is gone.
    if (!m_server || ServerConnectionLost() || m_state != DatabaseState::Open)
        Open(m_path, m_access);
    if (!IsOpen() || !m_uncertain)
        return CommitFate::Unknown;
    const ServerTransaction pending = *m_uncertain;
    QElapsedTimer waited;
    waited.start();
    bool ended = false;
    for (;;) {
        ServerQuery q(Connection());
        // A failed status query, e.g. when the new connection drops too, gives Unknown.
        if (!q.Exec(QStringLiteral("SELECT txid_status(?)"), {pending.xid}) || !q.next())
            return CommitFate::Unknown;
        const QString status = q.Text(0);
        if (status == QLatin1String("committed"))
            return CommitFate::Committed;
        // Aborted, or too old to be known (then it never held the lock this one waits behind).
        if (status != QLatin1String("in progress"))
            return CommitFate::RolledBack;
        // Still open on the server (it has not noticed the lost connection yet): ending its
        // process settles it one way or the other.
        if (!ended && pending.pid > 0) {
            // Only that process while it still holds that transaction (a process number is reused).
            ServerQuery end(Connection());
            // txid_current() gave the 64-bit number (epoch and 32-bit id); backend_xid holds only
            // the 32-bit id, so the number is compared modulo 2^32. Example: 4294967396 compares
            // as 100. Termination is tried once; later rounds only check the status.
            end.Exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE pid = "
                                    "CAST(? AS integer) AND backend_xid::text::bigint = ? % 4294967296"),
                     {pending.pid, pending.xid});
            ended = true;
        }
        // Still in progress after 10000 ms: Unknown.
        if (waited.elapsed() > 10000)
            return CommitFate::Unknown;
        QThread::msleep(50);
    }
}

// Returns the notice and empties it, so it is shown only once.
QString Database::TakeCommitNotice() {
    return std::exchange(m_commitNotice, QString());
}

// No count (nullopt) for a file or when the counter is not readable; a failed read gives a failure
// result instead.
std::optional<Result<qint64>> Database::ServerChangeCount() {
    if (!m_server || !m_serverChanges)
        return std::nullopt;
    ServerQuery q(Connection());
    if (!q.Exec(QStringLiteral("SELECT n FROM %1").arg(QLatin1String(ServerSchema::kChangesTable))) ||
        !q.next())
        return Result<qint64>::Failure(Describe(q.lastError()));
    return Result<qint64>::Success(q.Integer(0));
}

// This connection's own commits are taken out, so the mark moves only when others commit. Example:
// count 50, own 3 gives 47; an own commit of 2 makes 52 and 5, still 47.
std::optional<Result<qint64>> Database::ServerChangeMark() {
    auto count = ServerChangeCount();
    if (count && count->Ok())
        count->value -= m_ownChanges;
    return count;
}

// The checks run in order: a lost connection is tested first, so any error while the link is down
// reads as lost.
QString Database::DescribeServer(const QSqlError& error) const {
    const QString name = m_serverName;
    const QString state = error.nativeErrorCode();
    const QString detail =
        error.databaseText().trimmed().isEmpty() ? error.text() : error.databaseText().trimmed();
    // These states, like a broken connection, get the lost-connection text.
    if (ServerConnectionLost() || state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01") ||
        state == QLatin1String("57P02") || state == QLatin1String("57P03"))
        return kLostText.arg(name);
    // A lock wait longer than lock_timeout and the other contention states all read as the
    // database being locked by another workstation.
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
    // The constraint name is the text up to the next quote: "... violates check constraint \"x\"
    // ..." gives x. Without the marker the general message below is used.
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

// Must be used with LikeValue on the same object: the server form compares the lowered value
// against a regex, the file form calls the SQL function with the plain pattern.
QString Database::LikeSql(const QString& column) const {
    if (m_server)
        // The expression of the trigram indexes, so they serve the match.
        return QStringLiteral("lower(%1 COLLATE czech_exact) ~ ?").arg(column);
    return QStringLiteral("%1(?, %2)").arg(QLatin1String(CzechText::kLikeFunction), column);
}

// On a server the pattern becomes ServerSchema's regex; for a file it is passed as it is.
QVariant Database::LikeValue(const QString& pattern) const {
    return m_server ? QVariant(ServerSchema::LikeRegex(pattern)) : QVariant(pattern);
}
