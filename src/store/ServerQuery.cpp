/*
 * Runs SQL straight through libpq on the connection under a Qt PostgreSQL database, without
 * QSqlQuery. Exec turns each ? into $n, binds the values as text with their type codes, and
 * consults a per-connection registry that prepares a statement at its second run and falls back to
 * an unprepared run when the server no longer knows it. ExecAll sends several statements in one
 * round trip and keeps the first result set. Rows are walked with next and read as QVariants of
 * the kinds Qt's driver would produce. Closing drops a closing connection's entries from the
 * registry.
 */
#include "store/ServerQuery.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QSqlDriver>
#include <cmath>
#include <cstdlib>
#include <libpq-fe.h>
#include <limits>
#include <vector>

namespace {

// Type codes of the server's built-in types (pg_type.oid).
constexpr Oid kBool = 16;
constexpr Oid kInt8 = 20;
constexpr Oid kInt2 = 21;
constexpr Oid kInt4 = 23;
constexpr Oid kOid = 26;
constexpr Oid kFloat4 = 700;
constexpr Oid kFloat8 = 701;
constexpr Oid kNumeric = 1700;

// The kind of value Qt's driver makes of a column type.
QMetaType::Type KindOf(Oid type) {
    switch (type) {
    case kBool:
        return QMetaType::Bool;
    case kInt8:
        return QMetaType::LongLong;
    case kInt2:
    case kInt4:
    case kOid:
        return QMetaType::Int;
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return QMetaType::Double;
    default:
        return QMetaType::QString;
    }
}

double DoubleOf(const char* text) {
    if (qstrcmp(text, "NaN") == 0)
        return std::numeric_limits<double>::quiet_NaN();
    if (qstrcmp(text, "Infinity") == 0)
        return std::numeric_limits<double>::infinity();
    if (qstrcmp(text, "-Infinity") == 0)
        return -std::numeric_limits<double>::infinity();
    return QByteArrayView(text).toDouble();
}

// A value as a bind parameter: its text (UTF-8) and its type (0 lets the server decide, as for a
// quoted literal).
struct Parameter {
    QByteArray text;
    Oid type = 0;
    bool null = false;
};

// Invalid or null gives SQL NULL. Every integer kind is sent as int8, doubles as float8 with 17
// significant digits so they read back unchanged, and anything else as UTF-8 text with type 0: a
// QString "12" stays untyped and the server infers its type.
Parameter ParameterOf(const QVariant& value) {
    Parameter p;
    if (!value.isValid() || value.isNull()) {
        p.null = true;
        return p;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        p.text = value.toBool() ? "t" : "f";
        p.type = kBool;
        return p;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULongLong:
        p.text = value.toString().toLatin1();
        p.type = kInt8;
        return p;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        p.type = kFloat8;
        if (std::isnan(d))
            p.text = "NaN";
        else if (std::isinf(d))
            p.text = d > 0 ? "Infinity" : "-Infinity";
        else
            p.text = QByteArray::number(d, 'g', 17);
        return p;
    }
    default:
        p.text = value.toString().toUtf8();
        return p;
    }
}

// Statements run more than once on a connection are prepared there at their second run: the
// server then plans them once (planning costs more than running a look-up by an index). Kept by
// connection and server process, so a new connection at the same address starts afresh.
class PreparedStatements {
public:
    // Once: a first run, or a new statement while the registry is full; PrepareNow: the second
    // run; Prepared: any run after that.
    enum class Use { Once, PrepareNow, Prepared };
    // How to run the statement (its text and the types of its values) on the connection, and its
    // number there when it is to be prepared or already is.
    static Use For(PGconn* conn, const QByteArray& key, int& number) {
        QMutexLocker lock(&s_mutex);
        // Entries are keyed by handle and server process id, so a new connection that reuses a
        // freed handle address but talks to a new process starts with an empty entry.
        Connection& c = s_connections[{conn, PQbackendPID(conn)}];
        const auto it = c.numbers.find(key);
        if (it == c.numbers.end()) {
            if (c.numbers.size() < kMaxStatements)
                c.numbers.insert(key, 0);
            return Use::Once;
        }
        if (*it == 0)
            *it = ++c.last;
        number = *it;
        return c.prepared.contains(number) ? Use::Prepared : Use::PrepareNow;
    }
    static QByteArray Name(int number) { return "telvar_" + QByteArray::number(number); }
    static void Prepared(PGconn* conn, int number) {
        QMutexLocker lock(&s_mutex);
        s_connections[{conn, PQbackendPID(conn)}].prepared.insert(number);
    }
    // The server does not know the statement (or preparing failed): prepared again at its next run.
    static void Forget(PGconn* conn, const QByteArray& key) {
        QMutexLocker lock(&s_mutex);
        Connection& c = s_connections[{conn, PQbackendPID(conn)}];
        // The key keeps its number, so its next run is PrepareNow under the same name.
        c.prepared.remove(c.numbers.value(key));
    }
    // The connection closes: its statements go with it.
    static void Drop(PGconn* conn) {
        QMutexLocker lock(&s_mutex);
        // Removes every entry of the handle, whatever its process id.
        s_connections.removeIf([conn](const auto& entry) { return entry.key().first == conn; });
    }

private:
    struct Connection {
        QHash<QByteArray, int> numbers; // 0: run once so far
        QSet<int> prepared;
        int last = 0;
    };
    static constexpr int kMaxStatements = 256;
    static inline QMutex s_mutex;
    static inline QHash<QPair<const void*, int>, Connection> s_connections;
};

} // namespace

ServerQuery::ServerQuery(const QSqlDatabase& db) : m_conn(Handle(db)) {}

ServerQuery::~ServerQuery() {
    Clear();
}

// Null when there is no driver or the driver's handle is not a libpq connection.
pg_conn* ServerQuery::Handle(const QSqlDatabase& db) {
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    // The driver names the type after libpq's struct.
    if (!v.isValid() || (qstrcmp(v.typeName(), "PGconn*") != 0 && qstrcmp(v.typeName(), "pg_conn*") != 0))
        return nullptr;
    // The variant holds the PGconn pointer itself, read out of its storage.
    return *static_cast<PGconn* const*>(v.constData());
}

void ServerQuery::Closing(const QSqlDatabase& db) {
    if (pg_conn* conn = Handle(db))
        PreparedStatements::Drop(conn);
}

// Connected and not in the middle of a command; idle, in a transaction or in a failed one all
// count as ready.
bool ServerQuery::Ready() const {
    return m_conn && PQstatus(m_conn) == CONNECTION_OK && PQtransactionStatus(m_conn) != PQTRANS_ACTIVE;
}

// Any status but idle counts: an open or failed transaction, a running command, or an unknown
// state.
bool ServerQuery::InTransaction(const QSqlDatabase& db) {
    pg_conn* conn = Handle(db);
    return conn && PQtransactionStatus(conn) != PQTRANS_IDLE;
}

// Runs before each statement and in the destructor, so a query object holds at most one result and
// frees it.
void ServerQuery::Clear() {
    if (m_result)
        PQclear(m_result);
    m_result = nullptr;
    m_row = -1;
    m_rows = 0;
    m_error = QSqlError();
}

// The result's own message comes first; with no result or an empty message the connection's
// message is used. The SQLSTATE becomes the native error code that DescribeServer tests.
void ServerQuery::Fail(pg_result* result) {
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char* message = result ? PQresultErrorMessage(result) : nullptr;
    if (!message || !*message)
        message = m_conn ? PQerrorMessage(m_conn) : "";
    m_error = QSqlError(QStringLiteral("Unable to run the statement"), QString::fromUtf8(message),
                        QSqlError::StatementError, state ? QString::fromLatin1(state) : QString());
}

bool ServerQuery::Exec(const QString& sql, const QVariantList& values) {
    Clear();
    if (!m_conn) {
        m_error = QSqlError(QString(), QStringLiteral("No server connection"), QSqlError::ConnectionError);
        return false;
    }
    // Each ? outside quotes becomes $1, $2, ...
    QString text;
    text.reserve(sql.size() + values.size() * 3);
    int next = 0;
    QChar quote;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('?')) {
            text += QLatin1Char('$') + QString::number(++next);
            continue;
        }
        text += c;
    }
    // The number of markers must equal the number of values; otherwise nothing is sent.
    if (next != values.size()) {
        m_error =
            QSqlError(QString(), QStringLiteral("%1 values for %2 parameters").arg(values.size()).arg(next),
                      QSqlError::StatementError);
        return false;
    }
    std::vector<Parameter> parameters;
    parameters.reserve(size_t(values.size()));
    std::vector<const char*> texts;
    std::vector<Oid> types;
    for (const QVariant& v : values) {
        parameters.push_back(ParameterOf(v));
        types.push_back(parameters.back().type);
    }
    // The pointers are taken only once the vector is complete, so they point into its final
    // elements and stay valid until the call below returns.
    for (const Parameter& p : parameters)
        texts.push_back(p.null ? nullptr : p.text.constData());
    const QByteArray statement = text.toUtf8();
    // Text, a zero byte, then the raw type codes: the same SQL with other parameter types is
    // another statement with its own prepared plan.
    QByteArray key = statement;
    key.append('\0').append(reinterpret_cast<const char*>(types.data()),
                            qsizetype(types.size() * sizeof(Oid)));
    int number = 0;
    PreparedStatements::Use use = PreparedStatements::For(m_conn, key, number);
    const QByteArray name =
        use == PreparedStatements::Use::Once ? QByteArray() : PreparedStatements::Name(number);
    if (use == PreparedStatements::Use::PrepareNow) {
        // If preparing fails, the key is forgotten and this run goes unprepared, so a failed
        // prepare costs only the retry.
        PGresult* prepared = PQprepare(m_conn, name.constData(), statement.constData(), next, types.data());
        if (prepared && PQresultStatus(prepared) == PGRES_COMMAND_OK) {
            PreparedStatements::Prepared(m_conn, number);
            use = PreparedStatements::Use::Prepared;
        } else {
            PreparedStatements::Forget(m_conn, key);
            use = PreparedStatements::Use::Once;
        }
        PQclear(prepared);
    }
    if (use == PreparedStatements::Use::Prepared) {
        // A statement the server does not know any more is forgotten, its result freed, and the
        // statement run unprepared below.
        m_result = PQexecPrepared(m_conn, name.constData(), next, texts.data(), nullptr, nullptr, 0);
        const char* state = m_result ? PQresultErrorField(m_result, PG_DIAG_SQLSTATE) : nullptr;
        // Not known on the server (any more): run as it is.
        if (state && qstrcmp(state, "26000") == 0) {
            PreparedStatements::Forget(m_conn, key);
            PQclear(m_result);
            use = PreparedStatements::Use::Once;
        }
    }
    if (use == PreparedStatements::Use::Once)
        m_result = PQexecParams(m_conn, statement.constData(), next, types.data(), texts.data(), nullptr,
                                nullptr, 0);
    // A null result counts as a fatal error; on failure m_rows stays 0, so next returns false.
    const ExecStatusType status = m_result ? PQresultStatus(m_result) : PGRES_FATAL_ERROR;
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        Fail(m_result);
        return false;
    }
    m_rows = PQntuples(m_result);
    return true;
}

// Simple protocol: no parameters, but several statements in one string. libpq needs every result
// drained with PQgetResult before the next command, so the loop runs to the end even after an
// error. The first error sets m_error; the first row set is kept, so "BEGIN; LOCK ...; SELECT
// txid_current()" keeps the SELECT's row.
bool ServerQuery::ExecAll(const QString& sql) {
    Clear();
    if (!m_conn || !PQsendQuery(m_conn, sql.toUtf8().constData())) {
        Fail(nullptr);
        return false;
    }
    bool ok = true;
    while (PGresult* result = PQgetResult(m_conn)) {
        const ExecStatusType status = PQresultStatus(result);
        if (ok && status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            Fail(result);
            ok = false;
        }
        if (ok && !m_result && status == PGRES_TUPLES_OK) {
            m_result = result;
            m_rows = PQntuples(result);
            continue;
        }
        PQclear(result);
    }
    // On failure a kept row set is freed but the error stays readable.
    if (!ok) {
        const QSqlError error = m_error;
        Clear();
        m_error = error;
    }
    return ok;
}

// m_row starts at -1, so the first call moves to row 0; with no rows it returns false at once.
bool ServerQuery::next() {
    if (m_row + 1 >= m_rows)
        return false;
    ++m_row;
    return true;
}

bool ServerQuery::IsNull(int column) const {
    return !m_result || m_row < 0 || PQgetisnull(m_result, m_row, column);
}

// A NULL keeps its column's kind: a null int8 gives a null LongLong variant, not an invalid one.
QVariant ServerQuery::value(int column) const {
    if (!m_result || m_row < 0 || column < 0 || column >= PQnfields(m_result))
        return QVariant();
    const QMetaType::Type kind = KindOf(PQftype(m_result, column));
    if (PQgetisnull(m_result, m_row, column))
        return QVariant(QMetaType(kind));
    const char* text = PQgetvalue(m_result, m_row, column);
    switch (kind) {
    case QMetaType::Bool:
        // The server's text form of a boolean is "t" or "f".
        return QVariant(text[0] == 't');
    case QMetaType::LongLong:
        return QVariant(qint64(std::strtoll(text, nullptr, 10)));
    case QMetaType::Int:
        return QVariant(int(std::strtol(text, nullptr, 10)));
    case QMetaType::Double:
        return QVariant(DoubleOf(text));
    default:
        return QVariant(QString::fromUtf8(text, PQgetlength(m_result, m_row, column)));
    }
}

// NULL, or no current row, reads as 0.
qint64 ServerQuery::Integer(int column) const {
    return IsNull(column) ? 0 : qint64(std::strtoll(PQgetvalue(m_result, m_row, column), nullptr, 10));
}

QString ServerQuery::Text(int column) const {
    if (IsNull(column))
        return QString();
    return QString::fromUtf8(PQgetvalue(m_result, m_row, column), PQgetlength(m_result, m_row, column));
}

int ServerQuery::Size() const {
    return m_rows;
}

// PQcmdTuples gives an empty string for commands that report no count; then the result is -1.
int ServerQuery::numRowsAffected() const {
    if (!m_result)
        return -1;
    const char* n = PQcmdTuples(m_result);
    return n && *n ? std::atoi(n) : -1;
}
