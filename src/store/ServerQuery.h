#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>
#include <QVariantList>

struct pg_conn;
struct pg_result;

// One statement on a PostgreSQL connection straight through libpq: the values go as bind
// parameters in text form, the statement and its values in one round trip, and the whole result
// comes back in one piece (Qt's driver fetches a forward-only result row by row). Values come out
// as Qt's driver gives them.
class ServerQuery {
public:
    explicit ServerQuery(const QSqlDatabase& db);
    ~ServerQuery();
    ServerQuery(const ServerQuery&) = delete;
    ServerQuery& operator=(const ServerQuery&) = delete;

    // The libpq connection of a PostgreSQL connection; null for any other.
    static pg_conn* Handle(const QSqlDatabase& db);
    // The connection is about to close: what was kept for it (its prepared statements) goes.
    static void Closing(const QSqlDatabase& db);
    // Whether a statement can be sent now: a server connection that is up and not in the middle of
    // another statement's result.
    bool Ready() const;
    // Whether the server connection is inside a transaction (an open BEGIN).
    static bool InTransaction(const QSqlDatabase& db);

    // Runs sql, each ? outside quotes taking the next value ($1, $2, ...); false on a failure,
    // lastError() says why. Texts and dates go as texts, numbers as numbers, Null as Null.
    bool Exec(const QString& sql, const QVariantList& values = {});
    // The rows one after another, as QSqlQuery::next.
    bool next();
    QVariant value(int column) const;
    bool IsNull(int column) const;
    // Without a QVariant: a whole number, and a text.
    qint64 Integer(int column) const;
    QString Text(int column) const;
    int Size() const;
    int numRowsAffected() const;
    QSqlError lastError() const { return m_error; }

    // "SELECT ...; COMMIT": every statement in one round trip; the rows of the first that gives
    // any (later results are only checked for errors).
    bool ExecAll(const QString& sql);

private:
    void Clear();
    void Fail(pg_result* result);

    pg_conn* m_conn = nullptr;
    pg_result* m_result = nullptr;
    int m_row = -1;
    int m_rows = 0;
    QSqlError m_error;
};
