#pragma once

#include "base/Result.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// State of a database file after an attempt to open it.
enum class DatabaseState {
    Closed,    // never opened, or closed
    Open,      // open for reading (and writing unless IsReadOnly)
    NotFound,  // no file at the path: callers show no records and no message
    NotSqlite, // the file is not an SQLite database (an old Jet file, an empty file): never written
    Failed,    // the file could not be opened or read
};

// What a store failure says when its cause gave no text (a file gone between its creation and
// its opening).
inline const QString kUnknownDatabaseError = QStringLiteral("Neznámá chyba databáze.");

// What the operator is told while a commit lost with its server connection cannot be settled.
QString UncertainCommitText(const QString& database);

// How a file is opened: for writing when the file and its folder allow it, or only for reading
// (a read-only use never changes the file).
enum class DatabaseAccess { ReadWrite, ReadOnly };

// One connection to one SQLite database file, opened shared. Opening never creates a file and
// never opens it other than through SQLite: POSIX locks belong to the process, so closing any other
// handle of the file would drop SQLite's locks of every connection. Each connection has the Czech
// collation and the Like function registered.
class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing file. Returns true when the state is Open; ErrorText() says why not
    // (empty for NotFound). A file the program cannot write (or whose folder it cannot write)
    // opens read-only. Only a file of this program opened for writing gets its journal mode set:
    // WAL on a local disk, the rollback journal on a network file system.
    bool Open(const QString& path);
    bool Open(const QString& path, DatabaseAccess access);
    void Close();
    // Opens the same path again when the last attempt failed (locked, missing); true when open.
    bool Reopen();
    // Before a command that needs the file: a file that failed to open (locked at that moment)
    // is opened again, so the window recovers without a restart. True when open.
    bool EnsureOpen();

    // The access of Open(path) in this process: telvar-cli reads only.
    static void SetDefaultAccess(DatabaseAccess access);
    static DatabaseAccess DefaultAccess();

    DatabaseState State() const { return m_state; }
    bool IsOpen() const { return m_state == DatabaseState::Open; }
    bool IsReadOnly() const { return m_readOnly; }
    QString Path() const { return m_path; }
    // The database on a PostgreSQL server (the path is a connection URI) rather than a file.
    bool IsServer() const { return m_server; }
    // The server database has the index of the measurement data's cells (serial look-ups).
    bool HasServerSerialCells() const { return m_serverSerialCells; }
    // The server database's count of transactions that changed the certificates, less those of
    // this connection's write transactions; nothing when the database has no such counter (made
    // by an earlier version).
    std::optional<Result<qint64>> ServerChangeMark();
    // The count itself, as this connection sees it now (its own uncommitted changes included).
    std::optional<Result<qint64>> ServerChangeCount();
    // The file's path, or "database on server" for messages.
    QString DisplayName() const;
    QString ErrorText() const { return m_error; }
    QSqlDatabase Connection() const;

    // Waiting time for a database locked by another connection; applies now and to later opens.
    void SetBusyTimeout(int milliseconds);

    // Write transactions: Begin takes the write lock at once (BEGIN IMMEDIATE).
    Status Begin();
    Status Commit();
    Status Rollback();

    // A server connection lost while it committed: whether the commit took place is asked of the
    // server on a new connection. Commit() returns success when it did (CommitNotice() then says
    // what happened); while the server cannot be reached the answer stays open, and the next write
    // asks again before it begins, so an attempt made again never stores anything twice.
    enum class CommitFate { Committed, RolledBack, Unknown };
    bool HasUncertainCommit() const { return m_uncertain.has_value(); }
    // Asks the server about the open answer; Unknown while it cannot be reached. The answer is
    // given once: afterwards no commit is uncertain.
    CommitFate ResolveUncertainCommit();
    // The row a write transaction stored (remembered with an uncertain commit); 0 when none.
    void SetTransactionRow(qint64 rowId) { m_transactionRow = rowId; }
    qint64 UncertainCommitRow() const { return m_uncertain ? m_uncertain->row : 0; }
    // What the operator is told after a commit whose reply was lost but which took place; empty
    // otherwise. Reading it clears it.
    QString TakeCommitNotice();

    bool HasTable(const QString& table) const;

    // A Like test with the old engine's wildcards on a column, with one ? for the pattern, and the
    // value to bind for it (the server gets the pattern translated to a regular expression).
    QString LikeSql(const QString& column) const;
    QVariant LikeValue(const QString& pattern) const;

    // The damage PRAGMA quick_check finds in an open file ("" when none, or on a server); a file
    // opened for writing is checked once per state and then kept read-only when damaged.
    QString QuickCheck();
    bool IsDamaged() const { return !m_damage.isEmpty(); }
    // What the operator is told about a damaged file, with how to restore the last backup.
    static QString DamagedFileText(const QString& path, const QString& findings);

    // Why a write cannot happen (not open, read-only, damaged); empty when it can.
    QString WriteRefusal() const;
    // A user-facing text for a failed statement on this file.
    QString Describe(const QSqlError& error) const;

    // The journal mode of the open file ("wal", "delete", ...); empty when not open.
    QString JournalMode() const;

    // The file: URI that SQLite opens for a local path (every special character escaped).
    static QString UriForPath(const QString& path);
    // Whether the folder of a path lies on a network file system (NFS, SMB/CIFS, FUSE such as
    // sshfs), where WAL is unsafe; decided by the file system type.
    static bool IsOnNetworkFileSystem(const QString& path);
    static bool IsNetworkFileSystemType(qint64 type);

private:
    enum class Attempt { Opened, NotSqlite, Retry, Failed };
    Attempt Connect(const QString& uriOptions);
    bool RegisterFunctions();
    bool IsOwnSchema() const;
    static void RemoveStaleWalFiles(const QString& path);
    void SetJournalMode();
    void CreateMissingIndexes();
    Status Exec(const QString& sql);
    // The server side (ServerDatabase.cpp).
    bool OpenServer(DatabaseAccess access);
    Status BeginServer();
    Status CommitServer();
    QString DescribeServer(const QSqlError& error) const;
    bool ServerConnectionLost() const;
    bool HasServerTable(const QString& table) const;
    Status LostCommit(const QString& error);
    CommitFate AskCommitFate();

    QString m_path;
    QString m_connectionName;
    QString m_error;
    DatabaseState m_state = DatabaseState::Closed;
    bool m_readOnly = false;
    DatabaseAccess m_access = DatabaseAccess::ReadWrite;
    bool m_server = false;
    QString m_serverName;       // DisplayName of the server database
    QStringList m_serverTables; // this program's tables on the server, locked by a write
    bool m_serverSerialCells = false;
    bool m_serverChanges = false;           // the database counts changes of PROTOCOL
    std::optional<qint64> m_changesAtBegin; // the count when this write transaction took its lock
    qint64 m_ownChanges = 0;                // counted changes made by this connection
    // The server's transaction number and process of the open write transaction.
    struct ServerTransaction {
        qint64 xid = 0;
        int pid = 0;
        qint64 row = 0;
    };
    std::optional<ServerTransaction> m_transaction;
    std::optional<ServerTransaction> m_uncertain; // a commit whose outcome is not known yet
    qint64 m_transactionRow = 0;
    QString m_commitNotice;
    QString m_damage; // why an open file is kept read-only: it is damaged
    int m_busyTimeout = 5000;
    int m_openWait = 5000; // while opening: the busy timeout, or a short wait when retrying
    static constexpr int kRetryWait = 250;
};

// A write transaction that rolls back unless committed.
class WriteTransaction {
public:
    explicit WriteTransaction(Database& db);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    // Whether the write lock was taken, or why not.
    const Status& Started() const { return m_started; }
    Status Commit();

private:
    Database& m_db;
    Status m_started;
    bool m_done = false;
};
