/*
 * Reads and writes PROTOCOL, the table of issued certificates, on either an SQLite file or a
 * server database reached through Database. On a file most reads first try DirectRead. They fall
 * back to a TableAccess::Query statement when DirectRead gives no result, so both paths must
 * return the same rows in the same order. List windows get light CertificateListEntry rows from
 * Entries, and numbering starts from the record LastRecord picks. Period reports share the where
 * and order text of BuildPeriod, which ForEachInPeriod streams, CountPeriod counts and CopyPeriod
 * copies into another database; the query search checks each condition with CheckCondition before
 * Search binds its value.
 */
#include "store/CertificateStore.h"

#include "store/CzechText.h"
#include "store/DirectRead.h"
#include "store/Schema.h"
#include "store/TableAccess.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstring>
#include <deque>
#include <sqlite3.h>

namespace {

const QString kTable = QStringLiteral("PROTOCOL");

using Single = Result<std::optional<CertificateRecord>>;
using Entries = Result<std::vector<CertificateListEntry>>;

// Tests UTF-16 code units, so any letter with a diacritic makes the text non-ASCII.
bool IsAscii(const QString& s) {
    for (const QChar c : s) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// Leading whole number of a text, blanks skipped anywhere, as the old Val() read it.
qint64 LeadingNumber(const QString& s) {
    qint64 value = 0;
    bool negative = false;
    bool started = false;
    for (const QChar c : s) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t'))
            continue;
        if (!started && (c == QLatin1Char('-') || c == QLatin1Char('+'))) {
            negative = c == QLatin1Char('-');
            started = true;
            continue;
        }
        // QChar::isDigit also accepts non-ASCII digits, which the subtraction of '0' below could
        // not convert.
        if (!c.isDigit() || c.unicode() >= 0x80)
            break;
        started = true;
        // Digits stop counting once the value reaches 10^14, so at most 15 digits are read and a
        // long run of digits cannot overflow qint64.
        if (value < 100000000000000LL)
            value = value * 10 + (c.unicode() - '0');
    }
    return negative ? -value : value;
}

// A column for an order clause, with the Czech collation for texts; empty when unknown.
QString OrderColumn(const QString& column) {
    const int i = Schema::IndexOf(Schema::Protocol(), column);
    if (i < 0)
        return QString();
    const ColumnInfo& c = Schema::Protocol()[size_t(i)];
    return QString::fromLatin1(c.name) + TableAccess::CollateFor(c);
}

QString UnknownColumn(const QString& column) {
    return QStringLiteral("Tabulka PROTOCOL nemá sloupec %1.").arg(column);
}

// Entries reads these by position 0 to 4, so the order here must match it.
const QString kEntryColumns = QStringLiteral("rowid, ID_m, ID, P_Number, P_S_CO");

} // namespace

CertificateStore::CertificateStore(Database& db) : m_db(db) {}

QStringList CertificateStore::ColumnNames() {
    return Schema::Names(Schema::Protocol());
}

// Example with today in 2024: last "012324" ends in "24", so running becomes 123 + 1 = 124 and the
// text "0124". Last "012323" (another year) or a number shorter than three characters starts again
// at 1.
NextCertificateNumber CertificateStore::NextNumberAfter(const QString& lastNumber, const QDate& today) {
    NextCertificateNumber next;
    next.yearText = QStringLiteral("%1").arg(today.year() % 100, 2, 10, QLatin1Char('0'));
    if (lastNumber.size() < 3 || lastNumber.right(2) != next.yearText)
        next.running = 1;
    else
        next.running = LeadingNumber(lastNumber.left(lastNumber.size() - 2)) + 1;
    // QString::arg would put the fill zeros before a minus sign, so a negative running number is
    // padded without its sign. Example: running -4 gives "-0004".
    if (next.running < 0)
        next.runningText =
            QLatin1Char('-') + QStringLiteral("%1").arg(-next.running, 4, 10, QLatin1Char('0'));
    else
        next.runningText = QStringLiteral("%1").arg(next.running, 4, 10, QLatin1Char('0'));
    return next;
}

Result<int> CertificateStore::Count() {
    return TableAccess::Count(m_db, kTable);
}

Entries CertificateStore::Entries(const QString& tail, const QVariantList& values) {
    // A database file that does not exist lists nothing rather than failing; any other closed
    // state reports the database's refusal text.
    m_db.EnsureOpen();
    if (m_db.State() == DatabaseState::NotFound)
        return Entries::Success({});
    if (!m_db.IsOpen())
        return Entries::Failure(m_db.WriteRefusal());
    TableAccess::Query q(m_db);
    if (!q.Run(QStringLiteral("SELECT %1 FROM PROTOCOL %2").arg(kEntryColumns, tail), values))
        return Entries::Failure(m_db.Describe(q.lastError()));
    std::vector<CertificateListEntry> entries;
    entries.reserve(size_t(q.KnownSize()));
    while (q.next()) {
        CertificateListEntry& e = entries.emplace_back();
        e.rowId = q.value(0).toLongLong();
        e.ID_m = q.OptionalInt(1);
        e.ID = q.OptionalInt(2);
        e.P_Number = q.Text(3);
        e.P_S_CO = q.OptionalInt(4);
    }
    // An error after the loop means the read stopped partway, and no partial list is returned.
    if (q.lastError().isValid())
        return Entries::Failure(m_db.Describe(q.lastError()));
    return Entries::Success(std::move(entries));
}

// The fallback orders by ID_m with rowid breaking ties, so records sharing an ID_m keep the order
// they were stored in.
Entries CertificateStore::ListEntries() {
    m_db.EnsureOpen();
    if (m_db.IsOpen()) {
        if (auto direct = DirectRead::ListEntries(m_db))
            return std::move(*direct);
    }
    return Entries(QStringLiteral("ORDER BY ID_m, rowid"), {});
}

Result<std::optional<CertificateListEntry>> CertificateStore::Entry(qint64 rowId) {
    using Outcome = Result<std::optional<CertificateListEntry>>;
    // Reuses Entries, so a missing row gives an empty optional rather than an error.
    auto found = Entries(QStringLiteral("WHERE rowid = ?"), {rowId});
    if (!found.Ok())
        return Outcome::Failure(found.error);
    if (found.value.empty())
        return Outcome::Success(std::nullopt);
    return Outcome::Success(std::move(found.value.front()));
}

// Callers compare successive values to tell whether the list must be read again. Unlike most
// readers here, this does not call EnsureOpen.
Result<qint64> CertificateStore::ChangeMark() {
    using Outcome = Result<qint64>;
    if (!m_db.IsOpen())
        return Outcome::Failure(m_db.WriteRefusal());
    if (auto counted = m_db.ServerChangeMark())
        return std::move(*counted);
    // With no server counter, a process-wide counter rises on every call, so each value differs
    // from the last and the list is always reloaded.
    if (m_db.IsServer()) {
        // A server database made by an earlier version counts no changes: the list is read again
        // every time.
        static QAtomicInteger<qint64> changes;
        return Outcome::Success(++changes);
    }
    QSqlQuery q(m_db.Connection());
    // On a file, SQLite changes data_version when another connection commits to it.
    if (!q.exec(QStringLiteral("PRAGMA data_version")) || !q.next())
        return Outcome::Failure(m_db.Describe(q.lastError()));
    return Outcome::Success(q.value(0).toLongLong());
}

Single CertificateStore::Load(qint64 rowId) {
    return TableAccess::SelectFirst<CertificateRecord>(m_db, kTable, QStringLiteral("WHERE rowid = ?"),
                                                       {rowId});
}

Single CertificateStore::FindByNumber(const QString& number) {
    // An ASCII number can only equal ASCII numbers, so the built-in NOCASE index finds it.
    const QString where = IsAscii(number) ? QStringLiteral("WHERE P_Number = ? COLLATE NOCASE")
                                          : QStringLiteral("WHERE P_Number = ? COLLATE CZECH");
    const QString tail = where + QStringLiteral(" ORDER BY ID_m, rowid");
    // On a file the statement is prepared once for the connection (a server keeps its own).
    m_db.EnsureOpen();
    // A server always takes the TableAccess path at the end.
    if (m_db.IsOpen() && !m_db.IsServer()) {
        const std::vector<ColumnInfo>& columns = Schema::Protocol();
        std::optional<CertificateRecord> found;
        const std::optional<Status> direct = DirectRead::ForEachRowPrepared(
            m_db,
            QStringLiteral("SELECT %1 FROM PROTOCOL %2 LIMIT 1")
                .arg(TableAccess::SelectColumns(columns), tail),
            {number}, [&](const DirectRead::Row& row) {
                // found is filled only when a row arrives, so no match leaves an empty optional.
                CertificateRecord& r = found.emplace();
                r.rowId = row.Value(0).toLongLong();
                for (size_t i = 0; i < columns.size(); ++i)
                    r.SetValue(int(i), TableAccess::FromStored(columns[i], row.Value(int(i) + 1)));
                // Returning false stops after the first row, together with LIMIT 1.
                return false;
            });
        // An empty direct means DirectRead could not serve the read, and the generic query below
        // runs instead.
        if (direct) {
            if (!direct->Ok())
                return Single::Failure(direct->error);
            return Single::Success(std::move(found));
        }
    }
    return TableAccess::SelectFirst<CertificateRecord>(m_db, kTable, tail, {number});
}

Single CertificateStore::FindByIdM(qint32 idM) {
    return TableAccess::SelectFirst<CertificateRecord>(
        m_db, kTable, QStringLiteral("WHERE ID_m = ? ORDER BY ID_m, rowid"), {idM});
}

// A table with no rows at all gives an empty optional, and the callers below treat that as
// starting from 1.
Single CertificateStore::LastRecord() {
    // The highest ID_m is found through its index; ties go to the latest stored record.
    Single last = TableAccess::SelectFirst<CertificateRecord>(
        m_db, kTable, QStringLiteral("WHERE ID_m = (SELECT max(ID_m) FROM PROTOCOL) ORDER BY rowid DESC"),
        {});
    if (!last.Ok() || last.value)
        return last;
    // No ID_m at all: the last of the records without one, as the ordering puts them.
    return TableAccess::SelectFirst<CertificateRecord>(
        m_db, kTable, QStringLiteral("WHERE ID_m IS NULL ORDER BY rowid DESC"), {});
}

Result<qint64> CertificateStore::Insert(const CertificateRecord& record) {
    return TableAccess::Insert(m_db, kTable, record);
}

Status CertificateStore::Update(const CertificateRecord& record) {
    return TableAccess::Update(m_db, kTable, record);
}

Status CertificateStore::Remove(qint64 rowId) {
    return TableAccess::RemoveRow(m_db, kTable, rowId);
}

Result<qint32> CertificateStore::NextRecordNumber() {
    using Outcome = Result<qint32>;
    const Single last = LastRecord();
    if (!last.Ok())
        return Outcome::Failure(last.error);
    // Example: a last record with ID_m 41 gives 42; no record, or one whose ID_m is Null, gives 1.
    if (!last.value || !last.value->ID_m)
        return Outcome::Success(1);
    return Outcome::Success(*last.value->ID_m + 1);
}

Result<NextCertificateNumber> CertificateStore::NextNumber(const QDate& today) {
    using Outcome = Result<NextCertificateNumber>;
    const Single last = LastRecord();
    if (!last.Ok())
        return Outcome::Failure(last.error);
    return Outcome::Success(NextNumberAfter(last.value ? last.value->P_Number : QString(), today));
}

Result<NewCertificateProposal> CertificateStore::ProposeNew(const QDate& today) {
    using Outcome = Result<NewCertificateProposal>;
    const Single last = LastRecord();
    if (!last.Ok())
        return Outcome::Failure(last.error);
    return Outcome::Success(ProposalAfter(last.value, today));
}

NewCertificateProposal CertificateStore::ProposalAfter(const std::optional<CertificateRecord>& last,
                                                       const QDate& today) {
    NewCertificateProposal proposal;
    proposal.number = NextNumberAfter(last ? last->P_Number : QString(), today);
    // Without an ID_m, recordNumber keeps its default from NewCertificateProposal.
    if (last && last->ID_m)
        proposal.recordNumber = *last->ID_m + 1;
    return proposal;
}

// Returns wanted when no row uses it as ID_m or ID. Otherwise it returns one past the larger
// maximum of both columns. Example: wanted 5 is taken, max ID_m is 40 and max ID is 43, so 44 is
// returned.
Result<qint32> CertificateStore::FreeRecordNumber(qint32 wanted) {
    using Outcome = Result<qint32>;
    m_db.EnsureOpen();
    if (!m_db.IsOpen())
        return Outcome::Failure(m_db.WriteRefusal());
    TableAccess::Query q(m_db);
    if (!q.Run(QStringLiteral("SELECT EXISTS(SELECT 1 FROM PROTOCOL WHERE ID_m = ?) OR "
                              "EXISTS(SELECT 1 FROM PROTOCOL WHERE ID = ?), "
                              "%1((SELECT max(ID_m) FROM PROTOCOL), (SELECT max(ID) FROM PROTOCOL))")
                   .arg(m_db.IsServer() ? QStringLiteral("greatest") : QStringLiteral("max")),
               {wanted, wanted}) ||
        !q.next())
        return Outcome::Failure(m_db.Describe(q.lastError()));
    if (!q.value(0).toBool())
        return Outcome::Success(wanted);
    // A Null maximum gives wanted back unchanged.
    return Outcome::Success(q.value(1).isNull() ? wanted : q.value(1).toInt() + 1);
}

// Starts one past the running number the operator typed. When the last record's number ends in
// yearText, the start is raised to one past that record's running number; it is never below 1.
// Numbers are then probed one by one with FindByNumber until one is not taken. Example: typed
// "0007", last "001224", yearText "24" gives max(8, 13), so probing starts at 13.
Result<NextCertificateNumber> CertificateStore::NextFreeNumber(const QString& runningText,
                                                               const QString& yearText) {
    using Outcome = Result<NextCertificateNumber>;
    qint64 running = LeadingNumber(runningText) + 1;
    const Single last = LastRecord();
    if (!last.Ok())
        return Outcome::Failure(last.error);
    if (last.value) {
        const QString& lastNumber = last.value->P_Number;
        if (lastNumber.size() >= 3 && lastNumber.right(2) == yearText)
            running = std::max(running, LeadingNumber(lastNumber.left(lastNumber.size() - 2)) + 1);
    }
    running = std::max<qint64>(running, 1);
    for (;; ++running) {
        NextCertificateNumber next;
        next.running = running;
        next.runningText = QStringLiteral("%1").arg(running, 4, 10, QLatin1Char('0'));
        next.yearText = yearText;
        const Single taken = FindByNumber(next.Number());
        if (!taken.Ok())
            return Outcome::Failure(taken.error);
        // The loop ends only on the first free number or on a read error.
        if (!taken.value)
            return Outcome::Success(next);
    }
}

// Builds the shared where and order text with its bound values. A missing date or an unknown order
// column fails before any SQL is built.
Result<CertificateStore::PeriodSql> CertificateStore::BuildPeriod(const PeriodFilter& filter) const {
    using Outcome = Result<PeriodSql>;
    if (!filter.from.isValid() || !filter.to.isValid())
        return Outcome::Failure(QStringLiteral("Období nemá platné datum začátku a konce."));
    const QString order = OrderColumn(filter.orderBy);
    if (order.isEmpty())
        return Outcome::Failure(UnknownColumn(filter.orderBy));
    PeriodSql sql;
    QString& tail = sql.tail;
    QVariantList& values = sql.values;
    // Date part comparison: the whole last day belongs to the period.
    tail = QStringLiteral("WHERE P_Number <> '' AND P_datum >= ? AND P_datum < ?");
    // The end bound is the day after `to` and is exclusive. Example: 1.3.2024 to 31.3.2024 binds
    // "2024-03-01" and "2024-04-01".
    values << filter.from.toString(QStringLiteral("yyyy-MM-dd"))
           << filter.to.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    if (filter.nuclideLike) {
        // The Like form and its value both come from the database, so file and server each get
        // their own pattern syntax.
        tail += QStringLiteral(" AND ") + m_db.LikeSql(QStringLiteral("P_Nuclide"));
        values << m_db.LikeValue(*filter.nuclideLike);
    }
    if (filter.customer) {
        tail += QStringLiteral(" AND P_Customer = ? COLLATE CZECH");
        values << *filter.customer;
    }
    if (filter.sourceType) {
        tail += QStringLiteral(" AND P_S_type = ? COLLATE CZECH");
        values << *filter.sourceType;
    }
    if (filter.sourceSubtype) {
        tail += QStringLiteral(" AND P_S_typeS = ? COLLATE CZECH");
        values << *filter.sourceSubtype;
    }
    // rowid breaks ties in the order column, so equal values keep their stored order.
    // ForEachInPeriod and CountPeriod cut the text at the last " ORDER BY " and rely on this order
    // part coming last.
    tail += QStringLiteral(" ORDER BY ") + order + QStringLiteral(", rowid");
    return Outcome::Success(std::move(sql));
}

// Keeps every record of the period in memory; CopyPeriod streams through ForEachInPeriod instead.
Result<std::vector<CertificateRecord>> CertificateStore::Period(const PeriodFilter& filter) {
    using Outcome = Result<std::vector<CertificateRecord>>;
    std::vector<CertificateRecord> rows;
    const Status read = ForEachInPeriod(filter, {}, [&rows](CertificateRecord&& r) {
        rows.push_back(std::move(r));
        return true;
    });
    if (!read.Ok())
        return Outcome::Failure(read.error);
    return Outcome::Success(std::move(rows));
}

namespace {

// The text through its n-th TAB; the whole text when it has fewer.
QString ThroughTab(const QString& text, int n) {
    qsizetype end = 0;
    for (int tabs = 0; tabs < n; ++tabs) {
        const qsizetype tab = text.indexOf(QLatin1Char('\t'), end);
        if (tab < 0)
            return text;
        end = tab + 1;
    }
    return text.left(end);
}

// A stored value of an ordering column as SQLite orders it, texts in the Czech collation.
struct OrderKey {
    int type = SQLITE_NULL;
    qint64 integer = 0;
    double real = 0;
    QByteArray bytes;

    static int Class(int type) {
        switch (type) {
        case SQLITE_NULL:
            return 0;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            return 1;
        case SQLITE_TEXT:
            return 2;
        default:
            return 3;
        }
    }
    static int Compare(const OrderKey& a, const OrderKey& b) {
        const int ca = Class(a.type), cb = Class(b.type);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        switch (ca) {
        case 0:
            return 0;
        case 1: {
            // Two integers compare exactly. A mixed pair is compared as long double, so a large
            // integer is not rounded the way a double would round it.
            if (a.type == SQLITE_INTEGER && b.type == SQLITE_INTEGER)
                return a.integer < b.integer ? -1 : (a.integer > b.integer ? 1 : 0);
            const long double x = a.type == SQLITE_INTEGER ? static_cast<long double>(a.integer)
                                                           : static_cast<long double>(a.real);
            const long double y = b.type == SQLITE_INTEGER ? static_cast<long double>(b.integer)
                                                           : static_cast<long double>(b.real);
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        case 2:
            // Texts compare by the Czech collation on their UTF-8 bytes. The collation may call
            // two different texts equal.
            return CzechText::CompareUtf8(a.bytes.constData(), int(a.bytes.size()), b.bytes.constData(),
                                          int(b.bytes.size()));
        default: {
            // Blobs compare byte by byte; when one is a prefix of the other, the shorter comes
            // first.
            const int c = memcmp(a.bytes.constData(), b.bytes.constData(),
                                 size_t(std::min(a.bytes.size(), b.bytes.size())));
            if (c != 0)
                return c;
            return a.bytes.size() < b.bytes.size() ? -1 : (a.bytes.size() > b.bytes.size() ? 1 : 0);
        }
        }
    }
};

} // namespace

// Streams the period's records to `each` until it returns false. An empty wantedColumns reads
// every column. dataCells above 0 cuts P_Data after that many TABs. A record is built for each row
// and passed on by move, so the callback owns it.
Status CertificateStore::ForEachInPeriod(const PeriodFilter& filter, const QStringList& wantedColumns,
                                         const std::function<bool(CertificateRecord&&)>& each,
                                         int dataCells) {
    Result<PeriodSql> period = BuildPeriod(filter);
    if (!period)
        return Status::Failure(period.error);
    QString& tail = period.value.tail;
    QVariantList& values = period.value.values;
    const std::vector<ColumnInfo>& columns = Schema::Protocol();
    std::vector<int> wanted;
    if (wantedColumns.isEmpty()) {
        for (size_t i = 0; i < columns.size(); ++i)
            wanted.push_back(int(i));
    }
    QStringList names;
    for (const QString& column : wantedColumns) {
        const int i = Schema::IndexOf(columns, column);
        if (i < 0)
            return Status::Failure(UnknownColumn(column));
        wanted.push_back(i);
    }
    // Text columns not read stay Null.
    quint32 unread = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (Schema::IsText(columns[i].type))
            unread |= 1u << i;
    }
    for (const int i : wanted) {
        names << QString::fromLatin1(columns[size_t(i)].name);
        unread &= ~(1u << i);
    }
    // Reset before every read. Only the ForEachRowInOrder path below is given its address.
    m_unreadRows = 0;
    m_db.EnsureOpen();
    // A missing database file is an empty period, not an error.
    if (m_db.State() == DatabaseState::NotFound)
        return OkStatus();
    if (!m_db.IsOpen())
        return Status::Failure(m_db.WriteRefusal());
    const int dataColumn = Schema::IndexOf(columns, QStringLiteral("P_Data"));
    const QString columnList = names.join(QStringLiteral(", "));
    const QString sql = QStringLiteral("SELECT rowid, %1 FROM PROTOCOL %2").arg(columnList, tail);
    // A record of the wanted columns from a row whose first column is the rowid and whose wanted
    // columns start at `first`.
    const auto recordOf = [&](const DirectRead::Row& row, int first) {
        CertificateRecord r;
        r.nullTexts = unread;
        r.rowId = row.Value(0).toLongLong();
        for (size_t k = 0; k < wanted.size(); ++k) {
            const int i = wanted[k];
            const int c = int(k) + first;
            // P_Data is cut while it is read, so only its first cells are ever turned into a
            // QString.
            if (i == dataColumn && dataCells > 0 && row.Type(c) != SQLITE_NULL)
                r.SetValue(i, row.TextThroughTab(c, dataCells));
            else
                r.SetValue(i, TableAccess::FromStored(columns[size_t(i)], row.Value(c)));
        }
        return r;
    };
    if (!wantedColumns.isEmpty()) {
        // A few columns: one statement reads them. A text order is put together here from the
        // distinct values, so the Czech collation is not asked for every pair of rows.
        const int orderIndex = Schema::IndexOf(columns, filter.orderBy);
        const ColumnInfo& order = columns[size_t(orderIndex)];
        std::optional<Status> direct;
        if (Schema::IsText(order.type)) {
            QString unordered = tail;
            // The statement is run without its order part, and the records are ordered here
            // instead.
            unordered.truncate(unordered.lastIndexOf(QStringLiteral(" ORDER BY ")));
            std::deque<CertificateRecord> records; // never moved while growing
            std::vector<int> keyOf;
            std::vector<OrderKey> keys;
            QHash<QByteArray, int> keyIndex;
            direct = DirectRead::ForEachRow(
                m_db,
                QStringLiteral("SELECT rowid, %1, %2 FROM PROTOCOL %3")
                    .arg(QString::fromLatin1(order.name), columnList, unordered),
                values, [&](const DirectRead::Row& row) {
                    OrderKey key;
                    key.type = row.Type(1);
                    // The type byte comes first in the key, so the integer 5 and the text "5" stay
                    // distinct keys. Identical stored values share one key, so each distinct value
                    // reaches the collation only a few times.
                    QByteArray raw(1, char(key.type));
                    if (key.type == SQLITE_INTEGER) {
                        key.integer = row.Integer(1);
                        raw.append(reinterpret_cast<const char*>(&key.integer), sizeof key.integer);
                    } else if (key.type == SQLITE_FLOAT) {
                        key.real = row.Real(1);
                        raw.append(reinterpret_cast<const char*>(&key.real), sizeof key.real);
                    } else if (key.type != SQLITE_NULL) {
                        raw.append(row.Utf8(1));
                    }
                    auto it = keyIndex.constFind(raw);
                    if (it == keyIndex.constEnd()) {
                        key.bytes = raw.mid(1);
                        it = keyIndex.insert(raw, int(keys.size()));
                        keys.push_back(std::move(key));
                    }
                    // keyOf[n] is the key of records[n]; both grow together, one entry per row.
                    keyOf.push_back(*it);
                    records.push_back(recordOf(row, 2));
                    return true;
                });
            if (direct) {
                if (!direct->Ok())
                    return *direct;
                // Rank of each distinct value; values the collation holds equal share a rank.
                std::vector<int> sorted(keys.size());
                for (size_t k = 0; k < sorted.size(); ++k)
                    sorted[k] = int(k);
                // Example: if keys X, Y and Z sort as Y, X, Z and the collation holds Y equal to
                // X, the ranks are Y 0, X 0 and Z 2.
                std::sort(sorted.begin(), sorted.end(), [&](int a, int b) {
                    return OrderKey::Compare(keys[size_t(a)], keys[size_t(b)]) < 0;
                });
                std::vector<int> rank(keys.size());
                for (size_t k = 0; k < sorted.size(); ++k)
                    rank[size_t(sorted[k])] =
                        k > 0 && OrderKey::Compare(keys[size_t(sorted[k - 1])], keys[size_t(sorted[k])]) == 0
                            ? rank[size_t(sorted[k - 1])]
                            : int(k);
                std::vector<std::pair<std::pair<int, qint64>, size_t>> rows(records.size());
                for (size_t n = 0; n < records.size(); ++n)
                    rows[n] = {{rank[size_t(keyOf[n])], records[n].rowId}, n};
                // Sorting by rank and then rowid gives the same order as "ORDER BY column, rowid"
                // with the collation.
                std::sort(rows.begin(), rows.end());
                for (const auto& [sortKey, n] : rows) {
                    // A callback that returns false ends the walk, and the status is still OK.
                    if (!each(std::move(records[n])))
                        break;
                }
                return OkStatus();
            }
        } else {
            // A number or date order column keeps SQL's own order in a single statement.
            direct = DirectRead::ForEachRow(
                m_db, sql, values, [&](const DirectRead::Row& row) { return each(recordOf(row, 1)); });
            if (direct)
                return *direct;
        }
    }
    // On an SQLite file the rows come straight from SQLite, without a QVariant cache per row, and
    // SQLite sorts only the row numbers, not whole records.
    const std::optional<Status> direct = DirectRead::ForEachRowInOrder(
        m_db, QStringLiteral("SELECT rowid FROM PROTOCOL ") + tail, values,
        QStringLiteral("SELECT rowid, %1 FROM PROTOCOL WHERE rowid = ?").arg(columnList),
        [&](const DirectRead::Row& row) { return each(recordOf(row, 1)); }, &m_unreadRows);
    if (direct)
        return *direct;
    // This generic query reads whole P_Data texts and cuts them afterwards with ThroughTab.
    TableAccess::Query q(m_db);
    if (!q.Run(sql, values))
        return Status::Failure(m_db.Describe(q.lastError()));
    while (q.next()) {
        CertificateRecord r;
        r.nullTexts = unread;
        r.rowId = q.value(0).toLongLong();
        for (size_t k = 0; k < wanted.size(); ++k) {
            const int i = wanted[k];
            r.SetValue(i, TableAccess::FromStored(columns[size_t(i)], q.value(int(k) + 1)));
        }
        if (dataCells > 0 && dataColumn >= 0 && !r.P_Data.isNull())
            r.P_Data = ThroughTab(r.P_Data, dataCells);
        if (!each(std::move(r)))
            return OkStatus();
    }
    if (q.lastError().isValid())
        return Status::Failure(m_db.Describe(q.lastError()));
    return OkStatus();
}

// Uses the same filter as ForEachInPeriod, so CopyPeriod's progress total matches the rows it
// copies. A missing file counts 0.
Result<int> CertificateStore::CountPeriod(const PeriodFilter& filter) {
    using Outcome = Result<int>;
    Result<PeriodSql> period = BuildPeriod(filter);
    if (!period)
        return Outcome::Failure(period.error);
    QString& tail = period.value.tail;
    QVariantList& values = period.value.values;
    m_db.EnsureOpen();
    if (m_db.State() == DatabaseState::NotFound)
        return Outcome::Success(0);
    if (!m_db.IsOpen())
        return Outcome::Failure(m_db.WriteRefusal());
    // The order part is cut off because a count does not need it.
    tail.truncate(tail.lastIndexOf(QStringLiteral(" ORDER BY ")));
    TableAccess::Query q(m_db);
    if (!q.Run(QStringLiteral("SELECT count(*) FROM PROTOCOL ") + tail, values) || !q.next())
        return Outcome::Failure(m_db.Describe(q.lastError()));
    return Outcome::Success(q.value(0).toInt());
}

namespace {

// Like is not in this list and is recognised separately by IsLikeOperator.
const QStringList& ComparisonOperators() {
    static const QStringList operators = {QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral(">"),
                                          QStringLiteral(">="), QStringLiteral("<"),  QStringLiteral("<=")};
    return operators;
}

// ASCII text without the old engine's wildcards (*, ?, #, [).
bool IsPlainAscii(const QString& value) {
    for (const QChar c : value) {
        if (c.unicode() >= 0x80 || c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('#') ||
            c == QLatin1Char('['))
            return false;
    }
    return true;
}

// The value as a literal part of an SQL LIKE pattern with the escape character '\'.
QString SqlLikeEscape(const QString& value) {
    QString out;
    out.reserve(value.size() + 4);
    for (const QChar c : value) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

bool IsLikeOperator(const QString& op) {
    return op.trimmed().compare(QLatin1String("Like"), Qt::CaseInsensitive) == 0;
}

// The value of a comparison as the column stores it; Null when it does not fit the column.
QVariant StoredConditionValue(int column, const QString& value) {
    const ColumnInfo& info = Schema::Protocol()[size_t(column)];
    if (Schema::IsText(info.type))
        return value;
    CertificateRecord probe;
    if (!probe.SetValue(column, value) || probe.Value(column).isNull())
        return QVariant();
    return TableAccess::ToStored(info, probe.Value(column));
}

QString ColumnKindText(ColumnType type) {
    switch (type) {
    case ColumnType::Long:
    case ColumnType::Short:
    case ColumnType::Byte:
        return QStringLiteral("celé číslo");
    case ColumnType::Single:
        return QStringLiteral("číslo");
    case ColumnType::DateTime:
        return QStringLiteral("datum, např. 31.12.2024");
    case ColumnType::Text:
    case ColumnType::LongText:
        break;
    }
    return QStringLiteral("text");
}

} // namespace

Status CertificateStore::CheckCondition(const QueryCondition& c) {
    const int i = Schema::IndexOf(Schema::Protocol(), c.column);
    if (i < 0)
        return Status::Failure(UnknownColumn(c.column));
    // A Like condition accepts any value, whatever the column's type.
    if (IsLikeOperator(c.op))
        return OkStatus();
    // The operator is trimmed, so " >= " passes, and it is matched exactly.
    if (!ComparisonOperators().contains(c.op.trimmed()))
        return Status::Failure(QStringLiteral("Neznámý operátor %1.").arg(c.op));
    const ColumnInfo& column = Schema::Protocol()[size_t(i)];
    if (StoredConditionValue(i, c.value).isNull())
        return Status::Failure(
            QStringLiteral("Hodnota „%1“ se nehodí do sloupce %2 (%3).")
                .arg(c.value, QString::fromLatin1(column.name), ColumnKindText(column.type)));
    return OkStatus();
}

// Every condition is checked again here, so a list built elsewhere cannot bind a value unfit for
// its column. With no conditions, the whole table is returned in the chosen order.
Entries CertificateStore::Search(const std::vector<QueryCondition>& conditions, const QString& orderBy) {
    QStringList parts;
    QVariantList values;
    for (const QueryCondition& c : conditions) {
        const Status checked = CheckCondition(c);
        if (!checked.Ok())
            return Entries::Failure(checked.error);
        const int i = Schema::IndexOf(Schema::Protocol(), c.column);
        const ColumnInfo& column = Schema::Protocol()[size_t(i)];
        const QString name = QString::fromLatin1(column.name);
        if (IsLikeOperator(c.op)) {
            // On a file with a plain ASCII value, a LIKE condition is added next to the database's
            // own one. Both are joined with AND. Example: "ab_c" binds "%ab\_c%".
            if (!m_db.IsServer() && IsPlainAscii(c.value)) {
                // SQLite's own LIKE finds the same rows much faster: it ignores the letter case of
                // ASCII, and no other character folds to ASCII. jetlike still decides.
                parts << QStringLiteral("%1 LIKE ? ESCAPE '\\'").arg(name);
                values << QStringLiteral("%") + SqlLikeEscape(c.value) + QStringLiteral("%");
            }
            parts << m_db.LikeSql(name);
            // The value is not escaped, so its own wildcards keep their meaning here.
            values << m_db.LikeValue(QStringLiteral("*") + c.value + QStringLiteral("*"));
            continue;
        }
        // A comparison binds the stored form with the column's collation, so texts compare in
        // Czech order.
        parts << QStringLiteral("%1 %2 ?%3").arg(name, c.op.trimmed(), TableAccess::CollateFor(column));
        values << StoredConditionValue(i, c.value);
    }
    const QString order = OrderColumn(orderBy);
    if (order.isEmpty())
        return Entries::Failure(UnknownColumn(orderBy));
    QString tail;
    if (!parts.isEmpty())
        tail = QStringLiteral("WHERE ") + parts.join(QStringLiteral(" AND ")) + QLatin1Char(' ');
    tail += QStringLiteral("ORDER BY ") + order + QStringLiteral(", rowid");
    return Entries(tail, values);
}

Entries CertificateStore::FindWithSerial(const QString& sourceType, const QString& serial) {
    // The serial is escaped with CzechText::LikeEscape, so any wildcard characters in it match
    // literally anywhere in P_Data. This differs from the quick search.
    return Entries(QStringLiteral("WHERE P_S_type = ? COLLATE CZECH AND %1 ORDER BY ID_m, rowid")
                       .arg(m_db.LikeSql(QStringLiteral("P_Data"))),
                   {sourceType, m_db.LikeValue(QStringLiteral("*") + CzechText::LikeEscape(serial) +
                                               QStringLiteral("*"))});
}

// Nulls are left out. Number and date values come back in SQL order, converted from their stored
// form.
Result<QVariantList> CertificateStore::DistinctValues(const QString& column) {
    using Outcome = Result<QVariantList>;
    const int i = Schema::IndexOf(Schema::Protocol(), column);
    if (i < 0)
        return Outcome::Failure(UnknownColumn(column));
    m_db.EnsureOpen();
    if (m_db.State() == DatabaseState::NotFound)
        return Outcome::Success({});
    if (!m_db.IsOpen())
        return Outcome::Failure(m_db.WriteRefusal());
    const ColumnInfo& info = Schema::Protocol()[size_t(i)];
    const QString name = QString::fromLatin1(info.name);
    const bool text = Schema::IsText(info.type);
    // Texts are told apart byte by byte here, which is much cheaper than the Czech collation on
    // every row; the few distinct texts are then put in Czech order and merged when they differ
    // in letter case only.
    TableAccess::Query q(m_db);
    if (!q.Run(QStringLiteral("SELECT DISTINCT %1 FROM PROTOCOL WHERE %1 IS NOT NULL%2")
                   .arg(name, text ? QString() : QStringLiteral(" ORDER BY 1"))))
        return Outcome::Failure(m_db.Describe(q.lastError()));
    QVariantList values;
    if (!text) {
        while (q.next())
            values << TableAccess::FromStored(info, q.value(0));
        return Outcome::Success(values);
    }
    QStringList texts;
    while (q.next())
        texts << q.value(0).toString();
    // The stable sort keeps the byte order of texts the collation holds equal, so the merge below
    // keeps the first of each such group.
    std::stable_sort(texts.begin(), texts.end(),
                     [](const QString& a, const QString& b) { return CzechText::Compare(a, b) < 0; });
    for (const QString& t : std::as_const(texts)) {
        if (values.isEmpty() || CzechText::Compare(values.constLast().toString(), t) != 0)
            values << t;
    }
    return Outcome::Success(values);
}

Result<std::vector<PaddedNumber>> CertificateStore::PadShortNumbers() {
    using Outcome = Result<std::vector<PaddedNumber>>;
    m_db.EnsureOpen();
    // Any refusal text, including a database that is read-only or not open, stops the method
    // before it updates anything.
    const QString refusal = m_db.WriteRefusal();
    if (!refusal.isEmpty())
        return Outcome::Failure(refusal);
    // Served by the partial index of short numbers, so a file without any costs nothing.
    QSqlQuery q(m_db.Connection());
    q.setForwardOnly(true);
    // Six characters from the right (substr with a negative start on a file, right() on a server).
    const QString lastSix = m_db.IsServer() ? QStringLiteral("right('000000' || P_Number, 6)")
                                            : QStringLiteral("substr('000000' || P_Number, -6)");
    // Example: "123" becomes "000123". Empty numbers and numbers of six or more characters are
    // left alone. RETURNING reports each changed row with its new number.
    if (!q.exec(QStringLiteral("UPDATE PROTOCOL SET P_Number = %1 "
                               "WHERE length(P_Number) BETWEEN 1 AND 5 RETURNING rowid, P_Number")
                    .arg(lastSix)))
        return Outcome::Failure(m_db.Describe(q.lastError()));
    std::vector<PaddedNumber> padded;
    while (q.next())
        padded.push_back({q.value(0).toLongLong(), q.value(1).toString()});
    if (q.lastError().isValid())
        return Outcome::Failure(m_db.Describe(q.lastError()));
    return Outcome::Success(std::move(padded));
}

// Copies the period's records into an empty target database in one write transaction and reports
// progress as (done, total). A failed insert stops the walk and returns before Commit, so nothing
// is committed.
Result<int> CertificateStore::CopyPeriod(const PeriodFilter& filter, Database& target,
                                         const std::function<void(int, int)>& progress) {
    using Outcome = Result<int>;
    const QString refusal = target.WriteRefusal();
    if (!refusal.isEmpty())
        return Outcome::Failure(refusal);
    // Two servers are taken as the same when their trimmed paths match, and two files when their
    // canonical paths match.
    const bool sameServer =
        m_db.IsServer() && target.IsServer() && m_db.Path().trimmed() == target.Path().trimmed();
    const bool sameFile =
        !m_db.IsServer() && !target.IsServer() &&
        QFileInfo(m_db.Path()).canonicalFilePath() == QFileInfo(target.Path()).canonicalFilePath();
    if (m_db.IsOpen() && (sameServer || sameFile))
        return Outcome::Failure(QStringLiteral("Výběr nelze uložit do databáze, ze které se čte."));
    CertificateStore out(target);
    const Result<int> existing = out.Count();
    if (!existing.Ok())
        return Outcome::Failure(existing.error);
    // A target that already holds records is refused instead of receiving more rows.
    if (existing.value != 0)
        return Outcome::Failure(
            QStringLiteral("Cílová databáze %1 není prázdná; záznamy do ní nebudou přidány.")
                .arg(target.Path()));
    // The total is counted before the copy starts and only feeds the progress calls.
    const Result<int> total = CountPeriod(filter);
    if (!total.Ok())
        return Outcome::Failure(total.error);
    WriteTransaction transaction(target);
    if (!transaction.Started())
        return Outcome::Failure(transaction.Started().error);
    // One statement prepared for all the rows; the records pass one at a time, none kept.
    QSqlQuery insert(target.Connection());
    if (!insert.prepare(TableAccess::InsertSql(kTable)))
        return Outcome::Failure(target.Describe(insert.lastError()));
    const std::vector<ColumnInfo>& columns = Schema::Protocol();
    int done = 0;
    QString failure;
    const Status read = ForEachInPeriod(filter, {}, [&](CertificateRecord&& r) {
        const QVariantList values = TableAccess::StoredValues(r, columns);
        for (int i = 0; i < values.size(); ++i)
            insert.bindValue(i, values.at(i));
        if (!insert.exec()) {
            failure = target.Describe(insert.lastError());
            return false;
        }
        ++done;
        if (progress)
            progress(done, total.value);
        return true;
    });
    // A failed insert makes the callback return false, which ForEachInPeriod reports as OK. The
    // failure text must therefore be checked before the read status.
    if (!failure.isEmpty())
        return Outcome::Failure(failure);
    if (!read.Ok())
        return Outcome::Failure(read.error);
    const Status committed = transaction.Commit();
    if (!committed.Ok())
        return Outcome::Failure(committed.error);
    return Outcome::Success(done);
}
