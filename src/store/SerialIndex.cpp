/*
 * Keeps an index of the serial numbers in column 0 of each certificate's P_Data, folded to one
 * letter case, as pairs (serial, ref = PROTOCOL rowid) in SERIALS. Triggers on PROTOCOL log every
 * changed row in SERIALS_PENDING and keep a row count in SERIALS_META. State checks layout,
 * triggers, version and count, and remembers a trusted result per connection until its data or
 * schema version moves. Sync rebuilds everything through a sorted stream or applies the log,
 * inside one write transaction. Find uses the index when trusted and scans every certificate
 * otherwise.
 */
#include "store/SerialIndex.h"

#include "store/StoreProgress.h"

#include <QMutex>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <string>
#include <string_view>

namespace {

// 2: serials kept with letter case folded; 3: kept in certificate order; 4: one table in serial
// order, the log keeps a changed row's old data
constexpr int kVersion = 4;
// Cells per stored row, the grid's nine stored columns. The walk takes the serial from the first
// of them.
constexpr int kColumns = 9;
// Rows read per text at most, the grid's data rows 1 to 500.
constexpr int kLastRow = 500;
// An unsealed text is taken to start with a unit header when its first '|' is character 9, that
// is, when 8 UTF-16 units come before it.
constexpr int kHeaderLength = 9;
// Keeps each IN (...) list at 400 bound parameters, well below SQLite's limit on parameters per
// statement.
constexpr int kChunk = 400; // serials bound per look-up statement

// SERIALS is WITHOUT ROWID with (serial, ref) as its key. Rows are therefore stored in key order,
// and a look-up by serial is one key range. IF NOT EXISTS keeps the tables of a layout that is
// already known.
const char* const kCreateTables[] = {
    "CREATE TABLE IF NOT EXISTS SERIALS (serial TEXT NOT NULL, ref INTEGER NOT NULL, "
    "PRIMARY KEY (serial, ref)) WITHOUT ROWID",
    "CREATE TABLE IF NOT EXISTS SERIALS_PENDING (ref INTEGER PRIMARY KEY, had_old INTEGER, old_kind, "
    "old_data)",
    "CREATE TABLE IF NOT EXISTS SERIALS_META (version INTEGER, row_count INTEGER)",
};

// Used only when the stored version is unknown or unreadable. The triggers go before the tables
// they write to.
const char* const kDropAll[] = {
    "DROP TRIGGER IF EXISTS SERIALS_PROTOCOL_INSERT", "DROP TRIGGER IF EXISTS SERIALS_PROTOCOL_DELETE",
    "DROP TRIGGER IF EXISTS SERIALS_PROTOCOL_UPDATE", "DROP TABLE IF EXISTS SERIALS",
    "DROP TABLE IF EXISTS SERIALS_PENDING",           "DROP TABLE IF EXISTS SERIALS_META",
};

struct TriggerSql {
    const char* name;
    const char* sql;
};

// Written as sqlite_master keeps them, so an intact trigger compares equal. The log keeps a row's
// first old state since it was last applied (what the index holds for that row); a new row has none.
const TriggerSql kTriggers[] = {
    {"SERIALS_PROTOCOL_INSERT", "CREATE TRIGGER SERIALS_PROTOCOL_INSERT AFTER INSERT ON PROTOCOL BEGIN "
                                "INSERT OR IGNORE INTO SERIALS_PENDING (ref) VALUES (new.rowid); "
                                "UPDATE SERIALS_META SET row_count = row_count + 1; END"},
    {"SERIALS_PROTOCOL_DELETE", "CREATE TRIGGER SERIALS_PROTOCOL_DELETE AFTER DELETE ON PROTOCOL BEGIN "
                                "INSERT OR IGNORE INTO SERIALS_PENDING (ref, had_old, old_kind, old_data) "
                                "VALUES (old.rowid, 1, old.P_S_CO, old.P_Data); "
                                "UPDATE SERIALS_META SET row_count = row_count - 1; END"},
    {"SERIALS_PROTOCOL_UPDATE",
     "CREATE TRIGGER SERIALS_PROTOCOL_UPDATE AFTER UPDATE ON PROTOCOL "
     "WHEN old.rowid IS NOT new.rowid OR old.P_Data IS NOT new.P_Data OR old.P_S_CO IS NOT new.P_S_CO "
     "BEGIN INSERT OR IGNORE INTO SERIALS_PENDING (ref, had_old, old_kind, old_data) "
     "VALUES (old.rowid, 1, old.P_S_CO, old.P_Data); "
     "INSERT OR IGNORE INTO SERIALS_PENDING (ref) VALUES (new.rowid); END"},
};

// Reaches the raw sqlite3 connection behind the Qt driver. Any driver whose handle is not a
// sqlite3* gives nullptr, which every caller turns into the store's write refusal.
sqlite3* Handle(const QSqlDatabase& db) {
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

// A prepared statement of the raw connection, finalized when it goes out of scope.
class Statement {
public:
    // Without a connection m_rc is SQLITE_MISUSE, so Ok() is false and nothing is prepared.
    Statement(sqlite3* db, const QByteArray& sql) {
        m_rc =
            db ? sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &m_stmt, nullptr) : SQLITE_MISUSE;
    }
    // Finalising a null statement does nothing, so this is harmless when preparation failed.
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Also true after a step that gave a row or finished, so Ok can be asked once steps have run.
    bool Ok() const { return m_rc == SQLITE_OK || m_rc == SQLITE_ROW || m_rc == SQLITE_DONE; }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() {
        m_rc = sqlite3_step(m_stmt);
        return m_rc;
    }
    // True only when the statement ran to its end. A statement that yields a row counts as not
    // run.
    bool Run() { return Step() == SQLITE_DONE; }
    // Reset and clearing the bindings let one prepared statement run again with new values, as
    // ApplyPending does for each key.
    void Reset() {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    // SQLITE_STATIC means SQLite does not copy the bytes, so they must stay alive and unchanged
    // while the binding is in use. The keys bound in ApplyPending and FindIndexed outlive each
    // run.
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
    // Null reads as a null QString. The byte count is asked after the text call, as SQLite
    // requires for the UTF-8 form.
    QString Text(int c) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, c));
        return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, c)) : QString();
    }
    // Points into the statement's own buffer, which stays valid only until the next Step, Reset or
    // finalise. Callers copy the bytes or use them before stepping on.
    const char* Bytes(int c, int& length) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, c));
        length = p ? sqlite3_column_bytes(m_stmt, c) : 0;
        return p;
    }
    // Any type other than Null, integer and real, blobs included, is read as UTF-8 text.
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

// The grid's blank rule applied to UTF-8 bytes: empty, or one space.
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

// Reads five consecutive columns starting at firstColumn: rowid, ID, ID_m, P_Number, P_S_type.
// FindByScan passes 0, and FindIndexed passes 1 because the serial comes first there.
SerialHit HitFrom(const Statement& s, int firstColumn) {
    SerialHit hit;
    hit.rowId = s.Int(firstColumn);
    hit.ID = s.OptionalInt(firstColumn + 1);
    hit.ID_m = s.OptionalInt(firstColumn + 2);
    hit.P_Number = s.Text(firstColumn + 3);
    hit.P_S_type = s.Text(firstColumn + 4);
    return hit;
}

// Orders by ID_m, then rowid. This matches FindByScan's ORDER BY ID_m, rowid, so both search paths
// list hits in the same order.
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

QByteArray SerialIndex::KeyOf(const char* p, int length) {
    return SerialKey(p, length);
}

QHash<QByteArray, QStringList> SerialIndex::Requested(const QStringList& serials) {
    return RequestedSerials(serials);
}

// P_S_CO of 1, Null or missing means sealed. Any other value, 0 included, is decoded as unsealed,
// which may start with a unit header.
bool SerialIndex::DecodesUnsealed(const QVariant& kind) {
    return !kind.isNull() && kind.isValid() && kind.toLongLong() != 1;
}

namespace {

// The walk of ForEachSerial without a function object per serial. Cells are short, so the TABs are
// looked for byte by byte rather than by a library call per cell.
template <typename Found> void WalkSerials(const char* data, int length, bool unsealed, Found&& found) {
    // A missing or empty text has no cells.
    if (!data || length <= 0)
        return;
    const char* p = data;
    const char* const end = data + length;
    // Only unsealed texts may carry the unit header. The walk starts after the first '|' only when
    // it stands right after 8 UTF-16 units; otherwise it starts at the first byte.
    if (unsealed) {
        const char* bar = static_cast<const char*>(memchr(data, '|', size_t(length)));
        if (bar && Utf16Length(data, int(bar - data)) == kHeaderLength - 1)
            p = bar + 1;
    }
    // Each TAB ends a cell; characters after the last TAB are dropped; rows beyond 500 too.
    for (int row = 0; row < kLastRow; ++row) {
        // A cell with no closing TAB ends the walk. Trailing text, such as a layout mark after the
        // last TAB, never counts as a serial.
        for (int column = 0; column < kColumns; ++column) {
            const char* tab = p;
            while (tab != end && *tab != '\t')
                ++tab;
            if (tab == end)
                return;
            // Column 0 of every walked row is reported when not blank, whatever the row layout.
            // The bytes handed on point into data and are not copied.
            if (column == 0 && !IsBlankBytes(p, int(tab - p)))
                found(p, int(tab - p));
            p = tab + 1;
        }
    }
}

} // namespace

void SerialIndex::ForEachSerial(const char* data, int length, bool unsealed,
                                const std::function<void(const char*, int)>& found) {
    WalkSerials(data, length, unsealed, found);
}

// The text goes through UTF-8, so a QString is walked exactly as its stored bytes would be.
QStringList SerialIndex::SerialsOf(const QString& pData, bool unsealed) {
    const QByteArray utf8 = pData.toUtf8();
    QStringList serials;
    ForEachSerial(utf8.constData(), int(utf8.size()), unsealed,
                  [&](const char* p, int n) { serials << QString::fromUtf8(p, n); });
    return serials;
}

namespace {
// Guards the trust marks, which are shared by every SerialIndex and every thread of the process.
QMutex g_trustMutex;

// The keys of one certificate's serials, sorted, each once, kept in one buffer.
class CertificateKeys {
public:
    // Starts from empty for each certificate and reuses the buffers. Sorting and removing
    // duplicates means a serial repeated within one certificate is removed or inserted only once.
    void Collect(const char* data, int length, bool unsealed) {
        m_text.clear();
        m_keys.clear();
        WalkSerials(data, length, unsealed, [this](const char* p, int n) {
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
    // Offsets into m_text rather than views, because appending later keys may move the buffer.
    struct Span {
        size_t start;
        size_t length;
    };
    // The key as SerialKey makes it, without a buffer of its own.
    void AppendKey(const char* p, int length) {
        // Gives the same bytes as SerialKey. ASCII lowers only A to Z, in place; any other text
        // goes through SerialKey.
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

// Every (serial key, ref) pair of the table in the index's order (keys compared bytewise as SQLite
// compares text, then ref). Pairs are sorted here in runs of bounded size; runs beyond the first are
// kept in temporary files and merged, so memory stays bounded whatever the table's size.
class SortedPairs {
public:
    // Reserving up front keeps m_text from moving while runs are built, so offsets stay cheap to
    // use.
    SortedPairs() {
        // Address space only: pages are touched as pairs arrive, never moved by growing.
        m_entries.reserve(kRunEntries);
        m_text.reserve(kRunText);
    }
    ~SortedPairs() {
        for (Run& run : m_runs) {
            if (run.file)
                std::fclose(run.file);
        }
    }
    SortedPairs(const SortedPairs&) = delete;
    SortedPairs& operator=(const SortedPairs&) = delete;

    // Called in ascending ref order.
    bool Add(std::string_view key, qint64 ref) {
        // The current run is spilled to a temporary file once it holds 1 Mi entries, or when the
        // new key would take its text past 16 MiB. The new pair then starts the next run. A failed
        // spill stops the adding.
        if ((m_entries.size() >= kRunEntries || m_text.size() + key.size() > kRunText) && !Spill())
            return false;
        Entry e;
        e.prefix = Prefix(key);
        e.offset = m_text.size();
        e.length = quint32(key.size());
        e.ref = ref;
        m_text.append(key);
        m_entries.push_back(e);
        ++m_total;
        return true;
    }
    qint64 Total() const { return m_total; }

    // Ends the adding; the pairs can then be read in order.
    bool Finish() {
        // With no spill, all pairs stay in memory and are sorted once. Otherwise what is left is
        // spilled too, so every pair is in a file; each run is rewound and its first pair loaded
        // into the merge heap.
        if (m_runs.empty())
            SortEntries();
        else if (!m_entries.empty() && !Spill())
            return false;
        for (Run& run : m_runs) {
            if (std::fflush(run.file) != 0 || std::fseek(run.file, 0, SEEK_SET) != 0)
                return false;
            run.left = run.count;
            if (!ReadNext(run))
                return false;
            if (run.valid)
                m_heap.push_back(&run);
        }
        // The heap of runs is built with After, so the run holding the smallest pair is on top.
        std::make_heap(m_heap.begin(), m_heap.end(), After);
        m_at = 0;
        Pick();
        return true;
    }
    bool AtEnd() const { return m_current == nullptr; }
    std::string_view Key() const { return m_currentKey; }
    qint64 Ref() const { return m_currentRef; }
    // In memory this steps to the next entry. When merging, it pops the run with the smallest
    // pair, reads that run's next pair and pushes it back, or drops the run once it is used up. A
    // read error gives false.
    bool Next() {
        if (m_runs.empty()) {
            ++m_at;
        } else {
            std::pop_heap(m_heap.begin(), m_heap.end(), After);
            Run* run = m_heap.back();
            if (!ReadNext(*run))
                return false;
            if (run->valid)
                std::push_heap(m_heap.begin(), m_heap.end(), After);
            else
                m_heap.pop_back();
        }
        Pick();
        return true;
    }

private:
    // Run bounds: at most 1 Mi pairs and 16 MiB of key text in memory at once.
    static constexpr size_t kRunEntries = size_t(1) << 20;
    static constexpr size_t kRunText = size_t(16) << 20;

    struct Entry {
        quint64 prefix; // first 8 bytes, big-endian, zero-padded: orders most keys without a memcmp
        size_t offset;
        quint32 length;
        qint64 ref;
    };
    struct Run {
        std::FILE* file = nullptr;
        qint64 count = 0;
        qint64 left = 0;
        bool valid = false;
        std::string key;
        qint64 ref = 0;
        std::vector<char> buffer; // read ahead from the file
        size_t at = 0;
        size_t end = 0;
    };
    // Size of each buffered write and read of a run file (256 KiB).
    static constexpr size_t kIoBlock = 256u << 10;

    // Big-endian, so comparing prefixes as numbers matches comparing the first 8 bytes as unsigned
    // chars. For example, "ab" gives 0x6162000000000000. Keys that differ only after byte 8, or by
    // trailing zero bytes, fall through to the full comparison.
    static quint64 Prefix(std::string_view key) {
        quint64 p = 0;
        for (size_t i = 0; i < 8; ++i)
            p = (p << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
        return p;
    }
    std::string_view View(const Entry& e) const {
        return std::string_view(m_text).substr(e.offset, e.length);
    }

    // Equal prefixes fall back to the full key comparison, and equal keys to ref. This gives the
    // key-then-ref order of the SERIALS primary key.
    void SortEntries() {
        std::sort(m_entries.begin(), m_entries.end(), [this](const Entry& a, const Entry& b) {
            if (a.prefix != b.prefix)
                return a.prefix < b.prefix;
            const int c = View(a).compare(View(b));
            return c != 0 ? c < 0 : a.ref < b.ref;
        });
    }

    // Each pair is written as a 4-byte length, the key bytes and an 8-byte ref, in the machine's
    // own byte order. The run is pushed before writing, so the destructor closes its file even
    // when a write fails.
    bool Spill() {
        SortEntries();
        Run run;
        run.file = std::tmpfile();
        if (!run.file)
            return false;
        m_runs.push_back(std::move(run));
        Run& r = m_runs.back();
        std::string& out = m_io;
        out.clear();
        for (const Entry& e : m_entries) {
            const quint32 length = e.length;
            out.append(reinterpret_cast<const char*>(&length), sizeof length);
            out.append(m_text, e.offset, length);
            out.append(reinterpret_cast<const char*>(&e.ref), sizeof e.ref);
            if (out.size() >= kIoBlock) {
                if (std::fwrite(out.data(), out.size(), 1, r.file) != 1)
                    return false;
                out.clear();
            }
        }
        if (!out.empty() && std::fwrite(out.data(), out.size(), 1, r.file) != 1)
            return false;
        // count tells ReadNext how many pairs the run holds. The memory buffers are then emptied
        // for the next run.
        r.count = qint64(m_entries.size());
        m_entries.clear();
        m_text.clear();
        return true;
    }

    // valid false marks a used-up run. A pair that is counted but cannot be read in full is a
    // failure, not the end of the run.
    bool ReadNext(Run& run) {
        run.valid = run.left > 0;
        if (!run.valid)
            return true;
        --run.left;
        quint32 length = 0;
        if (!Read(run, reinterpret_cast<char*>(&length), sizeof length))
            return false;
        run.key.resize(length);
        return Read(run, run.key.data(), length) &&
               Read(run, reinterpret_cast<char*>(&run.ref), sizeof run.ref);
    }

    // Refills the 256 KiB buffer whenever it is empty. Reaching end of file in the middle of a
    // pair returns false.
    static bool Read(Run& run, char* to, size_t length) {
        while (length > 0) {
            if (run.at == run.end) {
                run.buffer.resize(kIoBlock);
                run.end = std::fread(run.buffer.data(), 1, kIoBlock, run.file);
                run.at = 0;
                if (run.end == 0)
                    return false;
            }
            const size_t n = std::min(length, run.end - run.at);
            std::memcpy(to, run.buffer.data() + run.at, n);
            run.at += n;
            to += n;
            length -= n;
        }
        return true;
    }

    // The smallest pair left; runs hold ascending refs, so equal keys come out in ref order.
    void Pick() {
        m_current = nullptr;
        if (m_runs.empty()) {
            if (m_at < m_entries.size()) {
                // A marker only; AtEnd tests for null.
                m_current = &m_entries; // any non-null mark
                m_currentKey = View(m_entries[m_at]);
                m_currentRef = m_entries[m_at].ref;
            }
            return;
        }
        if (!m_heap.empty()) {
            const Run* best = m_heap.front();
            m_current = best;
            m_currentKey = best->key;
            m_currentRef = best->ref;
        }
    }
    // Heap order of the runs being merged: the smallest pair on top.
    static bool After(const Run* a, const Run* b) {
        const int c = a->key.compare(b->key);
        return c != 0 ? c > 0 : a->ref > b->ref;
    }

    std::string m_text;
    std::vector<Entry> m_entries;
    std::vector<Run> m_runs;
    std::vector<Run*> m_heap;
    std::string m_io;
    qint64 m_total = 0;
    size_t m_at = 0;
    // Null when no pair is left; otherwise only a marker.
    const void* m_current = nullptr;
    std::string_view m_currentKey;
    qint64 m_currentRef = 0;
};

// A table-valued function for the one INSERT … SELECT of the build: gives the sorted pairs, so
// SQLite appends them to SERIALS in key order without a sort of its own.
constexpr char kPairsFunction[] = "telvar_serial_pairs";

// Shared by the table and its cursor during the fill statement. It holds the pairs to give, a
// progress callback, how many pairs were given, and failed, set when the merge cannot read a run.
struct PairsAux {
    SortedPairs* pairs = nullptr;
    std::function<void(qint64)> progress;
    qint64 given = 0;
    bool failed = false;
};

struct PairsTable : sqlite3_vtab {
    PairsAux* aux = nullptr;
};

struct PairsCursor : sqlite3_vtab_cursor {};

// Declares the two columns the fill statement selects. aux is the PairsAux registered with the
// module.
int PairsConnect(sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** table, char**) {
    const int rc = sqlite3_declare_vtab(db, "CREATE TABLE x(serial TEXT, ref INTEGER)");
    if (rc != SQLITE_OK)
        return rc;
    auto* t = new PairsTable();
    t->aux = static_cast<PairsAux*>(aux);
    *table = t;
    return SQLITE_OK;
}

int PairsDisconnect(sqlite3_vtab* table) {
    delete static_cast<PairsTable*>(table);
    return SQLITE_OK;
}

// No constraint is used; every scan reads all pairs in their sorted order.
int PairsBestIndex(sqlite3_vtab*, sqlite3_index_info* info) {
    info->estimatedCost = 1e6;
    return SQLITE_OK;
}

int PairsOpen(sqlite3_vtab*, sqlite3_vtab_cursor** cursor) {
    *cursor = new PairsCursor();
    return SQLITE_OK;
}

int PairsClose(sqlite3_vtab_cursor* cursor) {
    delete static_cast<PairsCursor*>(cursor);
    return SQLITE_OK;
}

PairsAux& AuxOf(sqlite3_vtab_cursor* cursor) {
    return *static_cast<PairsTable*>(cursor->pVtab)->aux;
}

// The pairs can be read once: a second scan finds none.
int PairsFilter(sqlite3_vtab_cursor*, int, const char*, int, sqlite3_value**) {
    return SQLITE_OK;
}

// A failed run read returns SQLITE_IOERR, which stops the statement, and marks failed so
// RebuildLocked reports the temporary file. Progress is reported every 20000 pairs.
int PairsNext(sqlite3_vtab_cursor* cursor) {
    PairsAux& aux = AuxOf(cursor);
    if (!aux.pairs->Next()) {
        aux.failed = true;
        return SQLITE_IOERR;
    }
    if (++aux.given % 20000 == 0 && aux.progress)
        aux.progress(aux.given);
    return SQLITE_OK;
}

// The end comes when the merge has no pair left.
int PairsEof(sqlite3_vtab_cursor* cursor) {
    return AuxOf(cursor).pairs->AtEnd();
}

// SQLITE_TRANSIENT makes SQLite copy the key, since the next step overwrites the memory the view
// points into.
int PairsColumn(sqlite3_vtab_cursor* cursor, sqlite3_context* context, int column) {
    const SortedPairs& pairs = *AuxOf(cursor).pairs;
    if (column == 0) {
        const std::string_view key = pairs.Key();
        sqlite3_result_text(context, key.data(), int(key.size()), SQLITE_TRANSIENT);
    } else {
        sqlite3_result_int64(context, pairs.Ref());
    }
    return SQLITE_OK;
}

// The number of pairs given so far serves as a rowid that is distinct for each row.
int PairsRowid(sqlite3_vtab_cursor* cursor, sqlite3_int64* rowid) {
    *rowid = AuxOf(cursor).given;
    return SQLITE_OK;
}

sqlite3_module PairsModule() {
    // Zero-initialised, so every callback not set here is absent.
    sqlite3_module m{};
    m.xConnect = PairsConnect; // no xCreate: usable only by its name, never by CREATE VIRTUAL TABLE
    m.xBestIndex = PairsBestIndex;
    m.xDisconnect = PairsDisconnect;
    m.xDestroy = PairsDisconnect;
    m.xOpen = PairsOpen;
    m.xClose = PairsClose;
    m.xFilter = PairsFilter;
    m.xNext = PairsNext;
    m.xEof = PairsEof;
    m.xColumn = PairsColumn;
    m.xRowid = PairsRowid;
    return m;
}

// The function registered on one connection while it is in scope.
class PairsFunction {
public:
    PairsFunction(sqlite3* db, PairsAux* aux) : m_db(db) {
        // The module outlives the registration: SQLite may disconnect the table only at commit.
        static const sqlite3_module kModule = PairsModule();
        m_ok = sqlite3_create_module_v2(m_db, kPairsFunction, &kModule, aux, nullptr) == SQLITE_OK;
    }
    // Registering no module under the same name removes it from the connection, so nothing can
    // reach aux after this scope.
    ~PairsFunction() { sqlite3_create_module_v2(m_db, kPairsFunction, nullptr, nullptr, nullptr); }
    PairsFunction(const PairsFunction&) = delete;
    PairsFunction& operator=(const PairsFunction&) = delete;
    bool Ok() const { return m_ok; }

private:
    sqlite3* m_db;
    bool m_ok = false;
};

} // namespace

// One table for the whole process, keyed by connection name. TrustedMark and SetTrustedMark touch
// it only under g_trustMutex.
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

// Fast path: when this connection's data and schema versions match the last full check, the result
// is Trusted without reading the schema. Otherwise a full check runs. PROTOCOL missing gives
// NoTable, and an index table missing gives Missing. A trigger text unlike kTriggers, a meta count
// other than one row, another version, or a row_count unequal to PROTOCOL's count gives Stale.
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
    // The old mark is forgotten before checking, so a failed or non-trusted check never leaves it
    // in place.
    SetTrustedMark(mark.connection, std::nullopt);
    const auto fail = [&] { return Outcome::Failure(LastError(m_db, h)); };
    // NOCASE finds the objects in any letter case, and their names are stored upper-cased to match
    // the checks below.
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
        // Compared exactly with the stored text, so any edited, missing or extra-spaced trigger
        // makes the index Stale.
        if (found.value(QString::fromLatin1(t.name)) != QString::fromLatin1(t.sql))
            return Outcome::Success(IndexState::Stale);
    }
    Statement meta(h, "SELECT (SELECT count(*) FROM SERIALS_META), (SELECT version FROM SERIALS_META), "
                      "(SELECT row_count FROM SERIALS_META), (SELECT count(*) FROM PROTOCOL)");
    if (!meta.Ok() || meta.Step() != SQLITE_ROW)
        return Outcome::Success(IndexState::Stale);
    // row_count is kept by the triggers. A mismatch with count(*) shows rows written while the
    // triggers were absent.
    if (meta.Int(0) != 1 || meta.IsNull(1) || meta.Int(1) != kVersion || meta.IsNull(2) ||
        meta.Int(2) != meta.Int(3))
        return Outcome::Success(IndexState::Stale);
    // Only a full successful check marks the connection trusted.
    SetTrustedMark(mark.connection, mark);
    return Outcome::Success(IndexState::Trusted);
}

// Current means trusted with an empty log. A server database counts as current because no index is
// kept for it. A log query that fails reads as not current, which leads Sync into a write
// transaction.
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

// The check runs first without a transaction, so the usual current case takes no write lock.
// Otherwise SyncInTransaction checks again inside the write transaction, and only a successful
// sync is committed. A database that is not found needs nothing.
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
    // Checked again here because another connection may have written since the check outside the
    // transaction.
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

// Rebuilds the whole index from PROTOCOL. The caller must already hold the write transaction,
// since tables, triggers and data are changed in several steps.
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
    // When the version is unknown, tables and triggers are all dropped and then created afresh.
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
    // The triggers are always dropped and created again, so an edited trigger is replaced by the
    // text in kTriggers.
    for (const TriggerSql& t : kTriggers) {
        if (!exec(QByteArray("DROP TRIGGER IF EXISTS ").append(t.name).constData()) || !exec(t.sql))
            return fail();
    }
    // The tables are emptied and refilled whole. row_count starts at the table's current count,
    // and the triggers keep it in step from here on.
    if (!exec("DELETE FROM SERIALS") || !exec("DELETE FROM SERIALS_PENDING") ||
        !exec("DELETE FROM SERIALS_META") ||
        !exec(QByteArray("INSERT INTO SERIALS_META (version, row_count) SELECT ")
                  .append(QByteArray::number(kVersion))
                  .append(", count(*) FROM PROTOCOL")
                  .constData()))
        return fail();
    qint64 total = 0;
    {
        // Read back to size the progress report.
        Statement count(h, "SELECT row_count FROM SERIALS_META");
        if (!count.Ok() || count.Step() != SQLITE_ROW)
            return fail();
        total = count.Int(0);
    }

    // One pass over the table decodes every certificate; its pairs are sorted here (in runs) and
    // appended to SERIALS in key order by one statement: time grows with the table, not faster.
    const QString text = QStringLiteral("Vytvářím rejstřík výrobních čísel, čekejte prosím...");
    // Declared before any return below, so StoreProgress::Finish runs on every way out, failures
    // included.
    const ProgressEnd progressEnd;
    StoreProgress::Report(text, 0, total);
    // errno from the failed temporary-file call gives the reason shown.
    const auto tempFailure = [&] {
        return Status::Failure(
            QStringLiteral("Rejstřík výrobních čísel nelze vytvořit: nelze zapsat dočasný soubor (%1).")
                .arg(QString::fromLocal8Bit(std::strerror(errno))));
    };
    SortedPairs pairs;
    {
        // Decoding takes about two thirds of the build, appending the rest.
        const qint64 scanShare = total - total / 3;
        Statement scan(h, "SELECT rowid, P_S_CO, P_Data FROM PROTOCOL");
        if (!scan.Ok())
            return fail();
        CertificateKeys keys;
        qint64 done = 0;
        int rc;
        while ((rc = scan.Step()) == SQLITE_ROW) {
            int length = 0;
            const char* data = scan.Bytes(2, length);
            // Bytes points into the current row, so the keys are collected before the next Step.
            keys.Collect(data, length, DecodesUnsealed(scan.Value(1)));
            const qint64 ref = scan.Int(0);
            for (size_t i = 0; i < keys.Count(); ++i) {
                if (!pairs.Add(keys.At(i), ref))
                    return tempFailure();
            }
            // Progress every 2000 rows, scaled into the scanning share. With total 9000, scanShare
            // is 6000, so row 6000 reports 6000 * 6000 / 9000 = 4000.
            if (++done % 2000 == 0 && total > 0)
                StoreProgress::Report(text, done * scanShare / total, total);
        }
        if (rc != SQLITE_DONE)
            return fail();
        // After this the pairs read back in key, then ref, order.
        if (!pairs.Finish())
            return tempFailure();
        PairsAux aux;
        aux.pairs = &pairs;
        const qint64 count = pairs.Total();
        // Covers the remaining third. With total 9000, 40000 pairs and 20000 given, it reports
        // 6000 + 20000 * 3000 / 40000 = 7500. qMax keeps an empty index from dividing by zero.
        aux.progress = [&](qint64 given) {
            StoreProgress::Report(text, scanShare + given * (total - scanShare) / qMax<qint64>(count, 1),
                                  total);
        };
        // Registered only for the fill statement, and removed when this scope ends.
        const PairsFunction function(h, &aux);
        if (!function.Ok())
            return fail();
        // The pairs arrive in the table's key order, so each row is added at the end of SERIALS.
        Statement fill(h, QByteArray("INSERT OR IGNORE INTO SERIALS (serial, ref) SELECT serial, ref FROM ")
                              .append(kPairsFunction));
        const bool filled = fill.Ok() && fill.Run();
        // Checked before the statement's result, so a failed run read is reported as a
        // temporary-file problem rather than as a generic SQLite error.
        if (aux.failed)
            return tempFailure();
        if (!filled)
            return fail();
    }
    StoreProgress::Report(text, total, total);
    return OkStatus();
}

// Replays the log: for each logged row, the keys of its old data are removed, then the keys of its
// current data are added. A deleted row has no current data; a new row has no old data. Afterwards
// the log is emptied, all inside the caller's transaction.
Status SerialIndex::ApplyPending() {
    sqlite3* h = Handle(m_db.Connection());
    const auto fail = [&] { return Status::Failure(LastError(m_db, h)); };
    struct Changed {
        qint64 ref;
        bool hadOld;
        bool oldUnsealed;
        QByteArray oldData;
        bool exists;
        bool unsealed;
        QByteArray data;
    };
    std::vector<Changed> changed;
    {
        Statement pending(h,
                          "SELECT q.ref, q.had_old, q.old_kind, q.old_data, p.rowid IS NOT NULL, p.P_S_CO, "
                          "p.P_Data FROM SERIALS_PENDING q LEFT JOIN PROTOCOL p ON p.rowid = q.ref");
        if (!pending.Ok())
            return fail();
        int rc;
        while ((rc = pending.Step()) == SQLITE_ROW) {
            int oldLength = 0;
            const char* oldData = pending.Bytes(3, oldLength);
            int length = 0;
            const char* data = pending.Bytes(6, length);
            // Copies the bytes at once, because Bytes stays valid only until the next Step. The
            // LEFT JOIN makes exists false for a row that has since been deleted.
            changed.push_back({pending.Int(0), !pending.IsNull(1) && pending.Int(1) != 0,
                               DecodesUnsealed(pending.Value(2)), QByteArray(oldData, oldLength),
                               pending.Int(4) != 0, DecodesUnsealed(pending.Value(5)),
                               QByteArray(data, length)});
        }
        if (rc != SQLITE_DONE)
            return fail();
    }
    if (changed.empty())
        return OkStatus();
    // What the index holds for a row is the keys of its old data: those are removed, then the keys
    // of the row as it is now are added.
    Statement remove(h, "DELETE FROM SERIALS WHERE serial = ? AND ref = ?");
    Statement insert(h, "INSERT OR IGNORE INTO SERIALS (serial, ref) VALUES (?, ?)");
    if (!remove.Ok() || !insert.Ok())
        return fail();
    CertificateKeys keys;
    const auto apply = [&](Statement& statement, qint64 ref) {
        for (size_t i = 0; i < keys.Count(); ++i) {
            const std::string_view key = keys.At(i);
            statement.BindText(1, key.data(), int(key.size()));
            statement.BindInt(2, ref);
            const bool ran = statement.Run();
            statement.Reset();
            if (!ran)
                return false;
        }
        return true;
    };
    // Removal comes before insertion, so a serial the row kept through its change is deleted and
    // then added again rather than lost.
    for (const Changed& c : changed) {
        if (c.hadOld) {
            keys.Collect(c.oldData.constData(), int(c.oldData.size()), c.oldUnsealed);
            if (!apply(remove, c.ref))
                return fail();
        }
        if (c.exists) {
            keys.Collect(c.data.constData(), int(c.data.size()), c.unsealed);
            if (!apply(insert, c.ref))
                return fail();
        }
    }
    // Emptied only after every row has been applied; any failure above returns with the log left
    // as it was.
    if (sqlite3_exec(h, "DELETE FROM SERIALS_PENDING", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail();
    return OkStatus();
}

// Database not found or no PROTOCOL gives no hits, and a server database is searched there. An
// untrusted index is bypassed by scanning every certificate. A trusted one is read, with logged
// rows decoded afresh.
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

// Rows in the log are decoded as they are now by FindByScan. Their SERIALS entries may still
// reflect old data, so they are skipped; every other row is found through SERIALS.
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
    // The requested keys are looked up in chunks of kChunk, so each IN (...) list stays within the
    // parameter limit.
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
            // A logged row was already found by the scan above, so its index entry is skipped.
            if (pending.contains(hit.rowId))
                continue;
            int length = 0;
            const char* serial = q.Bytes(0, length);
            // The stored key maps back to every requested spelling that folds to it.
            for (const QString& requested : wanted.value(QByteArray(serial, length)))
                result.value[requested].push_back(hit);
        }
        if (rc != SQLITE_DONE)
            return fail();
    }
    // Index hits come in key order and scan hits come first, so each list is sorted again by ID_m,
    // then rowid.
    for (std::vector<SerialHit>& hits : result.value)
        std::sort(hits.begin(), hits.end(), HitBefore);
    return result;
}

// where narrows the rows, and is inserted into the statement as given. Rows come in ID_m, rowid
// order, so each list of hits is already in HitBefore order.
Result<SerialHits> SerialIndex::FindByScan(const QStringList& serials, const QString& where) {
    using Outcome = Result<SerialHits>;
    sqlite3* h = Handle(m_db.Connection());
    if (!h)
        return Outcome::Failure(m_db.WriteRefusal());
    const QHash<QByteArray, QStringList> wanted = RequestedSerials(serials);
    SerialHits hits;
    // No non-blank serial asked for, so no certificate needs reading.
    if (wanted.isEmpty())
        return Outcome::Success(hits);
    Statement q(h, "SELECT rowid, ID, ID_m, P_Number, P_S_type, P_S_CO, P_Data FROM PROTOCOL " +
                       where.toUtf8() + " ORDER BY ID_m, rowid");
    if (!q.Ok())
        return Outcome::Failure(LastError(m_db, h));
    int rc;
    while ((rc = q.Step()) == SQLITE_ROW) {
        // seen keeps one hit per certificate for each key, even when the serial appears in several
        // rows of that certificate.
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
