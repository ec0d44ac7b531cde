#include "store/DirectRead.h"

#include <QSqlDriver>
#include <QVariant>
#include <algorithm>
#include <sqlite3.h>

namespace {

sqlite3* Handle(const QSqlDatabase& db) {
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

// A column as the SQLite driver of Qt hands it over.
QVariant ValueOf(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, column)),
                                   sqlite3_column_bytes(stmt, column)));
    default:
        return QVariant(QString(static_cast<const QChar*>(sqlite3_column_text16(stmt, column)),
                                sqlite3_column_bytes16(stmt, column) / 2));
    }
}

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

QString TextOf(sqlite3_stmt* stmt, int column) {
    if (sqlite3_column_type(stmt, column) == SQLITE_TEXT)
        return QString(static_cast<const QChar*>(sqlite3_column_text16(stmt, column)),
                       sqlite3_column_bytes16(stmt, column) / 2);
    return ValueOf(stmt, column).toString();
}

// A stored value as ORDER BY compares it, to tell which rows tie.
struct SortKey {
    int type = SQLITE_NULL;
    qint64 integer = 0;
    double real = 0;
    QByteArray text;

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

std::optional<Result<std::vector<CertificateListEntry>>> DirectRead::ListEntries(const Database& db) {
    using Outcome = Result<std::vector<CertificateListEntry>>;
    sqlite3* h = Handle(db.Connection());
    if (!h)
        return std::nullopt;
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
        sqlite3_finalize(stmt);
        return fail();
    }
    std::vector<CertificateListEntry> entries;
    // Room for every row at once: growing a vector of a million entries step by step moves them
    // again and again.
    sqlite3_stmt* count = nullptr;
    if (sqlite3_prepare_v2(h, "SELECT count(*) FROM PROTOCOL", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW)
        entries.reserve(size_t(std::max<qint64>(0, sqlite3_column_int64(count, 0))));
    sqlite3_finalize(count);
    SortKey previous;
    size_t runStart = 0;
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
        if (entries.empty() || !key.Ties(previous)) {
            endRun();
            runStart = entries.size();
            previous = std::move(key);
        }
        CertificateListEntry& e = entries.emplace_back();
        e.rowId = sqlite3_column_int64(stmt, 0);
        e.ID_m = IntOf(stmt, 1);
        e.ID = IntOf(stmt, 2);
        e.P_Number = TextOf(stmt, 3);
        e.P_S_CO = IntOf(stmt, 4);
    }
    if (rc != SQLITE_DONE) {
        Outcome failed = fail();
        sqlite3_finalize(stmt);
        return failed;
    }
    sqlite3_finalize(stmt);
    endRun();
    return Outcome::Success(std::move(entries));
}
