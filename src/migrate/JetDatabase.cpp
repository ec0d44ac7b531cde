#include "migrate/JetDatabase.h"

#include "store/LegacyJetFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <mdbtools.h>

namespace {

constexpr int kOffsetMask = 0x1fff;         // row offset bits of a row slot on a data page
constexpr int kDefaultBindSize = 16384;     // plenty for a Text column (at most 255 characters)
constexpr quint32 kLongestMemo = 64u << 20; // a longer memo header is damage, not text

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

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
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6)
        return QDateTime();
    double dayPart = std::trunc(value);
    qint64 seconds = std::llround(std::fabs(value - dayPart) * 86400.0);
    if (seconds >= 86400) {
        seconds -= 86400;
        dayPart += value < 0 ? -1 : 1;
    }
    const QDate day = QDate(1899, 12, 30).addDays(qint64(dayPart));
    return QDateTime(day, QTime(0, 0).addSecs(int(seconds)), Qt::UTC);
}

QString TakeText(char* text) {
    if (!text)
        return QString();
    const QString s = QString::fromUtf8(text);
    g_free(text);
    return s;
}

} // namespace

struct JetDatabase::Handle {
    MdbHandle* mdb = nullptr;
    ~Handle() {
        if (mdb)
            mdb_close(mdb);
    }
};

JetDatabase::JetDatabase() = default;

JetDatabase::~JetDatabase() {
    Close();
}

Status JetDatabase::Open(const QString& path, int codePage) {
    Close();
    m_path = path;
    const QFileInfo info(path);
    if (!info.exists())
        return Status::Failure(QStringLiteral("Soubor %1 neexistuje.").arg(Native(path)));
    if (!info.isFile() || !info.isReadable())
        return Status::Failure(QStringLiteral("Soubor %1 nelze číst.").arg(Native(path)));
    if (!LegacyJetFile::LooksLikeJet(path))
        return Status::Failure(QStringLiteral("Soubor %1 není databáze Access (Jet).").arg(Native(path)));
    auto handle = std::make_unique<Handle>();
    // MDB_NOFLAGS opens the file for reading only.
    handle->mdb = mdb_open(QFile::encodeName(info.absoluteFilePath()).constData(), MDB_NOFLAGS);
    if (!handle->mdb || !mdb_read_catalog(handle->mdb, MDB_TABLE))
        return Status::Failure(
            QStringLiteral("Databázi Access %1 nelze přečíst (poškozený soubor?).").arg(Native(path)));
    MdbHandle* mdb = handle->mdb;
    mdb_set_bind_size(mdb, kDefaultBindSize);
    if (mdb->f->jet_version == MDB_VER_JET3) {
        m_codePage = codePage > 0 ? codePage : (mdb->f->code_page > 0 ? mdb->f->code_page : 1252);
        const QByteArray name = "WINDOWS-" + QByteArray::number(m_codePage);
        iconv_t in = iconv_open("UTF-8", name.constData());
        iconv_t out = iconv_open(name.constData(), "UTF-8");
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
    return m_handle && m_handle->mdb;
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
        return QStringLiteral("Access 2007+");
    }
}

QStringList JetDatabase::Tables() const {
    QStringList names;
    if (!IsOpen())
        return names;
    MdbHandle* mdb = m_handle->mdb;
    for (unsigned int i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry))
            names << QString::fromUtf8(entry->object_name);
    }
    return names;
}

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
    ~TableDef() {
        if (def)
            mdb_free_tabledef(def);
    }
};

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
    TableDef def{ReadTable(m_handle->mdb, table)};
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
    TableDef def{ReadTable(m_handle->mdb, table)};
    return def.def ? int(def.def->num_rows) : -1;
}

Status JetDatabase::ReadRows(const QString& table,
                             const std::function<bool(const QVariantList& row)>& onRow) {
    if (!IsOpen())
        return Status::Failure(QStringLiteral("Databáze Access není otevřena."));
    MdbHandle* mdb = m_handle->mdb;
    TableDef def{ReadTable(mdb, table)};
    if (!def.def)
        return Status::Failure(
            QStringLiteral("Tabulku %1 v souboru %2 nelze přečíst.").arg(table, Native(m_path)));
    MdbTableDef* t = def.def;
    const int columnCount = int(t->num_cols);
    // OLE values are read through a bound column, as the library expects.
    std::vector<QByteArray> oleBuffers(static_cast<size_t>(columnCount));
    std::vector<int> oleLengths(static_cast<size_t>(columnCount));
    for (int i = 0; i < columnCount; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, guint(i)));
        if (col->col_type == MDB_OLE) {
            oleBuffers[size_t(i)] = QByteArray(kDefaultBindSize, '\0');
            mdb_bind_column(t, i + 1, oleBuffers[size_t(i)].data(), &oleLengths[size_t(i)]);
        }
    }
    mdb_rewind_table(t);
    MdbField fields[MDB_MAX_COLS];
    while (mdb_fetch_row(t)) {
        // The row just fetched lies on the page in pg_buf; crack it again to tell Null from empty.
        int start = 0;
        size_t length = 0;
        if (t->cur_row < 1 || mdb_find_row(mdb, int(t->cur_row) - 1, &start, &length) != 0)
            return Status::Failure(
                QStringLiteral("Tabulka %1 v souboru %2 je poškozena.").arg(table, Native(m_path)));
        const int count = mdb_crack_row(t, start & kOffsetMask, length, fields);
        if (count != columnCount)
            return Status::Failure(
                QStringLiteral("Tabulka %1 v souboru %2 je poškozena.").arg(table, Native(m_path)));
        QVariantList row;
        row.reserve(columnCount);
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
            if (field.start < 0 || field.start + size > int(sizeof(mdb->pg_buf)))
                return Status::Failure(
                    QStringLiteral("Tabulka %1 v souboru %2 je poškozena.").arg(table, Native(m_path)));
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
                value = TakeText(mdb_col_to_string(mdb, mdb->pg_buf, field.start, MDB_TEXT, size));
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
                mdb_set_bind_size(mdb, std::max<size_t>(kDefaultBindSize, size_t(stored) * 3 + 16));
                value = TakeText(mdb_col_to_string(mdb, mdb->pg_buf, field.start, MDB_MEMO, size));
                mdb_set_bind_size(mdb, kDefaultBindSize);
                break;
            }
            case MDB_BINARY:
                value = QByteArray(reinterpret_cast<const char*>(at), size);
                break;
            case MDB_OLE: {
                size_t oleSize = 0;
                void* data = mdb_ole_read_full(mdb, col, &oleSize);
                value = data ? QByteArray(static_cast<const char*>(data), qsizetype(oleSize)) : QByteArray();
                free(data);
                break;
            }
            default:
                value = TakeText(mdb_col_to_string(mdb, mdb->pg_buf, field.start, col->col_type, size));
                break;
            }
        }
        if (!onRow(row))
            break;
    }
    return OkStatus();
}
