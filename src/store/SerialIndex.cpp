#include "store/SerialIndex.h"

#include "store/StoreProgress.h"

#include <QMutex>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <algorithm>
#include <sqlite3.h>
#include <string>
#include <string_view>

namespace {

constexpr int kVersion = 3; // 2: serials kept with letter case folded; 3: kept in certificate order
constexpr int kColumns = 9;
constexpr int kLastRow = 500;
constexpr int kHeaderLength = 9;
constexpr int kChunk = 400; // serials bound per look-up statement

const char* const kCreateTables[] = {
    "CREATE TABLE IF NOT EXISTS SERIALS (ref INTEGER NOT NULL, serial TEXT NOT NULL, "
    "PRIMARY KEY (ref, serial)) WITHOUT ROWID",
    "CREATE INDEX IF NOT EXISTS SERIALS_serial ON SERIALS (serial)",
    "CREATE TABLE IF NOT EXISTS SERIALS_PENDING (ref INTEGER PRIMARY KEY)",
    "CREATE TABLE IF NOT EXISTS SERIALS_META (version INTEGER, row_count INTEGER)",
};

const char* const kDropAll[] = {
    "DROP TRIGGER IF EXISTS SERIALS_PROTOCOL_INSERT", "DROP TRIGGER IF EXISTS SERIALS_PROTOCOL_DELETE",
    "DROP TRIGGER IF EXISTS SERIALS_PROTOCOL_UPDATE", "DROP TABLE IF EXISTS SERIALS",
    "DROP TABLE IF EXISTS SERIALS_PENDING",           "DROP TABLE IF EXISTS SERIALS_META",
};

struct TriggerSql {
    const char* name;
    const char* sql;
};

// Written as sqlite_master keeps them, so an intact trigger compares equal.
const TriggerSql kTriggers[] = {
    {"SERIALS_PROTOCOL_INSERT", "CREATE TRIGGER SERIALS_PROTOCOL_INSERT AFTER INSERT ON PROTOCOL BEGIN "
                                "INSERT OR IGNORE INTO SERIALS_PENDING (ref) VALUES (new.rowid); "
                                "UPDATE SERIALS_META SET row_count = row_count + 1; END"},
    {"SERIALS_PROTOCOL_DELETE", "CREATE TRIGGER SERIALS_PROTOCOL_DELETE AFTER DELETE ON PROTOCOL BEGIN "
                                "INSERT OR IGNORE INTO SERIALS_PENDING (ref) VALUES (old.rowid); "
                                "UPDATE SERIALS_META SET row_count = row_count - 1; END"},
    {"SERIALS_PROTOCOL_UPDATE",
     "CREATE TRIGGER SERIALS_PROTOCOL_UPDATE AFTER UPDATE ON PROTOCOL "
     "WHEN old.rowid IS NOT new.rowid OR old.P_Data IS NOT new.P_Data OR old.P_S_CO IS NOT new.P_S_CO "
     "BEGIN INSERT OR IGNORE INTO SERIALS_PENDING (ref) VALUES (old.rowid); "
     "INSERT OR IGNORE INTO SERIALS_PENDING (ref) VALUES (new.rowid); END"},
};

sqlite3* Handle(const QSqlDatabase& db) {
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

// A prepared statement of the raw connection, finalized when it goes out of scope.
class Statement {
public:
    Statement(sqlite3* db, const QByteArray& sql) {
        m_rc =
            db ? sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &m_stmt, nullptr) : SQLITE_MISUSE;
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return m_rc == SQLITE_OK || m_rc == SQLITE_ROW || m_rc == SQLITE_DONE; }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() {
        m_rc = sqlite3_step(m_stmt);
        return m_rc;
    }
    bool Run() { return Step() == SQLITE_DONE; }
    void Reset() {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    void BindText(int i, const char* text, int length) {
        sqlite3_bind_text(m_stmt, i, text, length, SQLITE_STATIC);
    }
    void BindText(int i, const QByteArray& text) { BindText(i, text.constData(), int(text.size())); }
    void BindInt(int i, qint64 v) { sqlite3_bind_int64(m_stmt, i, v); }
    bool IsNull(int c) const { return sqlite3_column_type(m_stmt, c) == SQLITE_NULL; }
    qint64 Int(int c) const { return sqlite3_column_int64(m_stmt, c); }
    std::optional<qint32> OptionalInt(int c) const {
        return IsNull(c) ? std::nullopt : std::optional<qint32>(qint32(sqlite3_column_int64(m_stmt, c)));
    }
    QString Text(int c) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, c));
        return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, c)) : QString();
    }
    const char* Bytes(int c, int& length) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, c));
        length = p ? sqlite3_column_bytes(m_stmt, c) : 0;
        return p;
    }
    QVariant Value(int c) const {
        switch (sqlite3_column_type(m_stmt, c)) {
        case SQLITE_NULL:
            return QVariant();
        case SQLITE_INTEGER:
            return QVariant(Int(c));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(m_stmt, c));
        default:
            return QVariant(Text(c));
        }
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
    int m_rc = SQLITE_OK;
};

// The last error of the raw connection as the user sees store errors.
QString LastError(const Database& db, sqlite3* h) {
    if (!h)
        return db.WriteRefusal();
    return db.Describe(QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(h)), QSqlError::StatementError,
                                 QString::number(sqlite3_extended_errcode(h))));
}

// Ends the progress report of a long step however the step ends.
struct ProgressEnd {
    ProgressEnd() = default;
    ProgressEnd(const ProgressEnd&) = delete;
    ProgressEnd& operator=(const ProgressEnd&) = delete;
    ~ProgressEnd() { StoreProgress::Finish(); }
};

bool IsBlankBytes(const char* p, int length) {
    return length == 0 || (length == 1 && p[0] == ' ');
}

// UTF-16 code units of a UTF-8 byte range, as QString counts them.
int Utf16Length(const char* p, int length) {
    int units = 0;
    for (int i = 0; i < length; ++i) {
        const auto b = static_cast<unsigned char>(p[i]);
        if ((b & 0xC0) == 0x80)
            continue;
        units += (b & 0xF8) == 0xF0 ? 2 : 1;
    }
    return units;
}

SerialHit HitFrom(const Statement& s, int firstColumn) {
    SerialHit hit;
    hit.rowId = s.Int(firstColumn);
    hit.ID = s.OptionalInt(firstColumn + 1);
    hit.ID_m = s.OptionalInt(firstColumn + 2);
    hit.P_Number = s.Text(firstColumn + 3);
    hit.P_S_type = s.Text(firstColumn + 4);
    return hit;
}

bool HitBefore(const SerialHit& a, const SerialHit& b) {
    if (a.ID_m != b.ID_m)
        return a.ID_m < b.ID_m; // an empty optional sorts first, as Null does in SQL
    return a.rowId < b.rowId;
}

// A serial as the index keeps it: serial numbers are compared ignoring letter case, as every
// other text of the database is ("a1" is the same serial as "A1").
QByteArray SerialKey(const char* p, int length) {
    bool ascii = true;
    for (int i = 0; i < length && ascii; ++i)
        ascii = static_cast<unsigned char>(p[i]) < 0x80;
    if (ascii)
        return QByteArray(p, length).toLower();
    return QString::fromUtf8(p, length).toCaseFolded().toUtf8();
}

QByteArray SerialKey(const QString& serial) {
    const QByteArray utf8 = serial.toUtf8();
    return SerialKey(utf8.constData(), int(utf8.size()));
}

// The serials of a request by their key, each once, blanks left out.
QHash<QByteArray, QStringList> RequestedSerials(const QStringList& serials) {
    QHash<QByteArray, QStringList> wanted;
    for (const QString& s : serials) {
        if (s.isEmpty() || s == QLatin1String(" "))
            continue;
        QStringList& same = wanted[SerialKey(s)];
        if (!same.contains(s))
            same << s;
    }
    return wanted;
}

} // namespace

SerialIndex::SerialIndex(Database& db) : m_db(db) {}

bool SerialIndex::DecodesUnsealed(const QVariant& kind) {
    return !kind.isNull() && kind.isValid() && kind.toLongLong() != 1;
}

void SerialIndex::ForEachSerial(const char* data, int length, bool unsealed,
                                const std::function<void(const char*, int)>& found) {
    if (!data || length <= 0)
        return;
    int start = 0;
    if (unsealed) {
        const char* bar = static_cast<const char*>(memchr(data, '|', size_t(length)));
        if (bar && Utf16Length(data, int(bar - data)) == kHeaderLength - 1)
            start = int(bar - data) + 1;
    }
    // Each TAB ends a cell; characters after the last TAB are dropped; rows beyond 500 too.
    int cell = 0;
    while (start <= length && cell < kLastRow * kColumns) {
        const char* tab = static_cast<const char*>(memchr(data + start, '\t', size_t(length - start)));
        if (!tab)
            break;
        const int end = int(tab - data);
        if (cell % kColumns == 0 && !IsBlankBytes(data + start, end - start))
            found(data + start, end - start);
        start = end + 1;
        ++cell;
    }
}

QStringList SerialIndex::SerialsOf(const QString& pData, bool unsealed) {
    const QByteArray utf8 = pData.toUtf8();
    QStringList serials;
    ForEachSerial(utf8.constData(), int(utf8.size()), unsealed,
                  [&](const char* p, int n) { serials << QString::fromUtf8(p, n); });
    return serials;
}

namespace {
QMutex g_trustMutex;

// The keys of one certificate's serials, sorted, each once, kept in one buffer.
class CertificateKeys {
public:
    void Collect(const char* data, int length, bool unsealed) {
        m_text.clear();
        m_keys.clear();
        SerialIndex::ForEachSerial(data, length, unsealed, [this](const char* p, int n) {
            const size_t start = m_text.size();
            AppendKey(p, n);
            m_keys.push_back({start, m_text.size() - start});
        });
        const auto view = [this](const Span& s) {
            return std::string_view(m_text).substr(s.start, s.length);
        };
        std::sort(m_keys.begin(), m_keys.end(),
                  [&](const Span& a, const Span& b) { return view(a) < view(b); });
        m_keys.erase(std::unique(m_keys.begin(), m_keys.end(),
                                 [&](const Span& a, const Span& b) { return view(a) == view(b); }),
                     m_keys.end());
    }
    size_t Count() const { return m_keys.size(); }
    std::string_view At(size_t i) const {
        return std::string_view(m_text).substr(m_keys[i].start, m_keys[i].length);
    }

private:
    struct Span {
        size_t start;
        size_t length;
    };
    // The key as SerialKey makes it, without a buffer of its own.
    void AppendKey(const char* p, int length) {
        bool ascii = true;
        for (int i = 0; i < length && ascii; ++i)
            ascii = static_cast<unsigned char>(p[i]) < 0x80;
        if (!ascii) {
            const QByteArray key = SerialKey(p, length);
            m_text.append(key.constData(), size_t(key.size()));
            return;
        }
        for (int i = 0; i < length; ++i)
            m_text.push_back(p[i] >= 'A' && p[i] <= 'Z' ? char(p[i] - 'A' + 'a') : p[i]);
    }

    std::string m_text;
    std::vector<Span> m_keys;
};

// A table-valued function for one SQL statement of the build: keys(P_S_CO, P_Data) gives the keys
// of that certificate's serials, so the whole table is indexed by one INSERT … SELECT.
constexpr char kKeysFunction[] = "telvar_serial_keys";

struct KeysTable : sqlite3_vtab {
    std::function<void()>* eachCertificate = nullptr;
};

struct KeysCursor : sqlite3_vtab_cursor {
    CertificateKeys keys;
    size_t at = 0;
};

QVariant ValueOf(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    default: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return QVariant(p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString());
    }
    }
}

int KeysConnect(sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** table, char**) {
    const int rc = sqlite3_declare_vtab(db, "CREATE TABLE x(serial TEXT, kind HIDDEN, data HIDDEN)");
    if (rc != SQLITE_OK)
        return rc;
    auto* t = new KeysTable();
    t->eachCertificate = static_cast<std::function<void()>*>(aux);
    *table = t;
    return SQLITE_OK;
}

int KeysDisconnect(sqlite3_vtab* table) {
    delete static_cast<KeysTable*>(table);
    return SQLITE_OK;
}

int KeysBestIndex(sqlite3_vtab*, sqlite3_index_info* info) {
    int kind = -1;
    int data = -1;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        if (c.op != SQLITE_INDEX_CONSTRAINT_EQ || (c.iColumn != 1 && c.iColumn != 2))
            continue;
        if (!c.usable)
            return SQLITE_CONSTRAINT;
        (c.iColumn == 1 ? kind : data) = i;
    }
    if (kind < 0 || data < 0) {
        info->idxNum = 0; // no certificate given: no keys
        return SQLITE_OK;
    }
    info->aConstraintUsage[kind].argvIndex = 1;
    info->aConstraintUsage[kind].omit = 1;
    info->aConstraintUsage[data].argvIndex = 2;
    info->aConstraintUsage[data].omit = 1;
    info->idxNum = 1;
    info->estimatedCost = 10;
    info->estimatedRows = 20;
    return SQLITE_OK;
}

int KeysOpen(sqlite3_vtab*, sqlite3_vtab_cursor** cursor) {
    *cursor = new KeysCursor();
    return SQLITE_OK;
}

int KeysClose(sqlite3_vtab_cursor* cursor) {
    delete static_cast<KeysCursor*>(cursor);
    return SQLITE_OK;
}

int KeysFilter(sqlite3_vtab_cursor* cursor, int idxNum, const char*, int argc, sqlite3_value** argv) {
    auto* c = static_cast<KeysCursor*>(cursor);
    c->at = 0;
    if (idxNum != 1 || argc != 2) {
        c->keys.Collect(nullptr, 0, false);
        return SQLITE_OK;
    }
    const bool unsealed = SerialIndex::DecodesUnsealed(ValueOf(argv[0]));
    const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    c->keys.Collect(data, data ? sqlite3_value_bytes(argv[1]) : 0, unsealed);
    const auto* table = static_cast<const KeysTable*>(cursor->pVtab);
    if (table->eachCertificate && *table->eachCertificate)
        (*table->eachCertificate)();
    return SQLITE_OK;
}

int KeysNext(sqlite3_vtab_cursor* cursor) {
    ++static_cast<KeysCursor*>(cursor)->at;
    return SQLITE_OK;
}

int KeysEof(sqlite3_vtab_cursor* cursor) {
    const auto* c = static_cast<const KeysCursor*>(cursor);
    return c->at >= c->keys.Count();
}

int KeysColumn(sqlite3_vtab_cursor* cursor, sqlite3_context* context, int column) {
    const auto* c = static_cast<const KeysCursor*>(cursor);
    if (column == 0) {
        const std::string_view key = c->keys.At(c->at);
        sqlite3_result_text(context, key.data(), int(key.size()), SQLITE_TRANSIENT);
    } else {
        sqlite3_result_null(context);
    }
    return SQLITE_OK;
}

int KeysRowid(sqlite3_vtab_cursor* cursor, sqlite3_int64* rowid) {
    *rowid = sqlite3_int64(static_cast<const KeysCursor*>(cursor)->at);
    return SQLITE_OK;
}

sqlite3_module KeysModule() {
    sqlite3_module m{};
    m.xConnect = KeysConnect; // no xCreate: usable only by its name, never by CREATE VIRTUAL TABLE
    m.xBestIndex = KeysBestIndex;
    m.xDisconnect = KeysDisconnect;
    m.xDestroy = KeysDisconnect;
    m.xOpen = KeysOpen;
    m.xClose = KeysClose;
    m.xFilter = KeysFilter;
    m.xNext = KeysNext;
    m.xEof = KeysEof;
    m.xColumn = KeysColumn;
    m.xRowid = KeysRowid;
    return m;
}

// The function registered on one connection while it is in scope.
class KeysFunction {
public:
    KeysFunction(sqlite3* db, std::function<void()> eachCertificate)
        : m_db(db), m_eachCertificate(std::move(eachCertificate)) {
        m_ok = sqlite3_create_module_v2(m_db, kKeysFunction, &m_module, &m_eachCertificate, nullptr) ==
               SQLITE_OK;
    }
    ~KeysFunction() { sqlite3_create_module_v2(m_db, kKeysFunction, nullptr, nullptr, nullptr); }
    KeysFunction(const KeysFunction&) = delete;
    KeysFunction& operator=(const KeysFunction&) = delete;
    bool Ok() const { return m_ok; }

private:
    sqlite3* m_db;
    std::function<void()> m_eachCertificate;
    sqlite3_module m_module = KeysModule();
    bool m_ok = false;
};

} // namespace

QHash<QString, SerialIndex::TrustMark>& SerialIndex::TrustedMarks() {
    static QHash<QString, TrustMark> marks;
    return marks;
}

std::optional<SerialIndex::TrustMark> SerialIndex::TrustedMark(const QString& connection) {
    QMutexLocker lock(&g_trustMutex);
    const auto& marks = TrustedMarks();
    const auto it = marks.constFind(connection);
    return it == marks.constEnd() ? std::nullopt : std::optional<TrustMark>(it.value());
}

void SerialIndex::SetTrustedMark(const QString& connection, const std::optional<TrustMark>& mark) {
    QMutexLocker lock(&g_trustMutex);
    if (mark)
        TrustedMarks().insert(connection, *mark);
    else
        TrustedMarks().remove(connection);
}

SerialIndex::TrustMark SerialIndex::CurrentMark() {
    TrustMark mark;
    sqlite3* h = Handle(m_db.Connection());
    mark.connection = m_db.Connection().connectionName();
    Statement data(h, "PRAGMA data_version");
    if (data.Ok() && data.Step() == SQLITE_ROW)
        mark.dataVersion = data.Int(0);
    Statement schema(h, "PRAGMA schema_version");
    if (schema.Ok() && schema.Step() == SQLITE_ROW)
        mark.schemaVersion = schema.Int(0);
    return mark;
}

Result<SerialIndex::IndexState> SerialIndex::State() {
    using Outcome = Result<IndexState>;
    m_db.EnsureOpen();
    sqlite3* h = Handle(m_db.Connection());
    if (!m_db.IsOpen() || !h)
        return Outcome::Failure(m_db.WriteRefusal());
    const TrustMark mark = CurrentMark();
    const std::optional<TrustMark> trusted = TrustedMark(mark.connection);
    if (trusted && *trusted == mark && mark.dataVersion >= 0 && mark.schemaVersion >= 0)
        return Outcome::Success(IndexState::Trusted);
    SetTrustedMark(mark.connection, std::nullopt);
    const auto fail = [&] { return Outcome::Failure(LastError(m_db, h)); };
    Statement objects(h, "SELECT type, name, sql FROM sqlite_master WHERE name IN ('PROTOCOL', 'SERIALS', "
                         "'SERIALS_PENDING', 'SERIALS_META', 'SERIALS_PROTOCOL_INSERT', "
                         "'SERIALS_PROTOCOL_DELETE', 'SERIALS_PROTOCOL_UPDATE') COLLATE NOCASE");
    if (!objects.Ok())
        return fail();
    QHash<QString, QString> found;
    int rc;
    while ((rc = objects.Step()) == SQLITE_ROW)
        found.insert(objects.Text(1).toUpper(), objects.Text(2));
    if (rc != SQLITE_DONE)
        return fail();
    if (!found.contains(QStringLiteral("PROTOCOL")))
        return Outcome::Success(IndexState::NoTable);
    for (const char* table : {"SERIALS", "SERIALS_PENDING", "SERIALS_META"}) {
        if (!found.contains(QString::fromLatin1(table)))
            return Outcome::Success(IndexState::Missing);
    }
    for (const TriggerSql& t : kTriggers) {
        if (found.value(QString::fromLatin1(t.name)) != QString::fromLatin1(t.sql))
            return Outcome::Success(IndexState::Stale);
    }
    Statement meta(h, "SELECT (SELECT count(*) FROM SERIALS_META), (SELECT version FROM SERIALS_META), "
                      "(SELECT row_count FROM SERIALS_META), (SELECT count(*) FROM PROTOCOL)");
    if (!meta.Ok() || meta.Step() != SQLITE_ROW)
        return Outcome::Success(IndexState::Stale);
    if (meta.Int(0) != 1 || meta.IsNull(1) || meta.Int(1) != kVersion || meta.IsNull(2) ||
        meta.Int(2) != meta.Int(3))
        return Outcome::Success(IndexState::Stale);
    SetTrustedMark(mark.connection, mark);
    return Outcome::Success(IndexState::Trusted);
}

Result<bool> SerialIndex::IsCurrent() {
    using Outcome = Result<bool>;
    if (m_db.IsServer())
        return Outcome::Success(true);
    const Result<IndexState> state = State();
    if (!state.Ok())
        return Outcome::Failure(state.error);
    if (state.value != IndexState::Trusted)
        return Outcome::Success(false);
    Statement pending(Handle(m_db.Connection()), "SELECT EXISTS (SELECT 1 FROM SERIALS_PENDING)");
    if (!pending.Ok() || pending.Step() != SQLITE_ROW)
        return Outcome::Success(false);
    return Outcome::Success(pending.Int(0) == 0);
}

Status SerialIndex::Sync() {
    if (m_db.State() == DatabaseState::NotFound)
        return OkStatus();
    const Result<bool> current = IsCurrent();
    if (current.Ok() && current.value)
        return OkStatus();
    WriteTransaction transaction(m_db);
    if (!transaction.Started())
        return Status::Failure(transaction.Started().error);
    const Status synced = SyncInTransaction();
    if (!synced.Ok())
        return synced;
    return transaction.Commit();
}

Status SerialIndex::SyncInTransaction() {
    if (m_db.IsServer())
        return OkStatus();
    const Result<IndexState> state = State();
    if (!state.Ok())
        return Status::Failure(state.error);
    switch (state.value) {
    case IndexState::NoTable:
        return OkStatus();
    case IndexState::Missing:
    case IndexState::Stale:
        return RebuildLocked();
    case IndexState::Trusted:
        break;
    }
    return ApplyPending();
}

Status SerialIndex::RebuildLocked() {
    sqlite3* h = Handle(m_db.Connection());
    const auto fail = [&] { return Status::Failure(LastError(m_db, h)); };
    if (!h)
        return Status::Failure(m_db.WriteRefusal());
    const auto exec = [&](const char* sql) {
        return sqlite3_exec(h, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    };

    // An older or damaged layout is dropped whole; the tables are only a copy of PROTOCOL.
    bool layoutKnown = false;
    {
        Statement version(h, "SELECT version FROM SERIALS_META");
        layoutKnown = version.Ok() && version.Step() == SQLITE_ROW && version.Int(0) == kVersion;
    }
    if (!layoutKnown) {
        for (const char* sql : kDropAll) {
            if (!exec(sql))
                return fail();
        }
    }
    for (const char* sql : kCreateTables) {
        if (!exec(sql))
            return fail();
    }
    for (const TriggerSql& t : kTriggers) {
        if (!exec(QByteArray("DROP TRIGGER IF EXISTS ").append(t.name).constData()) || !exec(t.sql))
            return fail();
    }
    if (!exec("DELETE FROM SERIALS") || !exec("DELETE FROM SERIALS_PENDING") ||
        !exec("DELETE FROM SERIALS_META") ||
        !exec(QByteArray("INSERT INTO SERIALS_META (version, row_count) SELECT ")
                  .append(QByteArray::number(kVersion))
                  .append(", count(*) FROM PROTOCOL")
                  .constData()))
        return fail();
    qint64 total = 0;
    {
        Statement count(h, "SELECT row_count FROM SERIALS_META");
        if (!count.Ok() || count.Step() != SQLITE_ROW)
            return fail();
        total = count.Int(0);
    }

    // One pass over the table in storing order appends each certificate's serials to the table,
    // which is kept in that order, so every insert lands at its end; the index by serial is made
    // last, by one sort: time grows with the table, not faster.
    const QString text = QStringLiteral("Vytvářím rejstřík výrobních čísel, čekejte prosím...");
    const ProgressEnd progressEnd;
    StoreProgress::Report(text, 0, total);
    if (!exec("DROP INDEX IF EXISTS SERIALS_serial"))
        return fail();
    {
        qint64 done = 0;
        const KeysFunction keys(h, [&] {
            if (++done % 2000 == 0)
                StoreProgress::Report(text, done, total);
        });
        if (!keys.Ok())
            return fail();
        Statement fill(h, QByteArray("INSERT OR IGNORE INTO SERIALS (ref, serial) SELECT p.rowid, k.serial "
                                     "FROM PROTOCOL p, ")
                              .append(kKeysFunction)
                              .append("(p.P_S_CO, p.P_Data) k"));
        if (!fill.Ok() || !fill.Run())
            return fail();
    }
    StoreProgress::Report(text, total, total);
    if (!exec("CREATE INDEX IF NOT EXISTS SERIALS_serial ON SERIALS (serial)"))
        return fail();
    return OkStatus();
}

Status SerialIndex::ApplyPending() {
    sqlite3* h = Handle(m_db.Connection());
    const auto fail = [&] { return Status::Failure(LastError(m_db, h)); };
    struct Changed {
        qint64 ref;
        bool exists;
        bool unsealed;
        QByteArray data;
    };
    std::vector<Changed> changed;
    {
        Statement pending(h, "SELECT q.ref, p.rowid IS NOT NULL, p.P_S_CO, p.P_Data FROM SERIALS_PENDING q "
                             "LEFT JOIN PROTOCOL p ON p.rowid = q.ref");
        if (!pending.Ok())
            return fail();
        int rc;
        while ((rc = pending.Step()) == SQLITE_ROW) {
            int length = 0;
            const char* data = pending.Bytes(3, length);
            changed.push_back({pending.Int(0), pending.Int(1) != 0, DecodesUnsealed(pending.Value(2)),
                               QByteArray(data, length)});
        }
        if (rc != SQLITE_DONE)
            return fail();
    }
    if (changed.empty())
        return OkStatus();
    Statement remove(h, "DELETE FROM SERIALS WHERE ref = ?");
    Statement insert(h, "INSERT OR IGNORE INTO SERIALS (ref, serial) VALUES (?, ?)");
    if (!remove.Ok() || !insert.Ok())
        return fail();
    bool failed = false;
    for (const Changed& c : changed) {
        remove.BindInt(1, c.ref);
        failed = !remove.Run();
        remove.Reset();
        if (failed)
            return fail();
        if (!c.exists)
            continue;
        ForEachSerial(c.data.constData(), int(c.data.size()), c.unsealed, [&](const char* p, int n) {
            if (failed)
                return;
            const QByteArray key = SerialKey(p, n);
            insert.BindInt(1, c.ref);
            insert.BindText(2, key);
            failed = !insert.Run();
            insert.Reset();
        });
        if (failed)
            return fail();
    }
    if (sqlite3_exec(h, "DELETE FROM SERIALS_PENDING", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail();
    return OkStatus();
}

Result<SerialHits> SerialIndex::Find(const QStringList& serials) {
    using Outcome = Result<SerialHits>;
    if (m_db.State() == DatabaseState::NotFound)
        return Outcome::Success({});
    if (m_db.IsServer())
        return FindOnServer(serials);
    const Result<IndexState> state = State();
    if (!state.Ok())
        return Outcome::Failure(state.error);
    switch (state.value) {
    case IndexState::NoTable:
        return Outcome::Success({});
    case IndexState::Missing:
    case IndexState::Stale:
        // Not to be trusted: decode every stored certificate instead.
        return FindByScan(serials, QString());
    case IndexState::Trusted:
        break;
    }
    return FindIndexed(serials);
}

Result<SerialHits> SerialIndex::FindIndexed(const QStringList& serials) {
    using Outcome = Result<SerialHits>;
    sqlite3* h = Handle(m_db.Connection());
    const auto fail = [&] { return Outcome::Failure(LastError(m_db, h)); };
    const QHash<QByteArray, QStringList> wanted = RequestedSerials(serials);
    // Rows changed since the log was last applied are decoded as they are now.
    Outcome result = FindByScan(serials, QStringLiteral("WHERE rowid IN (SELECT ref FROM SERIALS_PENDING)"));
    if (!result.Ok())
        return result;
    QSet<qint64> pending;
    {
        Statement q(h, "SELECT ref FROM SERIALS_PENDING");
        if (!q.Ok())
            return fail();
        int rc;
        while ((rc = q.Step()) == SQLITE_ROW)
            pending.insert(q.Int(0));
        if (rc != SQLITE_DONE)
            return fail();
    }
    const QList<QByteArray> keys = wanted.keys();
    for (qsizetype first = 0; first < keys.size(); first += kChunk) {
        const qsizetype n = qMin<qsizetype>(kChunk, keys.size() - first);
        QByteArray sql = "SELECT s.serial, p.rowid, p.ID, p.ID_m, p.P_Number, p.P_S_type FROM SERIALS s "
                         "JOIN PROTOCOL p ON p.rowid = s.ref WHERE s.serial IN (";
        for (qsizetype i = 0; i < n; ++i)
            sql += i ? ", ?" : "?";
        sql += ")";
        Statement q(h, sql);
        if (!q.Ok())
            return fail();
        for (qsizetype i = 0; i < n; ++i)
            q.BindText(int(i) + 1, keys.at(first + i));
        int rc;
        while ((rc = q.Step()) == SQLITE_ROW) {
            SerialHit hit = HitFrom(q, 1);
            if (pending.contains(hit.rowId))
                continue;
            int length = 0;
            const char* serial = q.Bytes(0, length);
            for (const QString& requested : wanted.value(QByteArray(serial, length)))
                result.value[requested].push_back(hit);
        }
        if (rc != SQLITE_DONE)
            return fail();
    }
    for (std::vector<SerialHit>& hits : result.value)
        std::sort(hits.begin(), hits.end(), HitBefore);
    return result;
}

Result<SerialHits> SerialIndex::FindByScan(const QStringList& serials, const QString& where) {
    using Outcome = Result<SerialHits>;
    sqlite3* h = Handle(m_db.Connection());
    if (!h)
        return Outcome::Failure(m_db.WriteRefusal());
    const QHash<QByteArray, QStringList> wanted = RequestedSerials(serials);
    SerialHits hits;
    if (wanted.isEmpty())
        return Outcome::Success(hits);
    Statement q(h, "SELECT rowid, ID, ID_m, P_Number, P_S_type, P_S_CO, P_Data FROM PROTOCOL " +
                       where.toUtf8() + " ORDER BY ID_m, rowid");
    if (!q.Ok())
        return Outcome::Failure(LastError(m_db, h));
    int rc;
    while ((rc = q.Step()) == SQLITE_ROW) {
        QSet<QByteArray> seen;
        int length = 0;
        const char* data = q.Bytes(6, length);
        ForEachSerial(data, length, DecodesUnsealed(q.Value(5)), [&](const char* p, int n) {
            const QByteArray key = SerialKey(p, n);
            const auto it = wanted.constFind(key);
            if (it == wanted.constEnd() || seen.contains(key))
                return;
            seen.insert(key);
            for (const QString& requested : it.value())
                hits[requested].push_back(HitFrom(q, 0));
        });
    }
    if (rc != SQLITE_DONE)
        return Outcome::Failure(LastError(m_db, h));
    return Outcome::Success(hits);
}
