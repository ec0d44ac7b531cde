#pragma once

#include "base/Result.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

// State of a database file after an attempt to open it.
enum class DatabaseState {
    Closed,    // never opened, or closed
    Open,      // open for reading (and writing unless IsReadOnly)
    NotFound,  // no file at the path: callers show no records and no message
    NotSqlite, // the file is not an SQLite database (an old Jet file, an empty file): never written
    Failed,    // the file could not be opened or read
};

// One connection to one SQLite database file, opened shared and writable. Opening never creates
// a file. Each connection has the Czech collation and the Like function registered.
class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing file. Returns true when the state is Open; ErrorText() says why not
    // (empty for NotFound).
    bool Open(const QString& path);
    void Close();

    DatabaseState State() const { return m_state; }
    bool IsOpen() const { return m_state == DatabaseState::Open; }
    bool IsReadOnly() const { return m_readOnly; }
    QString Path() const { return m_path; }
    QString ErrorText() const { return m_error; }
    QSqlDatabase Connection() const;

    // Waiting time for a database locked by another connection; applies now and to later opens.
    void SetBusyTimeout(int milliseconds);

    // Write transactions: Begin takes the write lock at once (BEGIN IMMEDIATE).
    Status Begin();
    Status Commit();
    Status Rollback();

    bool HasTable(const QString& table) const;

    // Why a write cannot happen (not open, read-only); empty when it can.
    QString WriteRefusal() const;
    // A user-facing text for a failed statement on this file.
    QString Describe(const QSqlError& error) const;

    // The file: URI that SQLite opens for a local path (every special character escaped).
    static QString UriForPath(const QString& path);
    // Whether the file starts with the SQLite header; otherwise an error text.
    static bool HasSqliteHeader(const QString& path, QString* error);

private:
    bool RegisterFunctions();
    Status Exec(const QString& sql);

    QString m_path;
    QString m_connectionName;
    QString m_error;
    DatabaseState m_state = DatabaseState::Closed;
    bool m_readOnly = false;
    int m_busyTimeout = 5000;
};

// A write transaction that rolls back unless committed.
class WriteTransaction {
public:
    explicit WriteTransaction(Database& db);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    bool Ok() const { return m_started.Ok(); }
    QString ErrorText() const { return m_started.error; }
    Status Commit();

private:
    Database& m_db;
    Status m_started;
    bool m_done = false;
};
