/*
 * Reads SQLite rows straight through the sqlite3 C interface behind a Qt connection, turning each
 * value into the QVariant or QString the Qt SQLite driver would give. Handle takes the raw sqlite3
 * pointer from the driver, and every public function returns nothing when it cannot, so the caller
 * falls back to QSqlQuery. ForEachRow prepares a fresh statement on each call. ForEachRowPrepared
 * keeps statements per connection in a mutex-guarded map, which Closing must empty before that
 * connection closes. ForEachRowInOrder collects rowids first and then fetches each row inside one
 * savepoint, and ListEntries builds the certificate list with tied ID_m values put in rowid order.
 */
#include "store/DirectRead.h"

#include <QHash>
#include <QSqlDriver>
#include <QVariant>
#include <algorithm>
#include <mutex>
#include <sqlite3.h>
#include <unordered_map>

namespace {

// Qt's driver hands over its connection as a QVariant whose type name is "sqlite3*". No driver, or
// a driver handing over anything else, gives nullptr, and each caller turns that into "nothing".
sqlite3* Handle(const QSqlDatabase& db) {
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

// A column as the SQLite driver of Qt hands it over.
QVariant ValueOf(sqlite3_stmt* stmt, int column) {
    // Integers become qint64, floats double, blobs a byte array, and text (the default case) goes
    // through SQLite's UTF-16 conversion. bytes16 / 2 is the count of UTF-16 units, so 10 bytes
    // give 5 QChars.
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_BLOB:
        // The size is asked after the pointer, the order in which SQLite's reported size matches
        // the buffer it returned.
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, column)),
                                   sqlite3_column_bytes(stmt, column)));
    default:
        return QVariant(QString(static_cast<const QChar*>(sqlite3_column_text16(stmt, column)),
                                sqlite3_column_bytes16(stmt, column) / 2));
    }
}

// Stored integers are kept to 32 bits by the cast. Any other non-null class goes through
// QVariant::toInt, so the text "12" gives 12 and a text that is not a number gives 0.
std::optional<qint32> IntOf(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER:
        return qint32(sqlite3_column_int64(stmt, column));
    default:
        return ValueOf(stmt, column).toInt();
    }
}

// Text columns are converted directly. Numbers, blobs and NULL take the ValueOf route and then
// toString, so NULL gives a null QString and the integer 7 gives "7".
QString TextOf(sqlite3_stmt* stmt, int column) {
    if (sqlite3_column_type(stmt, column) == SQLITE_TEXT)
        return QString(static_cast<const QChar*>(sqlite3_column_text16(stmt, column)),
                       sqlite3_column_bytes16(stmt, column) / 2);
    return ValueOf(stmt, column).toString();
}

// Text of a file that stores UTF-8, as the SQLite driver of Qt hands it over (SQLite's own UTF-16
// conversion), made straight from the stored bytes when that gives the same characters.
QString StoredText(sqlite3_stmt* stmt, int column) {
    // Reading the UTF-8 bytes first lets Qt decode them without SQLite building a UTF-16 copy.
    const auto* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    const int length = sqlite3_column_bytes(stmt, column);
    const QByteArrayView bytes(utf8, length);
    // The UTF-16 route is kept whenever the two conversions might give different characters: a
    // null pointer, a text starting with those three bytes, or bytes that are not valid UTF-8.
    if (utf8 && !bytes.startsWith("\xEF\xBB\xBF") && bytes.isValidUtf8())
        return QString::fromUtf8(bytes);
    return QString(static_cast<const QChar*>(sqlite3_column_text16(stmt, column)),
                   sqlite3_column_bytes16(stmt, column) / 2);
}

// Binds a value as the SQLite driver of Qt does; false for a kind not handled here.
bool Bind(sqlite3_stmt* stmt, int i, const QVariant& value) {
    // A null QVariant binds SQL NULL whatever type it carries, so this check comes before the
    // switch on type.
    if (value.isNull())
        return sqlite3_bind_null(stmt, i) == SQLITE_OK;
    switch (value.userType()) {
    case QMetaType::QString: {
        const QString text = value.toString();
        // A null QString also binds NULL, while an empty but non-null one binds an empty text.
        if (text.isNull())
            return sqlite3_bind_null(stmt, i) == SQLITE_OK;
        // size() * 2 is the UTF-16 length in bytes. SQLITE_TRANSIENT makes SQLite copy the text,
        // which is needed because text is destroyed when this case ends.
        return sqlite3_bind_text16(stmt, i, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT) ==
               SQLITE_OK;
    }
    case QMetaType::Int:
    // Bool is bound as the integer 0 or 1.
    case QMetaType::Bool:
        return sqlite3_bind_int(stmt, i, value.toInt()) == SQLITE_OK;
    // UInt takes the 64-bit bind so values above INT_MAX keep their value.
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(stmt, i, value.toLongLong()) == SQLITE_OK;
    case QMetaType::Double:
        return sqlite3_bind_double(stmt, i, value.toDouble()) == SQLITE_OK;
    // Any other type gives false, and the callers then return nothing so that QSqlQuery binds the
    // value.
    default:
        return false;
    }
}

// Wraps SQLite's latest message and extended code in a QSqlError so Describe formats it like a
// driver error. It must run before any further call on h replaces that error.
QString ErrorOf(const Database& db, sqlite3* h) {
    return db.Describe(QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(h)), QSqlError::StatementError,
                                 QString::number(sqlite3_extended_errcode(h))));
}

// A stored value as ORDER BY compares it, to tell which rows tie.
struct SortKey {
    // Storage class of the value. Only the member matching it is filled; text holds the bytes of
    // both text and blob values.
    int type = SQLITE_NULL;
    qint64 integer = 0;
    double real = 0;
    QByteArray text;

    // Text is taken through column_blob as raw bytes, so no encoding conversion is made just to
    // compare.
    static SortKey Of(sqlite3_stmt* stmt, int column) {
        SortKey k;
        k.type = sqlite3_column_type(stmt, column);
        if (k.type == SQLITE_INTEGER)
            k.integer = sqlite3_column_int64(stmt, column);
        else if (k.type == SQLITE_FLOAT)
            k.real = sqlite3_column_double(stmt, column);
        else if (k.type != SQLITE_NULL)
            k.text = QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, column)),
                                sqlite3_column_bytes(stmt, column));
        return k;
    }
    // Integers and floats compare by value across the two classes, so 3 and 3.0 tie. Two integers
    // compare exactly in 64 bits, because converting both to double could make distinct large
    // values equal. Every other value ties only with the same class and equal bytes, so two NULLs
    // tie.
    bool Ties(const SortKey& o) const {
        const bool number = type == SQLITE_INTEGER || type == SQLITE_FLOAT;
        const bool otherNumber = o.type == SQLITE_INTEGER || o.type == SQLITE_FLOAT;
        if (number && otherNumber) {
            if (type == SQLITE_INTEGER && o.type == SQLITE_INTEGER)
                return integer == o.integer;
            return (type == SQLITE_INTEGER ? double(integer) : real) ==
                   (o.type == SQLITE_INTEGER ? double(o.integer) : o.real);
        }
        return type == o.type && text == o.text;
    }
};

} // namespace

// Nothing when the connection is not an SQLite one; a Failure when preparing or stepping the
// statement fails.
std::optional<Result<std::vector<CertificateListEntry>>> DirectRead::ListEntries(const Database& db) {
    using Outcome = Result<std::vector<CertificateListEntry>>;
    sqlite3* h = Handle(db.Connection());
    if (!h)
        return std::nullopt;
    // Reads the current error of h, so it must run before the statement is finalized.
    const auto fail = [&] {
        return Outcome::Failure(
            db.Describe(QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(h)), QSqlError::StatementError,
                                  QString::number(sqlite3_extended_errcode(h)))));
    };
    // The covering index gives ID_m order but breaks ties by the number: ties are put in storing
    // order here, which spares SQLite sorting the whole table.
    const QByteArray sql = "SELECT rowid, ID_m, ID, P_Number, P_S_CO FROM PROTOCOL ORDER BY ID_m";
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        // stmt is null after a failed prepare, and finalizing a null statement does nothing.
        sqlite3_finalize(stmt);
        return fail();
    }
    std::vector<CertificateListEntry> entries;
    // Room for every row at once: growing a vector of a million entries step by step moves them
    // again and again.
    sqlite3_stmt* count = nullptr;
    // The count only sizes the reservation. If it fails, the list simply grows, and max with 0
    // keeps the size_t cast from a negative value.
    if (sqlite3_prepare_v2(h, "SELECT count(*) FROM PROTOCOL", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW)
        entries.reserve(size_t(std::max<qint64>(0, sqlite3_column_int64(count, 0))));
    sqlite3_finalize(count);
    // A run is the consecutive rows that tie on ID_m; runStart is the index of its first entry.
    SortKey previous;
    size_t runStart = 0;
    // Sorts the current run by rowid and leaves runs of one row alone. For example, rows with ID_m
    // 5 arriving as rowids 9, 2 and 4 end up as 2, 4, 9.
    const auto endRun = [&] {
        if (entries.size() - runStart > 1)
            std::sort(entries.begin() + qsizetype(runStart), entries.end(),
                      [](const CertificateListEntry& a, const CertificateListEntry& b) {
                          return a.rowId < b.rowId;
                      });
    };
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        SortKey key = SortKey::Of(stmt, 1);
        // The first row always starts a run, so the default NULL key in previous is never compared
        // with it.
        if (entries.empty() || !key.Ties(previous)) {
            endRun();
            runStart = entries.size();
            previous = std::move(key);
        }
        // The entry is added only after the run handling, so it belongs to the run just started.
        CertificateListEntry& e = entries.emplace_back();
        e.rowId = sqlite3_column_int64(stmt, 0);
        e.ID_m = IntOf(stmt, 1);
        e.ID = IntOf(stmt, 2);
        e.P_Number = TextOf(stmt, 3);
        e.P_S_CO = IntOf(stmt, 4);
    }
    if (rc != SQLITE_DONE) {
        // The failure is built before finalizing so that it carries the step's error and not a
        // later one.
        Outcome failed = fail();
        sqlite3_finalize(stmt);
        return failed;
    }
    sqlite3_finalize(stmt);
    // The last run has no following row to end it, so it is sorted here.
    endRun();
    return Outcome::Success(std::move(entries));
}

// In a UTF-8 file, text is made from the stored bytes by StoredText; all other values and
// encodings take the ValueOf route.
QVariant DirectRead::Row::Value(int column) const {
    if (m_utf8 && sqlite3_column_type(m_stmt, column) == SQLITE_TEXT)
        return QVariant(StoredText(m_stmt, column));
    return ValueOf(m_stmt, column);
}

int DirectRead::Row::Type(int column) const {
    return sqlite3_column_type(m_stmt, column);
}

qint64 DirectRead::Row::Integer(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}

double DirectRead::Row::Real(int column) const {
    return sqlite3_column_double(m_stmt, column);
}

// The pointer belongs to SQLite. A NULL column gives a null view of size 0.
QByteArrayView DirectRead::Row::Utf8(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return QByteArrayView(text, sqlite3_column_bytes(m_stmt, column));
}

// The fast route finds the n-th TAB in the raw bytes and decodes only the head. Its conditions are
// those of StoredText, so the result is always the start of what Value() would return.
QString DirectRead::Row::TextThroughTab(int column, int n) const {
    if (m_utf8 && sqlite3_column_type(m_stmt, column) == SQLITE_TEXT) {
        const QByteArrayView bytes = Utf8(column);
        qsizetype end = 0;
        // end ends up just past the n-th TAB. For "a\tb\tc" with n = 2 it is 4, giving "a\tb\t";
        // with n = 0 it stays 0, giving an empty string, as the slow route does.
        for (int tabs = 0; tabs < n; ++tabs) {
            const qsizetype tab = bytes.indexOf('\t', end);
            if (tab < 0) {
                // With fewer than n TABs, -1 sends the call to the slow route, which returns the
                // whole text.
                end = -1;
                break;
            }
            end = tab + 1;
        }
        if (end >= 0) {
            const QByteArrayView head = bytes.first(end);
            // Only a text Value() reads from its UTF-8 bytes is cut here.
            if (!bytes.startsWith("\xEF\xBB\xBF") && head.isValidUtf8() && bytes.isValidUtf8())
                return QString::fromUtf8(head);
        }
    }
    // The slow route converts the full value, so a number or blob is cut in its string form.
    QString text = Value(column).toString();
    qsizetype end = 0;
    for (int tabs = 0; tabs < n; ++tabs) {
        const qsizetype tab = text.indexOf(QLatin1Char('\t'), end);
        if (tab < 0)
            return text;
        end = tab + 1;
    }
    text.truncate(end);
    return text;
}

namespace {

// A prepared statement with its values bound as the SQLite driver of Qt binds them.
struct Prepared {
    // Finalized by the destructor, which also covers a failed prepare since finalizing null does
    // nothing. Copying is deleted so one statement is never finalized twice.
    sqlite3_stmt* stmt = nullptr;
    bool failed = false;  // preparing failed: the connection's error says why
    bool unbound = false; // a value of a kind not bound here
    Prepared(sqlite3* h, const QString& sql, const QVariantList& values) {
        const QByteArray text = sql.toUtf8();
        // The SQL is passed as UTF-8 with its byte length given explicitly.
        if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK) {
            failed = true;
            return;
        }
        // Parameters are numbered from 1. Binding stops at the first value of a kind Bind does not
        // handle.
        for (qsizetype i = 0; i < values.size() && !unbound; ++i)
            unbound = !Bind(stmt, int(i) + 1, values.at(i));
    }
    ~Prepared() { sqlite3_finalize(stmt); }
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;
};

// False on any failure, in which case Row takes SQLite's UTF-16 conversion, which still gives the
// driver's values.
bool StoresUtf8(sqlite3* h) {
    sqlite3_stmt* encoding = nullptr;
    bool utf8 = false;
    if (sqlite3_prepare_v2(h, "PRAGMA encoding", -1, &encoding, nullptr) == SQLITE_OK &&
        sqlite3_step(encoding) == SQLITE_ROW)
        utf8 = qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(encoding, 0)), "UTF-8") == 0;
    sqlite3_finalize(encoding);
    return utf8;
}

} // namespace

// A failed prepare is a Failure, while an unbound value gives nothing so the caller reads through
// QSqlQuery. The prepare check comes first.
std::optional<Status> DirectRead::ForEachRow(const Database& db, const QString& sql,
                                             const QVariantList& values,
                                             const std::function<bool(const Row&)>& each) {
    sqlite3* h = Handle(db.Connection());
    if (!h)
        return std::nullopt;
    const Prepared query(h, sql, values);
    if (query.failed)
        return Status::Failure(ErrorOf(db, h));
    if (query.unbound)
        return std::nullopt;
    // The file's encoding is asked once for each call.
    const Row row(query.stmt, StoresUtf8(h));
    int rc;
    while ((rc = sqlite3_step(query.stmt)) == SQLITE_ROW) {
        // A callback that stops early still counts as success; the statement is finalized by
        // Prepared either way.
        if (!each(row))
            return OkStatus();
    }
    if (rc != SQLITE_DONE)
        return Status::Failure(ErrorOf(db, h));
    return OkStatus();
}

namespace {

// Statements kept for each connection, by their text.
std::mutex keptMutex;
// Keyed by the UTF-8 text of the SQL, so the same text always finds the same statement.
struct KeptStatements {
    QHash<QByteArray, sqlite3_stmt*> statements;
    int utf8 = -1; // the file stores UTF-8; -1 until asked
};
// A function-local static shared by all connections; it is only touched while keptMutex is held.
std::unordered_map<sqlite3*, KeptStatements>& Kept() {
    static std::unordered_map<sqlite3*, KeptStatements> kept;
    return kept;
}

} // namespace

// The map is keyed by the handle pointer, so an entry left behind would outlive its connection.
// Each of its statements is finalized before the entry is erased.
void DirectRead::Closing(const QSqlDatabase& db) {
    sqlite3* h = Handle(db);
    if (!h)
        return;
    const std::lock_guard<std::mutex> lock(keptMutex);
    const auto it = Kept().find(h);
    if (it == Kept().end())
        return;
    for (sqlite3_stmt* stmt : std::as_const(it->second.statements))
        sqlite3_finalize(stmt);
    Kept().erase(it);
}

std::optional<Status> DirectRead::ForEachRowPrepared(const Database& db, const QString& sql,
                                                     const QVariantList& values,
                                                     const std::function<bool(const Row&)>& each) {
    sqlite3* h = Handle(db.Connection());
    if (!h)
        return std::nullopt;
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    bool utf8 = false;
    {
        const std::lock_guard<std::mutex> lock(keptMutex);
        // operator[] creates the connection's entry on its first use.
        KeptStatements& kept = Kept()[h];
        // The encoding is asked only once per connection and then cached.
        if (kept.utf8 < 0)
            kept.utf8 = StoresUtf8(h) ? 1 : 0;
        utf8 = kept.utf8 == 1;
        QHash<QByteArray, sqlite3_stmt*>& statements = kept.statements;
        stmt = statements.value(text);
        // A kept statement still being stepped, for example by a callback that runs the same SQL
        // again, cannot be reset without breaking the outer loop. The nested call therefore goes
        // through ForEachRow with a statement of its own.
        if (stmt && sqlite3_stmt_busy(stmt))
            stmt = nullptr; // in use further up: this run prepares its own
        else if (!stmt) {
            // SQLITE_PREPARE_PERSISTENT tells SQLite the statement is long-lived. After a failure
            // nothing is kept, so the next call prepares the statement again.
            if (sqlite3_prepare_v3(h, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                                   nullptr) != SQLITE_OK) {
                sqlite3_finalize(stmt);
                return Status::Failure(ErrorOf(db, h));
            }
            statements.insert(text, stmt);
        }
    }
    if (!stmt)
        return ForEachRow(db, sql, values, each);
    // Resetting and clearing before binding makes each run start from the first row with no
    // leftover values.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (!Bind(stmt, int(i) + 1, values.at(i))) {
            // The statement stays kept; only this run's partial bindings are cleared before
            // nothing is returned.
            sqlite3_clear_bindings(stmt);
            return std::nullopt;
        }
    }
    const Row row(stmt, utf8);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (!each(row))
            break;
    }
    // A callback's break leaves rc at SQLITE_ROW, which counts as success like SQLITE_DONE.
    const bool failed = rc != SQLITE_ROW && rc != SQLITE_DONE;
    const Status status = failed ? Status::Failure(ErrorOf(db, h)) : OkStatus();
    // Reset after the run so the statement is no longer busy for the next call's check, and its
    // bound values are dropped.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return status;
}

std::optional<Status> DirectRead::ForEachRowInOrder(const Database& db, const QString& orderSql,
                                                    const QVariantList& values, const QString& rowSql,
                                                    const std::function<bool(const Row&)>& each,
                                                    int* unreadable) {
    sqlite3* h = Handle(db.Connection());
    if (!h)
        return std::nullopt;
    const Prepared order(h, orderSql, values);
    if (order.failed)
        return Status::Failure(ErrorOf(db, h));
    if (order.unbound)
        return std::nullopt;
    // rowSql gets no values here; its single "?" is bound to each rowid in turn.
    const Prepared one(h, rowSql, {});
    if (one.failed)
        return Status::Failure(ErrorOf(db, h));
    // One read transaction (nested in the caller's, if any) for both steps.
    if (sqlite3_exec(h, "SAVEPOINT direct_read", nullptr, nullptr, nullptr) != SQLITE_OK)
        return Status::Failure(ErrorOf(db, h));
    // Every return after the savepoint goes through end. A failure first rolls back to the
    // savepoint, and then the savepoint is released in every case.
    const auto end = [&](Status status) {
        if (!status.Ok())
            sqlite3_exec(h, "ROLLBACK TO direct_read", nullptr, nullptr, nullptr);
        sqlite3_exec(h, "RELEASE direct_read", nullptr, nullptr, nullptr);
        return status;
    };
    // Every rowid is collected before any row is read, at 8 bytes each, so a million rows take
    // about 8 MB.
    std::vector<qint64> rowIds;
    int rc;
    while ((rc = sqlite3_step(order.stmt)) == SQLITE_ROW)
        rowIds.push_back(sqlite3_column_int64(order.stmt, 0));
    if (rc != SQLITE_DONE)
        return end(Status::Failure(ErrorOf(db, h)));
    // The rowid list is finished, so the order statement is reset while the savepoint still holds
    // the same state of the file.
    sqlite3_reset(order.stmt);
    const Row row(one.stmt, StoresUtf8(h));
    for (const qint64 rowId : rowIds) {
        sqlite3_bind_int64(one.stmt, 1, rowId);
        rc = sqlite3_step(one.stmt);
        // A callback that stops early ends with success.
        if (rc == SQLITE_ROW && !each(row))
            return end(OkStatus());
        // Listed in the same state of the file, yet not there: a damaged table.
        if (rc == SQLITE_DONE && unreadable)
            ++*unreadable;
        // Any code other than ROW or DONE ends the read as a Failure carrying SQLite's error.
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            return end(Status::Failure(ErrorOf(db, h)));
        // Reset so the statement can run again with the next rowid, which overwrites the binding.
        sqlite3_reset(one.stmt);
    }
    return end(OkStatus());
}
