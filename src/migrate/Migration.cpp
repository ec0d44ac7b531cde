/*
 * Copies tables from legacy Jet sources into the program's target databases. Run first checks that
 * no two targets share a file and that every source has the columns its schema needs, all before
 * anything is written. It then creates any missing target file, opens each target, requires its
 * tables to be empty and starts one write transaction per target. Each source's rows go through
 * MapColumns and ConvertValue into a TableLoader, and refused rows and per-table tallies are
 * collected in the report. Commits happen only after every target is fully written, and any
 * failure goes through Finish to undo what was done.
 */
#include "migrate/Migration.h"

#include "store/Database.h"
#include "store/DatabaseCreation.h"
#include "store/SerialIndex.h"
#include "store/TableLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// A progress line is emitted each time the count of rows read reaches a multiple of this, refused
// rows included.
constexpr int kProgressStep = 10000;

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The shortest text that reads back as the same single precision number.
QString FloatText(float f) {
    // std::to_chars writes no terminating null, so the length is taken from the returned end
    // pointer; for example 0.1f gives "0.1" rather than "0.100000001".
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, f);
    return QString::fromLatin1(buffer, int(r.ptr - buffer));
}

// Same as FloatText at double precision: 0.1 gives "0.1".
QString DoubleText(double d) {
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, d);
    return QString::fromLatin1(buffer, int(r.ptr - buffer));
}

// Only these four variant types count; JetDatabase delivers Byte, Integer and Long as int, so Int
// covers them, while bool and strings do not.
bool IsNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// Formats a value for an error message: numbers by shortest text, dates as day.month.year with
// seconds, byte arrays by their size only, and anything else quoted and cut to 40 characters plus
// an ellipsis.
QString Shown(const QVariant& v) {
    if (v.typeId() == QMetaType::Float)
        return FloatText(v.value<float>());
    if (v.typeId() == QMetaType::Double)
        return DoubleText(v.toDouble());
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    if (v.typeId() == QMetaType::QByteArray)
        return QStringLiteral("(%1 bajtů)").arg(v.toByteArray().size());
    QString s = v.toString();
    if (s.size() > 40)
        s = s.left(40) + QStringLiteral("…");
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// Columns that identify a row in a report.
QStringList KeyColumns(const QString& table) {
    // Any table other than these two, CUSTOMERS included, is keyed by ID and S_Customer; names the
    // schema lacks are skipped when the key is built.
    if (table == QLatin1String("PROTOCOL"))
        return {QStringLiteral("ID_m"), QStringLiteral("P_Number")};
    if (table == QLatin1String("SOURCE_O"))
        return {QStringLiteral("ID"), QStringLiteral("S_type"), QStringLiteral("S_typeS")};
    return {QStringLiteral("ID"), QStringLiteral("S_Customer")};
}

// One target file while it is written.
struct OpenTarget {
    // Points into the caller's target vector, which outlives Run.
    const MigrationTarget* target = nullptr;
    // Set only when this run made the file, so Finish deletes it on failure.
    bool created = false;
    // True when the target holds PROTOCOL; picks the creation schema and makes Run rebuild the
    // serial index.
    bool certificates = false;
    std::unique_ptr<Database> db;
    std::unique_ptr<WriteTransaction> transaction;
    // Set once Commit succeeds, so Finish knows a rollback can no longer undo the writes.
    bool committed = false;
};

// Removes the database file together with any companion files carrying these suffixes.
void RemoveFile(const QString& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

QStringList TableNames(const MigrationTarget& target) {
    QStringList names;
    for (const MigrationSource& s : target.tables)
        names << s.table;
    return names;
}

// Closes every target; takes back what was written when the run failed.
void Finish(std::vector<OpenTarget>& open, bool failed) {
    // Resetting the transaction first rolls back uncommitted work before any table is emptied or
    // the file closed. A pre-existing target that already committed is emptied again with
    // RemoveAll; its tables were checked empty beforehand, so this restores them. Created files
    // are removed only after Close.
    for (OpenTarget& t : open) {
        t.transaction.reset(); // rolls back unless committed
        if (failed && t.committed && !t.created && t.db)
            TableLoader::RemoveAll(*t.db, TableNames(*t.target));
        if (t.db)
            t.db->Close();
        if (failed && t.created)
            RemoveFile(t.target->path);
    }
}

} // namespace

// A declared count of -1 (unknown) is skipped; declared 120 with 118 read is listed.
std::vector<TableTally> MigrationReport::Shortfalls() const {
    std::vector<TableTally> differing;
    for (const TableTally& t : tables) {
        if (t.declared >= 0 && t.declared != t.read)
            differing.push_back(t);
    }
    return differing;
}

// Columns without which a row cannot exist; tables not named here require none.
QStringList Migration::RequiredColumns(const QString& table) {
    if (table == QLatin1String("PROTOCOL"))
        return {QStringLiteral("P_Number")};
    if (table == QLatin1String("SOURCE_O"))
        return {QStringLiteral("S_type")};
    if (table == QLatin1String("CUSTOMERS"))
        return {QStringLiteral("S_Customer")};
    return {};
}

// Returns an empty string when the table is acceptable. When none of the schema's columns was
// found, the source is taken to be a foreign table and its own column names are listed. Otherwise,
// any required column that is missing is named.
QString Migration::CheckColumns(const QString& table, const QString& path, const ColumnMapping& mapping,
                                const std::vector<ColumnInfo>& schema) {
    // The file path is added only when the source has one.
    const QString where = path.isEmpty() ? table : QStringLiteral("%1 v souboru %2").arg(table, Native(path));
    if (mapping.missing.size() == qsizetype(schema.size()))
        return QStringLiteral("Tabulka %1 nemá žádný sloupec této tabulky programu (její sloupce: %2); "
                              "není to tabulka starého programu.")
            .arg(where, mapping.unused.join(QStringLiteral(", ")));
    QStringList lacking;
    for (const QString& column : RequiredColumns(table)) {
        if (mapping.missing.contains(column))
            lacking << column;
    }
    if (!lacking.isEmpty())
        return QStringLiteral("Tabulce %1 chybí sloupec %2, bez kterého záznam nemůže být.")
            .arg(where, lacking.join(QStringLiteral(", ")));
    return QString();
}

// Each schema column in order takes the first not yet used source column whose trimmed name
// matches in any letter case, so a source column feeds at most one target column. Example: schema
// ID, S_Customer and source " id", "Name" give sourceOf {0, -1}, missing S_Customer, unused Name.
// Unused names are kept untrimmed.
ColumnMapping Migration::MapColumns(const std::vector<JetColumn>& old,
                                    const std::vector<ColumnInfo>& schema) {
    ColumnMapping m;
    m.sourceOf.assign(schema.size(), -1);
    std::vector<bool> used(old.size(), false);
    for (size_t i = 0; i < schema.size(); ++i) {
        const QString name = QString::fromLatin1(schema[i].name);
        for (size_t j = 0; j < old.size(); ++j) {
            if (!used[j] && old[j].name.trimmed().compare(name, Qt::CaseInsensitive) == 0) {
                m.sourceOf[i] = int(j);
                used[j] = true;
                break;
            }
        }
        if (m.sourceOf[i] < 0)
            m.missing << name;
    }
    for (size_t j = 0; j < old.size(); ++j) {
        if (!used[j])
            m.unused << old[j].name;
    }
    return m;
}

// An invalid or null value becomes no value whatever the column type, so a null never fails
// conversion.
Result<QVariant> Migration::ConvertValue(const QVariant& value, const ColumnInfo& column) {
    using Outcome = Result<QVariant>;
    if (!value.isValid() || value.isNull())
        return Outcome::Success(QVariant());
    const int type = value.typeId();
    switch (column.type) {
    case ColumnType::Text:
    case ColumnType::LongText: {
        QString text;
        if (type == QMetaType::QString)
            text = value.toString();
        else if (type == QMetaType::Int || type == QMetaType::LongLong)
            text = QString::number(value.toLongLong());
        else if (type == QMetaType::Float)
            text = FloatText(value.value<float>());
        else if (type == QMetaType::Double)
            text = DoubleText(value.toDouble());
        else {
            return Outcome::Failure(QStringLiteral("hodnotu %1 nelze uložit jako text").arg(Shown(value)));
        }
        // Only Text has a width limit, counted in QString characters; LongText takes any length.
        if (column.type == ColumnType::Text && text.size() > column.width)
            return Outcome::Failure(
                QStringLiteral("text %1 je delší než %2 znaků").arg(Shown(value)).arg(column.width));
        return Outcome::Success(text);
    }
    case ColumnType::Long:
    case ColumnType::Short:
    case ColumnType::Byte: {
        qint64 n = 0;
        if (type == QMetaType::Int || type == QMetaType::LongLong) {
            n = value.toLongLong();
        } else if (type == QMetaType::Float || type == QMetaType::Double) {
            const double d = value.toDouble();
            // The 9e15 bound stays below 2^53, where every integer is exact in a double, so the
            // cast below loses nothing; 12.0 becomes 12 and 12.5 is refused.
            if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > 9.0e15)
                return Outcome::Failure(QStringLiteral("%1 není celé číslo").arg(Shown(value)));
            n = qint64(d);
        } else if (type == QMetaType::QString) {
            const QString text = value.toString().trimmed();
            // Text is trimmed first, so " 42 " reads as 42 and a blank text gives no value.
            if (text.isEmpty())
                return Outcome::Success(QVariant()); // an empty text in a number column: no value
            bool ok = false;
            n = text.toLongLong(&ok);
            if (!ok)
                return Outcome::Failure(QStringLiteral("%1 není celé číslo").arg(Shown(value)));
        } else {
            return Outcome::Failure(QStringLiteral("hodnotu %1 nelze uložit jako číslo").arg(Shown(value)));
        }
        // Allowed ranges: Long -2147483648 to 2147483647, Short -32768 to 32767, Byte 0 to 255;
        // 300 for a Byte column is refused.
        const qint64 low = column.type == ColumnType::Long    ? std::numeric_limits<qint32>::min()
                           : column.type == ColumnType::Short ? std::numeric_limits<qint16>::min()
                                                              : 0;
        const qint64 high = column.type == ColumnType::Long    ? std::numeric_limits<qint32>::max()
                            : column.type == ColumnType::Short ? std::numeric_limits<qint16>::max()
                                                               : 255;
        if (n < low || n > high)
            return Outcome::Failure(
                QStringLiteral("%1 je mimo rozsah %2 až %3").arg(Shown(value)).arg(low).arg(high));
        // The value is returned as qint64 whatever the column's width.
        return Outcome::Success(n);
    }
    case ColumnType::Single: {
        double d = 0;
        if (IsNumber(value)) {
            d = type == QMetaType::Float ? double(value.value<float>()) : value.toDouble();
        } else if (type == QMetaType::QString) {
            const QString text = value.toString().trimmed();
            if (text.isEmpty())
                return Outcome::Success(QVariant());
            bool ok = false;
            d = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            if (!ok)
                return Outcome::Failure(QStringLiteral("%1 není číslo").arg(Shown(value)));
        } else {
            return Outcome::Failure(QStringLiteral("hodnotu %1 nelze uložit jako číslo").arg(Shown(value)));
        }
        // The check is against float's largest magnitude, but the value is returned as a double
        // without being narrowed.
        if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max()))
            return Outcome::Failure(
                QStringLiteral("%1 je mimo rozsah čísla s jednoduchou přesností").arg(Shown(value)));
        return Outcome::Success(d);
    }
    case ColumnType::DateTime:
        // Only QDateTime values convert; text or numbers in a date column are refused, as are
        // years outside 1 to 9999.
        if (type == QMetaType::QDateTime && value.toDateTime().isValid()) {
            const QDate day = value.toDateTime().date();
            if (day.year() < 1 || day.year() > 9999)
                return Outcome::Failure(QStringLiteral("datum %1 je mimo rozsah").arg(Shown(value)));
            return Outcome::Success(value);
        }
        return Outcome::Failure(QStringLiteral("hodnota %1 není datum").arg(Shown(value)));
    }
    return Outcome::Failure(QStringLiteral("neznámý typ sloupce"));
}

// The table is looked up in any letter case; source.table keeps the requested name for schema
// lookups, while reads use the stored spelling. rowCount may be -1. The read callback keeps a raw
// pointer to jet, which must stay open and alive until Run has read the rows.
Result<MigrationSource> Migration::SourceFromJet(JetDatabase& jet, const QString& table) {
    using Outcome = Result<MigrationSource>;
    const QString stored = jet.FindTable(table);
    if (stored.isEmpty())
        return Outcome::Failure(QStringLiteral("Soubor %1 nemá tabulku %2.").arg(Native(jet.Path()), table));
    Result<std::vector<JetColumn>> columns = jet.Columns(stored);
    if (!columns)
        return Outcome::Failure(columns.error);
    if (columns.value.empty())
        return Outcome::Failure(
            QStringLiteral("Tabulka %1 v souboru %2 nemá sloupce.").arg(stored, Native(jet.Path())));
    MigrationSource source;
    source.table = table;
    source.path = jet.Path();
    source.columns = std::move(columns.value);
    source.rowCount = jet.RowCount(stored);
    JetDatabase* file = &jet;
    source.read = [file, stored](const std::function<bool(const QVariantList&)>& onRow) {
        return file->ReadRows(stored, onRow);
    };
    return Outcome::Success(std::move(source));
}

MigrationReport Migration::Run(const std::vector<MigrationTarget>& targets, const Progress& progress) {
    MigrationReport report;
    // Progress is optional; say does nothing without it.
    auto say = [&progress](const QString& line) {
        if (progress)
            progress(line);
    };
    std::vector<OpenTarget> open;
    // Undoes all open targets and returns the report with the error; callers return its result
    // directly.
    auto fail = [&](const QString& error) {
        Finish(open, true);
        report.committed = false;
        report.error = error;
        return report;
    };

    // Distinct files only: two targets in one file would mix their tables.
    for (size_t i = 0; i < targets.size(); ++i) {
        // Paths are compared in absolute form, so "a.db" and "./a.db" count as the same file.
        for (size_t j = i + 1; j < targets.size(); ++j) {
            if (QFileInfo(targets[i].path).absoluteFilePath() ==
                QFileInfo(targets[j].path).absoluteFilePath())
                return fail(QStringLiteral("Cílové databáze musí být dva různé soubory (%1).")
                                .arg(Native(targets[i].path)));
        }
    }

    // Tables that are not the old program's are refused before anything is written.
    for (const MigrationTarget& target : targets) {
        // Every source of every target is checked here, so a single foreign table refuses the run
        // before any file is created.
        for (const MigrationSource& source : target.tables) {
            const std::vector<ColumnInfo>& schema = Schema::Table(source.table);
            const QString refusal =
                CheckColumns(source.table, source.path, MapColumns(source.columns, schema), schema);
            if (!refusal.isEmpty())
                return fail(refusal);
        }
    }

    for (const MigrationTarget& target : targets) {
        OpenTarget t;
        t.target = &target;
        const QStringList tables = TableNames(target);
        t.certificates = tables.contains(QStringLiteral("PROTOCOL"));
        // A missing target is created with the certificates schema when it takes PROTOCOL,
        // otherwise with the source types schema.
        if (!QFileInfo::exists(target.path)) {
            const Status created = t.certificates ? DatabaseCreation::CreateCertificatesDatabase(target.path)
                                                  : DatabaseCreation::CreateSourceTypesDatabase(target.path);
            if (!created.Ok())
                return fail(created.error);
            t.created = true;
            say(QStringLiteral("Vytvořena databáze %1").arg(Native(target.path)));
        }
        t.db = std::make_unique<Database>();
        const bool opened = t.db->Open(target.path);
        // The target is recorded before the open result is checked, so Finish still closes it and
        // deletes a file this run created.
        open.push_back(std::move(t));
        Database& db = *open.back().db;
        if (!opened)
            return fail(db.ErrorText().isEmpty() ? db.WriteRefusal() : db.ErrorText());
        const QString refusal = db.WriteRefusal();
        if (!refusal.isEmpty())
            return fail(refusal);
        // Requiring empty tables is what lets Finish restore a committed target by simply emptying
        // them.
        const Status empty = TableLoader::CheckEmpty(db, tables);
        if (!empty.Ok())
            return fail(empty.error + QStringLiteral(" Převod zapisuje jen do prázdné databáze."));
    }
    // Every transaction starts before any row is written, so a failure in a later target can still
    // roll back earlier ones.
    for (OpenTarget& t : open) {
        t.transaction = std::make_unique<WriteTransaction>(*t.db);
        if (!t.transaction->Started())
            return fail(t.transaction->Started().error);
    }

    for (OpenTarget& t : open) {
        for (const MigrationSource& source : t.target->tables) {
            const std::vector<ColumnInfo>& schema = Schema::Table(source.table);
            TableTally tally;
            tally.table = source.table;
            tally.declared = source.rowCount;
            const ColumnMapping mapping = MapColumns(source.columns, schema);
            tally.missing = mapping.missing;
            tally.unused = mapping.unused;
            TableLoader loader(*t.db, source.table);
            const Status prepared = loader.Prepare();
            if (!prepared.Ok())
                return fail(prepared.error);
            const QString total =
                source.rowCount >= 0 ? QString::number(source.rowCount) : QStringLiteral("?");
            say(QStringLiteral("%1: čtení %2 řádků").arg(source.table, total));
            QStringList keys;
            for (const QString& k : KeyColumns(source.table))
                keys << k;
            QString fatal;
            // Converts each schema column in order and stops at the first failing value; columns
            // with no source, or beyond a short row, get no value. An insert refused for the row
            // itself is recorded like a conversion failure, while any other insert error is kept
            // in fatal and returning false stops the read.
            auto onRow = [&](const QVariantList& row) {
                ++tally.read;
                QVariantList values;
                values.reserve(qsizetype(schema.size()));
                QString reason;
                for (size_t i = 0; i < schema.size() && reason.isEmpty(); ++i) {
                    const int from = mapping.sourceOf[i];
                    QVariant converted;
                    if (from >= 0 && from < row.size()) {
                        const Result<QVariant> taken = ConvertValue(row.at(from), schema[i]);
                        if (taken)
                            converted = taken.value;
                        else
                            reason = QStringLiteral("sloupec %1: %2")
                                         .arg(QLatin1String(schema[i].name), taken.error);
                    }
                    values << converted;
                }
                if (reason.isEmpty()) {
                    const Status inserted = loader.Insert(values);
                    if (!inserted.Ok()) {
                        if (!loader.LastWasRowRefusal()) {
                            fatal = inserted.error;
                            return false;
                        }
                        reason = inserted.error;
                    }
                }
                if (reason.isEmpty()) {
                    ++tally.written;
                } else {
                    RefusedRow refused;
                    refused.table = source.table;
                    // tally.read was already incremented, so this is the row's 1-based position in
                    // the source.
                    refused.row = tally.read;
                    QStringList parts;
                    // The key is built from raw source values, skipping nulls, for example "ID=17,
                    // S_Customer=Novak".
                    for (const QString& k : keys) {
                        const int at = Schema::IndexOf(schema, k);
                        const int from = at >= 0 ? mapping.sourceOf[size_t(at)] : -1;
                        if (from >= 0 && from < row.size() && row.at(from).isValid())
                            parts << k + QLatin1Char('=') + row.at(from).toString();
                    }
                    refused.key = parts.join(QStringLiteral(", "));
                    refused.reason = reason;
                    report.refused.push_back(refused);
                }
                if (tally.read % kProgressStep == 0)
                    say(QStringLiteral("%1: %2 z %3 řádků").arg(source.table).arg(tally.read).arg(total));
                return true;
            };
            if (!source.read)
                return fail(QStringLiteral("Tabulku %1 nelze číst.").arg(source.table));
            // A stop asked for by onRow is recognised afterwards through fatal, which is checked
            // next.
            if (const Status readAll = source.read(onRow); !readAll)
                return fail(readAll.error);
            if (!fatal.isEmpty())
                return fail(fatal);
            say(QStringLiteral("%1: přečteno %2, zapsáno %3")
                    .arg(source.table)
                    .arg(tally.read)
                    .arg(tally.written));
            if (tally.declared >= 0 && tally.declared != tally.read)
                say(QStringLiteral("%1: starý soubor uvádí %2 řádků, přečteno %3")
                        .arg(source.table)
                        .arg(tally.declared)
                        .arg(tally.read));
            report.tables.push_back(tally);
        }
        // The serial index is rebuilt inside the same transaction after all of the target's tables
        // are loaded, so it commits or rolls back with them.
        if (t.certificates) {
            say(QStringLiteral("PROTOCOL: sestavení rejstříku výrobních čísel"));
            SerialIndex index(*t.db);
            const Status indexed = index.SyncInTransaction();
            if (!indexed.Ok())
                return fail(indexed.error);
        }
    }

    // Targets commit one at a time; if a later commit fails, Finish empties or deletes the earlier
    // ones that already committed.
    for (OpenTarget& t : open) {
        const Status committed = t.transaction->Commit();
        if (!committed.Ok())
            return fail(committed.error);
        t.committed = true;
    }
    // On success Finish only closes the databases, since every transaction has committed.
    Finish(open, false);
    report.committed = true;
    return report;
}
