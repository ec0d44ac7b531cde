/*
 * Keeps one named Qt SQL connection to a certificate database file, or to a server through
 * OpenServer, and tracks whether it is open, missing, foreign, failed or closed. Opening a file
 * tries read-write, then read-only, then an immutable read. Each attempt registers the CZECH
 * collation and jetlike before its first query. On a writable file holding this program's tables,
 * Open also sets the journal mode and adds missing indexes. Begin reopens a failed file through
 * EnsureOpen and refuses with WriteRefusal's Czech message when writing is impossible.
 * WriteTransaction pairs Begin with a Rollback on destruction unless Commit succeeded.
 */
#include "store/Database.h"

#include "store/CzechText.h"
#include "store/LegacyJetFile.h"
#include "store/Schema.h"
#include "store/ServerLocation.h"
#include "store/ServerQuery.h"
#include "store/StoreProgress.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <sqlite3.h>
#ifdef Q_OS_LINUX
#include <sys/vfs.h>
#endif

namespace {

// Each connection attempt gets a name not used before, because Qt keeps connections in one
// process-wide registry keyed by name.
QAtomicInteger<quint64> g_connectionCounter;
// The access that Open(path) uses when no explicit access is given, shared by the whole process.
QAtomicInteger<int> g_defaultAccess = int(DatabaseAccess::ReadWrite);

// SQLite passes byte lengths and texts that need not end in NUL; CompareUtf8 takes them exactly as
// given.
int CzechCollate(void*, int lengthA, const void* a, int lengthB, const void* b) {
    return CzechText::CompareUtf8(static_cast<const char*>(a), lengthA, static_cast<const char*>(b), lengthB);
}

// The aux slot holds a heap-allocated shared_ptr, so freeing the slot drops one reference to the
// compiled pattern.
void DeleteCompiledLike(void* p) {
    delete static_cast<std::shared_ptr<const CzechText::CompiledLike>*>(p);
}

// jetlike(pattern, text): Null when either is Null.
void JetLikeFunction(sqlite3_context* context, int, sqlite3_value** argv) {
    // argv[0] is the pattern and argv[1] the text.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // Slot 0 is tied to argument 0, so while the pattern stays the same from row to row, SQLite
    // keeps the compiled pattern and it is parsed only once.
    auto* cached =
        static_cast<std::shared_ptr<const CzechText::CompiledLike>*>(sqlite3_get_auxdata(context, 0));
    if (!cached) {
        const char* pattern = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        const int patternLength = sqlite3_value_bytes(argv[0]);
        auto* compiled = new std::shared_ptr<const CzechText::CompiledLike>(
            CzechText::CompileLike(pattern, patternLength));
        // SQLite owns the pointer from here on and may free it at once, so the slot is read again
        // rather than relying on compiled.
        sqlite3_set_auxdata(context, 0, compiled, DeleteCompiledLike);
        cached =
            static_cast<std::shared_ptr<const CzechText::CompiledLike>*>(sqlite3_get_auxdata(context, 0));
        if (!cached) {
            // SQLite dropped the cache at once (a non-constant pattern): match without it.
            const auto once = CzechText::CompileLike(pattern, patternLength);
            const char* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
            sqlite3_result_int(context,
                               CzechText::MatchLike(*once, text, sqlite3_value_bytes(argv[1])) ? 1 : 0);
            return;
        }
    }
    const char* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    sqlite3_result_int(context, CzechText::MatchLike(**cached, text, sqlite3_value_bytes(argv[1])) ? 1 : 0);
}

// The Qt driver hands out its connection as a QVariant. Unless that holds a sqlite3*, the result
// is null, and SetBusyTimeout, RegisterFunctions and Rollback then skip their SQLite-only steps.
sqlite3* Handle(const QSqlDatabase& db) {
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

Database::~Database() {
    Close();
}

QString Database::UriForPath(const QString& path) {
    const QByteArray utf8 = QFileInfo(path).absoluteFilePath().toUtf8();
    QByteArray encoded;
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain)
            encoded += char(c);
        else
            encoded += '%' + QByteArray::number(c, 16).rightJustified(2, '0').toUpper();
    }
    if (!encoded.startsWith('/'))
        encoded.prepend('/');
    return QStringLiteral("file://") + QString::fromLatin1(encoded);
}

bool Database::IsNetworkFileSystemType(qint64 type) {
    // Magic numbers of statfs(2): file systems whose locks or shared memory do not reach every
    // host that may open the file.
    static const quint32 network[] = {
        0x6969,     // NFS
        0x517B,     // SMB
        0xFF534D42, // CIFS
        0xFE534D42, // SMB2
        0x65735546, // FUSE (sshfs and the like)
        0x73757245, // Coda
        0x5346414F, // AFS
        0x6B414653, // kAFS
        0x01021997, // 9P
        0x00C36400, // Ceph
    };
    // Keeps the low 32 bits, so a constant such as 0xFF534D42 still matches when statfs reports it
    // as a negative number in a signed field.
    const auto t = static_cast<quint32>(type);
    return std::find(std::begin(network), std::end(network), t) != std::end(network);
}

bool Database::IsOnNetworkFileSystem(const QString& path) {
#ifdef Q_OS_LINUX
    struct statfs fs {};
    // The folder is checked because it is where the journals live; a failing statfs counts as a
    // local file system.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (::statfs(folder.constData(), &fs) != 0)
        return false;
    return IsNetworkFileSystemType(qint64(fs.f_type));
#else
    Q_UNUSED(path);
    return false;
#endif
}

void Database::SetDefaultAccess(DatabaseAccess access) {
    g_defaultAccess.storeRelaxed(int(access));
}

DatabaseAccess Database::DefaultAccess() {
    return DatabaseAccess(g_defaultAccess.loadRelaxed());
}

bool Database::Open(const QString& path) {
    return Open(path, DefaultAccess());
}

bool Database::Open(const QString& path, DatabaseAccess access) {
    Close();
    // Another database's count of changes has nothing to do with this one's.
    if (path != m_path)
        m_ownChanges = 0;
    m_path = path;
    m_access = access;
    m_error.clear();
    // Server locations take a separate path and skip everything below.
    if (ServerLocation::IsServerUri(path))
        return OpenServer(access);
    // Only the file's metadata is read here: no handle of the file is opened outside SQLite.
    const QFileInfo info(path);
    // NotFound leaves m_error empty; WriteRefusal builds its message from the path.
    if (path.trimmed().isEmpty() || !info.exists()) {
        m_state = DatabaseState::NotFound;
        return false;
    }
    if (info.isDir()) {
        m_state = DatabaseState::Failed;
        m_error = QStringLiteral("%1 je složka, ne soubor databáze.").arg(Native(path));
        return false;
    }
    if (info.size() == 0) {
        // SQLite would take an empty file for a new database and write into it.
        m_state = DatabaseState::NotSqlite;
        m_error = QStringLiteral("Soubor %1 je prázdný, není to databáze SQLite. Soubor zůstal beze změny.")
                      .arg(Native(path));
        return false;
    }
    // Writing needs the file and its folder (journals) writable; otherwise read what is there.
    const bool writable = access == DatabaseAccess::ReadWrite && info.isWritable() &&
                          QFileInfo(info.absolutePath()).isWritable();
    Attempt attempt = Attempt::Failed;
    if (writable)
        attempt = Connect(QStringLiteral("mode=rw"));
    // Read-only is tried when writing was not possible or failed outright. A busy or locked file
    // (Retry) or a foreign file is not retried here and ends as Failed or NotSqlite below.
    if (!writable || attempt == Attempt::Failed)
        attempt = Connect(QStringLiteral("mode=ro"));
    // A WAL file in a folder nobody here can write, with no shared-memory file beside it: no
    // writer is at work (it would have made one), so the file is read as it stands.
    if (attempt == Attempt::Failed && !QFileInfo::exists(path + QStringLiteral("-shm")))
        attempt = Connect(QStringLiteral("mode=ro&immutable=1"));
    // Close resets the state, but the attempt's message must survive it, so it is saved first;
    // EnsureOpen later retries a Failed file.
    if (attempt != Attempt::Opened) {
        const QString error = m_error;
        Close();
        m_error = error;
        m_state = attempt == Attempt::NotSqlite ? DatabaseState::NotSqlite : DatabaseState::Failed;
        if (m_state == DatabaseState::NotSqlite)
            m_error = LegacyJetFile::RefusalOfForeignFile(path, m_error);
        return false;
    }
    sqlite3* h = Handle(Connection());
    // The connection counts as read-only when that was asked for or when SQLite opened it so, as
    // after the mode=ro or immutable fallback.
    m_readOnly = access == DatabaseAccess::ReadOnly || sqlite3_db_readonly(h, "main") == 1;
    m_state = DatabaseState::Open;
    // Only this program's own files on a writable connection get their journal mode and indexes
    // changed.
    if (!m_readOnly && IsOwnSchema()) {
        SetJournalMode();
        CreateMissingIndexes();
    }
    return true;
}

void Database::CreateMissingIndexes() {
    // A file made by another tool (converted, migrated) may lack them; every query works without,
    // only slower, so a failure (the file busy) is left for the next opening.
    QSqlQuery present(Connection());
    if (!present.exec(
            QStringLiteral("SELECT type, name FROM sqlite_master WHERE type IN ('table', 'index')")))
        return;
    QStringList tables, indexes;
    while (present.next())
        (present.value(0).toString() == QLatin1String("table") ? tables : indexes)
            << present.value(1).toString();
    QStringList missing;
    // Names compare without regard to letter case, and an index is created only if its table is in
    // the file.
    for (const IndexDefinition& index : Schema::Indexes()) {
        if (tables.contains(QLatin1String(index.table), Qt::CaseInsensitive) &&
            !indexes.contains(QLatin1String(index.name), Qt::CaseInsensitive))
            missing << QString::fromLatin1(index.sql);
    }
    if (missing.isEmpty())
        return;
    StoreProgress::Report(
        QStringLiteral("Vytvářím indexy databáze %1, čekejte prosím...").arg(Native(m_path)));
    sqlite3* h = Handle(Connection());
    // No wait for locks: a busy file makes BEGIN fail at once, and the indexes are tried again at
    // the next opening; the usual timeout is restored afterwards.
    sqlite3_busy_timeout(h, 0);
    // All missing indexes go into one transaction. The && skips the rest after the first failure
    // and everything is rolled back, so a file never keeps only some of them.
    if (Exec(QStringLiteral("BEGIN IMMEDIATE")).Ok()) {
        bool ok = true;
        for (const QString& sql : missing)
            ok = ok && Exec(sql).Ok();
        if (!ok || !Exec(QStringLiteral("COMMIT")).Ok())
            Exec(QStringLiteral("ROLLBACK"));
    }
    sqlite3_busy_timeout(h, m_busyTimeout);
    // Ends the progress report begun above; every path past the Report call reaches this line.
    StoreProgress::Finish();
}

Database::Attempt Database::Connect(const QString& uriOptions) {
    // Drops the connection of any earlier attempt before a new one is registered.
    Close();
    m_connectionName = QStringLiteral("telvar_store_%1").arg(++g_connectionCounter);
    const QString path = m_path;
    auto failed = [this](const QSqlError& error) {
        // The low byte is SQLite's primary result code, so extended codes reduce to it: 517
        // (0x205) becomes 5, SQLITE_BUSY.
        const int code = error.nativeErrorCode().toInt() & 0xff;
        m_error = Describe(error);
        if (code == SQLITE_NOTADB) {
            m_error = QStringLiteral("Soubor %1 není databáze SQLite (například starší databáze Access). "
                                     "Program do něj nezapisuje.")
                          .arg(Native(m_path));
            return Attempt::NotSqlite;
        }
        return code == SQLITE_BUSY || code == SQLITE_LOCKED ? Attempt::Retry : Attempt::Failed;
    };
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        // mode=rw opens an existing file for writing and never creates one.
        db.setDatabaseName(UriForPath(path) + QLatin1Char('?') + uriOptions);
        if (!db.open())
            return failed(db.lastError());
    }
    // Registered before any query, because index creation and every query using COLLATE CZECH or
    // jetlike need them on this connection.
    if (!RegisterFunctions()) {
        m_error = QStringLiteral("Databázi %1 nelze připravit (porovnávání textů).").arg(Native(path));
        return Attempt::Failed;
    }
    sqlite3* h = Handle(Connection());
    // SQLite opens files lazily, so the read below is where a locked or foreign file shows up. It
    // waits m_openWait, which EnsureOpen can shorten, and the normal timeout returns afterwards.
    sqlite3_busy_timeout(h, m_openWait);
    // SQLite's own answer tells a database from any other file.
    QSqlQuery check(Connection());
    const bool read = check.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    sqlite3_busy_timeout(h, m_busyTimeout);
    if (!read)
        return failed(check.lastError());
    return Attempt::Opened;
}

// Does nothing when already open; with no remembered path it fails without touching the state.
bool Database::Reopen() {
    if (m_state == DatabaseState::Open)
        return true;
    if (m_path.isEmpty())
        return false;
    return Open(m_path, m_access);
}

bool Database::EnsureOpen() {
    // A server connection lost since the last command (server restarted, network cut) is made again.
    if (m_server && m_state == DatabaseState::Open && ServerConnectionLost())
        Open(m_path, m_access);
    // Only Failed is retried here: NotFound, NotSqlite and Closed stay as they are until Open is
    // called.
    if (m_state == DatabaseState::Failed) {
        // A file still locked fails at once: the command goes on without it and the next tries again.
        m_openWait = std::min(m_busyTimeout, kRetryWait);
        Reopen();
        m_openWait = m_busyTimeout;
    }
    return IsOpen();
}

bool Database::IsOwnSchema() const {
    // Tables of this program with every column it needs; other files keep their journal mode.
    bool any = false;
    for (const char* table : {"PROTOCOL", "SOURCE_O", "CUSTOMERS"}) {
        QSqlQuery q(Connection());
        q.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
        q.addBindValue(QString::fromLatin1(table));
        if (!q.exec())
            return false;
        QStringList present;
        while (q.next())
            present << q.value(0).toString();
        if (present.isEmpty())
            continue;
        for (const ColumnInfo& column : Schema::Table(QString::fromLatin1(table))) {
            if (!present.contains(QString::fromLatin1(column.name), Qt::CaseInsensitive))
                return false;
        }
        any = true;
    }
    return any;
}

void Database::SetJournalMode() {
    // WAL lets readers and the writer work at the same time, but needs shared memory on one host.
    const bool network = IsOnNetworkFileSystem(m_path);
    const QString mode = JournalMode();
    QSqlQuery q(Connection());
    if (network && mode == QLatin1String("wal"))
        q.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    else if (!network && mode != QLatin1String("wal"))
        q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
}

// Empty when closed or on a server; an empty mode is never "wal".
QString Database::JournalMode() const {
    if (m_connectionName.isEmpty() || m_server)
        return QString();
    QSqlQuery q(Connection());
    if (!q.exec(QStringLiteral("PRAGMA journal_mode")) || !q.next())
        return QString();
    return q.value(0).toString().toLower();
}

void Database::Close() {
    if (!m_connectionName.isEmpty()) {
        {
            // The local QSqlDatabase copy ends with this scope, before removeDatabase runs,
            // because Qt expects no copy of the connection to remain in use.
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            if (m_server)
                ServerQuery::Closing(db);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
        m_connectionName.clear();
    }
    // Path, access and error are kept, so Reopen and WriteRefusal can still use them.
    m_state = DatabaseState::Closed;
    m_readOnly = false;
    m_server = false;
    m_serverTables.clear();
    m_serverSerialCells = false;
    m_serverChanges = false;
    m_changesAtBegin.reset();
}

// Looks the connection up by name without opening it; with no name the result is an invalid
// QSqlDatabase.
QSqlDatabase Database::Connection() const {
    if (m_connectionName.isEmpty())
        return QSqlDatabase();
    return QSqlDatabase::database(m_connectionName, false);
}

// Sets both the normal wait and the open wait. A server gets the value as lock_timeout; a SQLite
// handle, which is null for a server, gets it as its busy timeout.
void Database::SetBusyTimeout(int milliseconds) {
    m_busyTimeout = milliseconds;
    m_openWait = milliseconds;
    if (m_server && IsOpen()) {
        QSqlQuery q(Connection());
        q.exec(QStringLiteral("SET lock_timeout = %1").arg(milliseconds));
    }
    if (sqlite3* h = Handle(Connection()))
        sqlite3_busy_timeout(h, milliseconds);
}

// Fails without a SQLite handle. jetlike takes exactly two arguments and is marked deterministic,
// because its result depends only on them.
bool Database::RegisterFunctions() {
    sqlite3* h = Handle(Connection());
    if (!h)
        return false;
    if (sqlite3_create_collation_v2(h, CzechText::kCollation, SQLITE_UTF8, nullptr, CzechCollate, nullptr) !=
        SQLITE_OK)
        return false;
    return sqlite3_create_function_v2(h, CzechText::kLikeFunction, 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                      nullptr, JetLikeFunction, nullptr, nullptr, nullptr) == SQLITE_OK;
}

Status Database::Exec(const QString& sql) {
    QSqlQuery q(Connection());
    if (!q.exec(sql))
        return Status::Failure(Describe(q.lastError()));
    return OkStatus();
}

// EnsureOpen first gives a file that failed earlier another chance; an empty refusal means writing
// is allowed. BEGIN IMMEDIATE takes the write lock at once, so a conflicting writer fails here
// rather than at the first write.
Status Database::Begin() {
    EnsureOpen();
    const QString refusal = WriteRefusal();
    if (!refusal.isEmpty())
        return Status::Failure(refusal);
    if (m_server)
        return BeginServer();
    return Exec(QStringLiteral("BEGIN IMMEDIATE"));
}

// No EnsureOpen here: a new connection would not hold the transaction that Begin opened.
Status Database::Commit() {
    if (!IsOpen())
        return Status::Failure(WriteRefusal());
    if (m_server)
        return CommitServer();
    return Exec(QStringLiteral("COMMIT"));
}

Status Database::Rollback() {
    if (!IsOpen())
        return Status::Failure(WriteRefusal());
    m_changesAtBegin.reset();
    sqlite3* h = Handle(Connection());
    // With autocommit on, no transaction is open, for instance after SQLite has rolled one back
    // itself, so success is returned instead of letting ROLLBACK fail. A server has no handle and
    // always sends ROLLBACK.
    if (h && sqlite3_get_autocommit(h))
        return OkStatus();
    return Exec(QStringLiteral("ROLLBACK"));
}

bool Database::HasTable(const QString& table) const {
    if (!IsOpen())
        return false;
    if (m_server)
        return HasServerTable(table);
    QSqlQuery q(Connection());
    // Table names match without regard to letter case.
    q.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
    q.addBindValue(table);
    return q.exec() && q.next();
}

// An empty result means writing is allowed; Closed gets the generic message.
QString Database::WriteRefusal() const {
    switch (m_state) {
    case DatabaseState::Open:
        if (m_readOnly)
            return QStringLiteral("Databáze %1 je jen pro čtení; změny nelze uložit.").arg(DisplayName());
        return QString();
    case DatabaseState::NotFound:
        // A window loaded before the paths were set has no file to name.
        if (m_path.trimmed().isEmpty())
            return QStringLiteral(
                "Databáze nebyla nalezena: cesta k ní není nastavena (Systém – Cesty k souborům).");
        return QStringLiteral("Databáze %1 nebyla nalezena.").arg(Native(m_path));
    case DatabaseState::NotSqlite:
    case DatabaseState::Failed:
        return m_error;
    case DatabaseState::Closed:
        break;
    }
    return QStringLiteral("Databáze není otevřena.");
}

QString Database::DisplayName() const {
    return m_server ? m_serverName : Native(m_path);
}

QString Database::Describe(const QSqlError& error) const {
    if (m_server)
        return DescribeServer(error);
    const QString file = Native(m_path);
    // The low byte gives the primary code, as in Connect. The driver's database text is preferred
    // as detail and ends every message that has no case of its own.
    const int code = error.nativeErrorCode().toInt() & 0xff;
    const QString detail = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    switch (code) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("Databáze %1 je uzamčena jiným programem nebo pracovní stanicí. "
                              "Zkuste akci za chvíli zopakovat.")
            .arg(file);
    case SQLITE_READONLY:
        return QStringLiteral("Databáze %1 je jen pro čtení; změny nelze uložit.").arg(file);
    case SQLITE_CANTOPEN:
        return QStringLiteral("Soubor databáze %1 nelze otevřít (chybí nebo k němu či jeho složce "
                              "nejsou oprávnění).")
            .arg(file);
    case SQLITE_NOTADB:
        return QStringLiteral("Soubor %1 není databáze SQLite. Program do něj nezapisuje.").arg(file);
    case SQLITE_CORRUPT:
        return QStringLiteral("Databáze %1 je poškozena.").arg(file);
    case SQLITE_FULL:
        return QStringLiteral("Na disku není místo pro databázi %1.").arg(file);
    case SQLITE_CONSTRAINT: {
        const QString marker = QStringLiteral("CHECK constraint failed: ");
        const int at = detail.indexOf(marker);
        // Takes the first word after the marker as the column: "CHECK constraint failed:
        // S_Customer" names S_Customer. Other constraint failures fall back to the generic
        // message.
        if (at >= 0) {
            const QString column = detail.mid(at + marker.size()).section(QLatin1Char(' '), 0, 0);
            return QStringLiteral("Hodnotu sloupce %1 nelze uložit: je delší, než sloupec dovoluje, "
                                  "nebo mimo jeho rozsah.")
                .arg(column);
        }
        break;
    }
    default:
        break;
    }
    return QStringLiteral("Chyba databáze %1: %2").arg(file, detail);
}

// Begin runs in the constructor, and its Status is kept so that Commit can return the refusal.
WriteTransaction::WriteTransaction(Database& db) : m_db(db), m_started(db.Begin()) {}

// Rolls back when Begin succeeded but no Commit did, so leaving the scope early undoes the writes.
WriteTransaction::~WriteTransaction() {
    if (m_started.Ok() && !m_done)
        m_db.Rollback();
}

Status WriteTransaction::Commit() {
    if (!m_started.Ok())
        return m_started;
    Status s = m_db.Commit();
    // Only a successful commit marks the transaction done; after a failed one the destructor still
    // rolls back.
    if (s.Ok())
        m_done = true;
    return s;
}
