/*
 * Reads Microsoft Access (Jet) databases through libmdb. Open checks and opens the file, sets text
 * conversion for Jet 3 and reads the table catalogue; only then do Tables, Columns, RowCount and
 * ReadRows return data. Each libmdb call that reads file data runs through Guarded, which arms a
 * JetGuard::Guard made by Handle::MakeGuard. The exported mdb_* functions count steps and check
 * page numbers, and they longjmp back when a limit is passed. A tripped guard marks the handle
 * broken, so IsOpen turns false and the library is never called on that handle again.
 * MessageCapture redirects standard error around each operation and tallies what libmdb prints
 * into m_messages.
 */
#include "migrate/JetDatabase.h"

#include "store/LegacyJetFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <mdbtools.h>
#include <unistd.h>

namespace {

constexpr int kOffsetMask = 0x1fff;         // row offset bits of a row slot on a data page
constexpr int kDefaultBindSize = 16384;     // plenty for a Text column (at most 255 characters)
constexpr quint32 kLongestMemo = 64u << 20; // a longer memo header is damage, not text

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Any libmdb type not listed, such as replication ids or numerics, maps to Other.
JetType TypeOf(int mdbType) {
    switch (mdbType) {
    case MDB_BOOL:
        return JetType::Boolean;
    case MDB_BYTE:
        return JetType::Byte;
    case MDB_INT:
        return JetType::Integer;
    case MDB_LONGINT:
        return JetType::Long;
    case MDB_MONEY:
        return JetType::Currency;
    case MDB_FLOAT:
        return JetType::Single;
    case MDB_DOUBLE:
        return JetType::Double;
    case MDB_DATETIME:
        return JetType::DateTime;
    case MDB_BINARY:
        return JetType::Binary;
    case MDB_TEXT:
        return JetType::Text;
    case MDB_OLE:
        return JetType::Ole;
    case MDB_MEMO:
        return JetType::Memo;
    default:
        return JetType::Other;
    }
}

// Days since 30 December 1899; the fraction's magnitude is the time of day, also before 1899.
QDateTime FromJetDate(double value) {
    // Values beyond three million days, roughly 8200 years either way, give an invalid QDateTime.
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6)
        return QDateTime();
    double dayPart = std::trunc(value);
    // Example for -1.25: dayPart is -1 and the fraction's magnitude 0.25 gives 21600 seconds, so
    // the result is 29 December 1899 06:00.
    qint64 seconds = std::llround(std::fabs(value - dayPart) * 86400.0);
    // Rounding can reach a whole day, as 0.9999999 does. That day is carried into the date, away
    // from zero.
    if (seconds >= 86400) {
        seconds -= 86400;
        dayPart += value < 0 ? -1 : 1;
    }
    const QDate day = QDate(1899, 12, 30).addDays(qint64(dayPart));
    // Built in UTC, so no local time zone shifts the stored value.
    return QDateTime(day, QTime(0, 0).addSecs(int(seconds)), Qt::UTC);
}

// Takes a string that libmdb allocated with GLib, copies it as UTF-8 and frees it. A null pointer
// gives a null QString.
QString TakeText(char* text) {
    if (!text)
        return QString();
    const QString s = QString::fromUtf8(text);
    g_free(text);
    return s;
}

} // namespace

// Guards around libmdb. The library trusts every page number and type byte it reads: a cut or
// damaged file makes it read past the end, loop for ever and print without end. Its page reads and
// the calls it makes to itself pass through the functions below (the executable exports them, so
// they take the library's place); while a guard is armed, a page beyond the file's end, a value of
// no known type or more steps than the file's size can explain ends the call at once.
namespace JetGuard {

struct Guard {
    std::jmp_buf jump;
    quint64 pages = 0;     // whole pages in the file
    quint64 pageSize = 0;  // bytes
    quint64 steps = 0;     // page reads and row and value calls made so far
    quint64 stepLimit = 0; // more is a loop
    const char* reason = nullptr;
};

// Points to the one armed guard. While it is null, the wrappers below pass every call straight
// through.
Guard* g_active = nullptr;

// The active guard is cleared before the jump, so nothing that runs afterwards can trip it again.
// The reason stays in the guard for whoever called Guarded.
[[noreturn]] void Trip(const char* reason) {
    Guard* guard = g_active;
    g_active = nullptr;
    guard->reason = reason;
    std::longjmp(guard->jump, 1);
}

void Step() {
    if (g_active && ++g_active->steps > g_active->stepLimit)
        Trip("čtení se točí v kruhu");
}

void CheckPage(unsigned long page) {
    Step();
    // Page numbers are only checked once the page size is known; while pageSize is 0, every page
    // passes.
    if (g_active && g_active->pageSize > 0 && page >= g_active->pages)
        Trip("stránka za koncem souboru");
}

template <typename F> F Real(const char* name) {
    // RTLD_NEXT finds the next definition after this executable, which is the library's own, so
    // each wrapper can forward to it.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace JetGuard

extern "C" {

ssize_t mdb_read_pg(MdbHandle* mdb, unsigned long pg) {
    // The real function is looked up on the first call and kept in a static.
    static const auto real = JetGuard::Real<ssize_t (*)(MdbHandle*, unsigned long)>("mdb_read_pg");
    JetGuard::CheckPage(pg);
    return real(mdb, pg);
}

ssize_t mdb_read_alt_pg(MdbHandle* mdb, unsigned long pg) {
    static const auto real = JetGuard::Real<ssize_t (*)(MdbHandle*, unsigned long)>("mdb_read_alt_pg");
    JetGuard::CheckPage(pg);
    return real(mdb, pg);
}

int mdb_crack_row(MdbTableDef* table, int row_start, size_t row_size, MdbField* fields) {
    static const auto real = JetGuard::Real<int (*)(MdbTableDef*, int, size_t, MdbField*)>("mdb_crack_row");
    JetGuard::Step();
    return real(table, row_start, row_size, fields);
}

int mdb_find_pg_row(MdbHandle* mdb, int pg_row, void** buf, int* off, size_t* len) {
    static const auto real =
        JetGuard::Real<int (*)(MdbHandle*, int, void**, int*, size_t*)>("mdb_find_pg_row");
    JetGuard::Step();
    return real(mdb, pg_row, buf, off, len);
}

char* mdb_col_to_string(MdbHandle* mdb, void* buf, int start, int datatype, int size) {
    static const auto real = JetGuard::Real<char* (*)(MdbHandle*, void*, int, int, int)>("mdb_col_to_string");
    JetGuard::Step();
    // An unknown type trips the guard only while it is armed; outside Guarded every type passes.
    if (JetGuard::g_active) {
        switch (datatype) {
        case MDB_BOOL:
        case MDB_BYTE:
        case MDB_INT:
        case MDB_LONGINT:
        case MDB_MONEY:
        case MDB_FLOAT:
        case MDB_DOUBLE:
        case MDB_DATETIME:
        case MDB_BINARY:
        case MDB_TEXT:
        case MDB_OLE:
        case MDB_MEMO:
        case MDB_REPID:
        case MDB_NUMERIC:
        case MDB_COMPLEX:
            break;
        default:
            JetGuard::Trip("hodnota neznámého typu");
        }
    }
    return real(mdb, buf, start, datatype, size);
}

} // extern "C"

namespace {

// Runs one libmdb call under the guard; false when the guard stopped it. The call must leave
// nothing to destroy on its way out (a plain C call in a lambda).
template <typename F> [[gnu::noinline]] bool Guarded(JetGuard::Guard& guard, F&& call) {
    // setjmp saves this frame, which stays live for the whole call. It returns nonzero when Trip
    // jumps back, and by then Trip has already cleared g_active.
    if (setjmp(guard.jump) != 0)
        return false;
    JetGuard::g_active = &guard;
    call();
    // On a normal return the guard is disarmed, so libmdb calls made outside Guarded go unchecked.
    JetGuard::g_active = nullptr;
    return true;
}

// Keeps what libmdb prints to the standard error while it works, so that a damaged file cannot
// flood the terminal; the lines are counted and the first one kept.
class MessageCapture {
public:
    explicit MessageCapture(JetMessages& tally) : m_tally(tally) {
        // Pending output is flushed first, so text printed before the capture still reaches the
        // real standard error.
        std::fflush(stderr);
        m_file = std::tmpfile();
        // Standard error is redirected only when a temporary file exists. If that fails, stderr is
        // left alone and the destructor just closes whatever was opened.
        m_saved = m_file ? dup(STDERR_FILENO) : -1;
        if (m_saved >= 0)
            dup2(fileno(m_file), STDERR_FILENO);
    }
    ~MessageCapture() {
        if (m_saved < 0) {
            if (m_file)
                std::fclose(m_file);
            return;
        }
        // Flushed so that everything written during the capture is in the file before it is read
        // back.
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        std::rewind(m_file);
        char line[512];
        bool atLineStart = true;
        // A line longer than the buffer arrives in pieces, and atLineStart counts it once: a
        // 700-character line read as 511 and 189 characters adds one.
        while (std::fgets(line, sizeof line, m_file)) {
            const size_t length = std::strlen(line);
            if (atLineStart) {
                ++m_tally.count;
                if (m_tally.first.isEmpty())
                    m_tally.first = QString::fromLocal8Bit(line, qsizetype(length)).trimmed();
            }
            atLineStart = length > 0 && line[length - 1] == '\n';
        }
        std::fclose(m_file);
    }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

private:
    JetMessages& m_tally;
    std::FILE* m_file = nullptr;
    int m_saved = -1;
};

} // namespace

struct JetDatabase::Handle {
    MdbHandle* mdb = nullptr;
    quint64 fileSize = 0;
    bool broken = false; // a guard stopped libmdb: its state is not to be trusted, not even to close
    // A broken handle is left unclosed rather than letting mdb_close walk a corrupt state.
    ~Handle() {
        if (mdb && !broken)
            mdb_close(mdb);
    }
    JetGuard::Guard MakeGuard() const {
        JetGuard::Guard guard;
        // pageSize stays 0 until libmdb has read the file format, which turns page checks off.
        guard.pageSize = mdb && mdb->fmt ? quint64(mdb->fmt->pg_size) : 0;
        // Example: a file of 1,000,000 bytes with 4096-byte pages has 244 whole pages, so page 244
        // and above trip.
        guard.pages = guard.pageSize > 0 ? fileSize / guard.pageSize : 0;
        // The limit grows with the file: a 1 MiB file allows (2048 + 16) * 1024 + 100000 =
        // 2,213,536 steps.
        guard.stepLimit = (fileSize / 512 + 16) * 1024 + 100000;
        return guard;
    }
};

JetDatabase::JetDatabase() = default;

JetDatabase::~JetDatabase() {
    Close();
}

// Used after a guard stopped a call: it marks the current handle broken and builds the
// damaged-file message.
QString JetDatabase::Damaged(const char* reason) {
    if (m_handle)
        m_handle->broken = true;
    return QStringLiteral("Databázi Access %1 nelze přečíst: soubor je poškozený nebo neúplný (%2).")
        .arg(Native(m_path), QString::fromUtf8(reason));
}

Status JetDatabase::Open(const QString& path, int codePage) {
    // Reopening drops any previous handle and starts a fresh message tally.
    Close();
    m_path = path;
    m_messages = JetMessages();
    const QFileInfo info(path);
    if (!info.exists())
        return Status::Failure(QStringLiteral("Soubor %1 neexistuje.").arg(Native(path)));
    if (!info.isFile() || !info.isReadable())
        return Status::Failure(QStringLiteral("Soubor %1 nelze číst.").arg(Native(path)));
    if (!LegacyJetFile::LooksLikeJet(path))
        return Status::Failure(QStringLiteral("Soubor %1 není databáze Access (Jet).").arg(Native(path)));
    auto handle = std::make_unique<Handle>();
    handle->fileSize = quint64(info.size());
    // The capture stays active until Open returns, so it covers every libmdb call made here.
    MessageCapture capture(m_messages);
    const QByteArray name = QFile::encodeName(info.absoluteFilePath());
    JetGuard::Guard guard = handle->MakeGuard();
    // MDB_NOFLAGS opens the file for reading only.
    if (!Guarded(guard, [&] { handle->mdb = mdb_open(name.constData(), MDB_NOFLAGS); })) {
        // The handle is moved into the member so Damaged can mark it broken; reset then destroys
        // it without mdb_close.
        m_handle = std::move(handle);
        const QString damaged = Damaged(guard.reason);
        m_handle.reset();
        return Status::Failure(damaged);
    }
    // mdb_open can return null without tripping the guard; that is reported as a plain read
    // failure, and the handle is destroyed while mdb is null.
    if (!handle->mdb)
        return Status::Failure(
            QStringLiteral("Databázi Access %1 nelze přečíst (poškozený soubor?).").arg(Native(path)));
    // Remade because the page size is known only now, and the page and step checks depend on it.
    guard = handle->MakeGuard();
    // A file shorter than three pages is reported as damaged before the catalogue is read.
    if (handle->fileSize < guard.pageSize * 3) {
        m_handle = std::move(handle);
        const QString damaged = Damaged("kratší než tři stránky");
        m_handle.reset();
        return Status::Failure(damaged);
    }
    bool catalogue = false;
    if (!Guarded(guard, [&] { catalogue = mdb_read_catalog(handle->mdb, MDB_TABLE) != nullptr; })) {
        m_handle = std::move(handle);
        const QString damaged = Damaged(guard.reason);
        m_handle.reset();
        return Status::Failure(damaged);
    }
    if (!catalogue)
        return Status::Failure(
            QStringLiteral("Databázi Access %1 nelze přečíst (poškozený soubor?).").arg(Native(path)));
    MdbHandle* mdb = handle->mdb;
    mdb_set_bind_size(mdb, kDefaultBindSize);
    // For Jet 3 the code page comes from the argument when given, else from the file, else 1252.
    // libmdb's converters are then closed and replaced with ones for that page.
    if (mdb->f->jet_version == MDB_VER_JET3) {
        m_codePage = codePage > 0 ? codePage : (mdb->f->code_page > 0 ? mdb->f->code_page : 1252);
        const QByteArray codePageName = "WINDOWS-" + QByteArray::number(m_codePage);
        iconv_t in = iconv_open("UTF-8", codePageName.constData());
        iconv_t out = iconv_open(codePageName.constData(), "UTF-8");
        // Both directions are needed. If either converter cannot be made, the other one is closed
        // and Open fails.
        if (in == iconv_t(-1) || out == iconv_t(-1)) {
            if (in != iconv_t(-1))
                iconv_close(in);
            if (out != iconv_t(-1))
                iconv_close(out);
            return Status::Failure(QStringLiteral("Kódová stránka %1 není známa.").arg(m_codePage));
        }
        mdb_iconv_close(mdb);
        mdb->iconv_in = in;
        mdb->iconv_out = out;
    } else {
        // For Jet 4 and later, m_codePage is left at 0.
        m_codePage = 0;
    }
    m_handle = std::move(handle);
    return OkStatus();
}

void JetDatabase::Close() {
    m_handle.reset();
    m_codePage = 0;
}

bool JetDatabase::IsOpen() const {
    return m_handle && m_handle->mdb && !m_handle->broken;
}

QString JetDatabase::FormatName() const {
    if (!IsOpen())
        return QString();
    switch (m_handle->mdb->f->jet_version) {
    case MDB_VER_JET3:
        return QStringLiteral("Jet 3");
    case MDB_VER_JET4:
        return QStringLiteral("Jet 4");
    default:
        // Any version other than Jet 3 or Jet 4 is reported as Access 2007 or later.
        return QStringLiteral("Access 2007+");
    }
}

QStringList JetDatabase::Tables() const {
    QStringList names;
    if (!IsOpen())
        return names;
    MdbHandle* mdb = m_handle->mdb;
    // Walks the catalogue that Open read and lists only user tables, skipping system objects.
    for (unsigned int i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry))
            names << QString::fromUtf8(entry->object_name);
    }
    return names;
}

// A case-insensitive lookup that returns the name as stored, or an empty string. ReadTable needs
// the stored spelling because it compares names exactly.
QString JetDatabase::FindTable(const QString& name) const {
    for (const QString& table : Tables()) {
        if (table.compare(name, Qt::CaseInsensitive) == 0)
            return table;
    }
    return QString();
}

namespace {

// A table definition read from the catalogue, freed when it goes out of scope.
struct TableDef {
    MdbTableDef* def = nullptr;
    bool keep = false; // left to leak when a guard stopped libmdb inside it
    ~TableDef() {
        if (def && !keep)
            mdb_free_tabledef(def);
    }
};

// Matches the catalogue name exactly, with case. A definition whose columns cannot be read is
// freed and null is returned.
MdbTableDef* ReadTable(MdbHandle* mdb, const QString& table) {
    for (unsigned int i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && QString::fromUtf8(entry->object_name) == table) {
            MdbTableDef* def = mdb_read_table(entry);
            if (def && !mdb_read_columns(def)) {
                mdb_free_tabledef(def);
                return nullptr;
            }
            return def;
        }
    }
    return nullptr;
}

JetColumn ColumnOf(const MdbColumn* col) {
    JetColumn c;
    c.name = QString::fromUtf8(col->name);
    c.type = TypeOf(col->col_type);
    c.size = col->col_size;
    return c;
}

} // namespace

Result<std::vector<JetColumn>> JetDatabase::Columns(const QString& table) {
    using Outcome = Result<std::vector<JetColumn>>;
    if (!IsOpen())
        return Outcome::Failure(QStringLiteral("Databáze Access není otevřena."));
    MessageCapture capture(m_messages);
    TableDef def;
    JetGuard::Guard guard = m_handle->MakeGuard();
    // The definition may be half built when the guard trips, so it is kept rather than freed.
    if (!Guarded(guard, [&] { def.def = ReadTable(m_handle->mdb, table); })) {
        def.keep = true;
        return Outcome::Failure(Damaged(guard.reason));
    }
    if (!def.def)
        return Outcome::Failure(
            QStringLiteral("Tabulku %1 v souboru %2 nelze přečíst.").arg(table, Native(m_path)));
    std::vector<JetColumn> columns;
    for (unsigned int i = 0; i < def.def->num_cols; ++i)
        columns.push_back(ColumnOf(static_cast<MdbColumn*>(g_ptr_array_index(def.def->columns, i))));
    return Outcome::Success(std::move(columns));
}

int JetDatabase::RowCount(const QString& table) {
    if (!IsOpen())
        return -1;
    MessageCapture capture(m_messages);
    TableDef def;
    JetGuard::Guard guard = m_handle->MakeGuard();
    if (!Guarded(guard, [&] { def.def = ReadTable(m_handle->mdb, table); })) {
        def.keep = true;
        Damaged(guard.reason);
        return -1;
    }
    // The count comes from the table definition; the rows are not counted. It is -1 when the
    // database is closed, the file is damaged or the table is not found.
    return def.def ? int(def.def->num_rows) : -1;
}

Status JetDatabase::ReadRows(const QString& table,
                             const std::function<bool(const QVariantList& row)>& onRow) {
    if (!IsOpen())
        return Status::Failure(QStringLiteral("Databáze Access není otevřena."));
    MdbHandle* mdb = m_handle->mdb;
    MessageCapture capture(m_messages);
    JetGuard::Guard guard = m_handle->MakeGuard();
    TableDef def;
    auto stopped = [&] {
        def.keep = true;
        return Status::Failure(Damaged(guard.reason));
    };
    if (!Guarded(guard, [&] { def.def = ReadTable(mdb, table); }))
        return stopped();
    if (!def.def)
        return Status::Failure(
            QStringLiteral("Tabulku %1 v souboru %2 nelze přečíst.").arg(table, Native(m_path)));
    MdbTableDef* t = def.def;
    const int columnCount = int(t->num_cols);
    // fields below is a fixed array of MDB_MAX_COLS, so a table claiming more columns is refused.
    if (columnCount > MDB_MAX_COLS)
        return Status::Failure(
            QStringLiteral("Tabulka %1 v souboru %2 je poškozena.").arg(table, Native(m_path)));
    // OLE values are read through a bound column, as the library expects.
    std::vector<QByteArray> oleBuffers(static_cast<size_t>(columnCount));
    // The buffers must outlive the fetch loop because bound columns are written on every fetch.
    // mdb_bind_column numbers columns from 1.
    std::vector<int> oleLengths(static_cast<size_t>(columnCount));
    for (int i = 0; i < columnCount; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, guint(i)));
        if (col->col_type == MDB_OLE) {
            oleBuffers[size_t(i)] = QByteArray(kDefaultBindSize, '\0');
            mdb_bind_column(t, i + 1, oleBuffers[size_t(i)].data(), &oleLengths[size_t(i)]);
        }
    }
    if (!Guarded(guard, [&] { mdb_rewind_table(t); }))
        return stopped();
    MdbField fields[MDB_MAX_COLS];
    for (;;) {
        int fetched = 0;
        if (!Guarded(guard, [&] { fetched = mdb_fetch_row(t); }))
            return stopped();
        if (!fetched)
            break;
        // The row just fetched lies on the page in pg_buf; crack it again to tell Null from empty.
        int start = 0;
        size_t length = 0;
        // After a fetch, cur_row is one past the row just read, hence the -1. A cur_row of 0 or a
        // failed lookup counts as damage.
        if (t->cur_row < 1 || mdb_find_row(mdb, int(t->cur_row) - 1, &start, &length) != 0)
            return Status::Failure(
                QStringLiteral("Tabulka %1 v souboru %2 je poškozena.").arg(table, Native(m_path)));
        int count = 0;
        // The mask keeps only the offset bits of the row slot.
        if (!Guarded(guard, [&] { count = mdb_crack_row(t, start & kOffsetMask, length, fields); }))
            return stopped();
        // Each column must appear exactly once, so any other count is treated as damage.
        if (count != columnCount)
            return Status::Failure(
                QStringLiteral("Tabulka %1 v souboru %2 je poškozena.").arg(table, Native(m_path)));
        QVariantList row;
        row.reserve(columnCount);
        // The row is filled with null values first, so a column with no field stays Null.
        for (int i = 0; i < columnCount; ++i)
            row << QVariant();
        for (int f = 0; f < count; ++f) {
            const MdbField& field = fields[f];
            if (field.colnum < 0 || field.colnum >= columnCount)
                continue;
            auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, guint(field.colnum)));
            QVariant& value = row[field.colnum];
            if (col->col_type == MDB_BOOL) {
                // A Boolean lives in the Null mask: never Null.
                value = !field.is_null;
                continue;
            }
            if (field.is_null)
                continue;
            const unsigned char* at = mdb->pg_buf + field.start;
            const int size = field.siz;
            // Each field's start and size are checked against the page buffer before any byte is
            // read from it.
            if (field.start < 0 || size < 0 || field.start + size > int(sizeof(mdb->pg_buf)))
                return Status::Failure(
                    QStringLiteral("Tabulka %1 v souboru %2 je poškozena.").arg(table, Native(m_path)));
            char* text = nullptr;
            switch (col->col_type) {
            case MDB_BYTE:
                if (size >= 1)
                    value = int(at[0]);
                break;
            case MDB_INT:
                if (size >= 2)
                    value = int(qFromLittleEndian<qint16>(at));
                break;
            case MDB_LONGINT:
                if (size >= 4)
                    value = int(qFromLittleEndian<qint32>(at));
                break;
            case MDB_MONEY:
                if (size >= 8)
                    value = double(qFromLittleEndian<qint64>(at)) / 10000.0;
                break;
            case MDB_FLOAT:
                if (size >= 4) {
                    // The bits are copied with memcpy to reinterpret them as a float; the double
                    // case below does the same.
                    const quint32 bits = qFromLittleEndian<quint32>(at);
                    float single = 0;
                    std::memcpy(&single, &bits, sizeof single);
                    value = QVariant::fromValue(single);
                }
                break;
            case MDB_DOUBLE:
            case MDB_DATETIME:
                if (size >= 8) {
                    const quint64 bits = qFromLittleEndian<quint64>(at);
                    double d = 0;
                    std::memcpy(&d, &bits, sizeof d);
                    if (col->col_type == MDB_DOUBLE)
                        value = d;
                    else
                        value = FromJetDate(d);
                }
                break;
            case MDB_TEXT:
                if (!Guarded(guard, [&] {
                        text = mdb_col_to_string(mdb, mdb->pg_buf, field.start, MDB_TEXT, size);
                    }))
                    return stopped();
                value = TakeText(text);
                break;
            case MDB_MEMO: {
                if (size < MDB_MEMO_OVERHEAD) {
                    value = QString();
                    break;
                }
                // Room for every stored byte as three UTF-8 bytes, so no memo is cut short.
                const quint32 stored = qFromLittleEndian<quint32>(at) & 0x3fffffffu;
                if (stored > kLongestMemo)
                    return Status::Failure(
                        QStringLiteral("Tabulka %1 v souboru %2: dlouhý text (%3 bajtů) je poškozen.")
                            .arg(table, Native(m_path))
                            .arg(stored));
                // Example: 100,000 stored bytes give a bind size of 300,016. The size is set back
                // to the default right after, even when the guard trips, so later columns use the
                // default again.
                mdb_set_bind_size(mdb, std::max<size_t>(kDefaultBindSize, size_t(stored) * 3 + 16));
                const bool read = Guarded(
                    guard, [&] { text = mdb_col_to_string(mdb, mdb->pg_buf, field.start, MDB_MEMO, size); });
                mdb_set_bind_size(mdb, kDefaultBindSize);
                if (!read)
                    return stopped();
                value = TakeText(text);
                break;
            }
            case MDB_BINARY:
                value = QByteArray(reinterpret_cast<const char*>(at), size);
                break;
            case MDB_OLE: {
                size_t oleSize = 0;
                void* data = nullptr;
                // The buffer that mdb_ole_read_full returns is copied and released with free. A
                // null buffer gives an empty array.
                if (!Guarded(guard, [&] { data = mdb_ole_read_full(mdb, col, &oleSize); }))
                    return stopped();
                value = data ? QByteArray(static_cast<const char*>(data), qsizetype(oleSize)) : QByteArray();
                free(data);
                break;
            }
            default:
                // Other types as libmdb writes them; a type it does not know stops the guard.
                if (!Guarded(guard, [&] {
                        text = mdb_col_to_string(mdb, mdb->pg_buf, field.start, col->col_type, size);
                    }))
                    return stopped();
                value = TakeText(text);
                break;
            }
        }
        // If onRow returns false, reading stops early and the result is still success.
        if (!onRow(row))
            break;
    }
    return OkStatus();
}
