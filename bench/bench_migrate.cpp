// Scale figures of the migration: 100,000 old certificates (values as the Jet reader yields them)
// written into a new certificates file with its serial index, and reading every table of the
// real nwind.mdb through the Jet reader.
//   bench_migrate [--count N]

#include "BenchSupport.h"
#include "migrate/JetDatabase.h"
#include "migrate/Migration.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Maps each column of Schema::Protocol() onto the Jet type the old reader reports, so the made-up
// source describes the PROTOCOL table the way a real Jet file would. Text needs no case body
// because JetType::Text is already the starting value. The column width is passed on unchanged.
std::vector<JetColumn> OldColumns() {
    std::vector<JetColumn> columns;
    for (const ColumnInfo& c : Schema::Protocol()) {
        JetType type = JetType::Text;
        switch (c.type) {
        case ColumnType::Long:
            type = JetType::Long;
            break;
        case ColumnType::Short:
            type = JetType::Integer;
            break;
        case ColumnType::Byte:
            type = JetType::Byte;
            break;
        case ColumnType::Single:
            type = JetType::Single;
            break;
        case ColumnType::DateTime:
            type = JetType::DateTime;
            break;
        case ColumnType::LongText:
            type = JetType::Memo;
            break;
        case ColumnType::Text:
            break;
        }
        columns.push_back({QString::fromLatin1(c.name), type, c.width});
    }
    return columns;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    int count = 100000;
    const QStringList args = app.arguments();
    // indexOf gives -1 when "--count" is absent, and index 0 is the program itself, so only a
    // later match counts. A trailing "--count" with no value keeps 100,000, and a value that is
    // not a number gives 0.
    const int at = int(args.indexOf(QStringLiteral("--count")));
    if (at > 0 && at + 1 < args.size())
        count = args.at(at + 1).toInt();

    QTemporaryDir dir;
    MigrationSource source;
    source.table = QStringLiteral("PROTOCOL");
    source.columns = OldColumns();
    source.rowCount = count;
    qint64 sources = 0;
    // Generates each row on demand and hands it to onRow instead of building a table. The sources
    // total is captured by reference, so it counts only the rows that were actually generated.
    source.read = [count, &sources](const std::function<bool(const QVariantList&)>& onRow) {
        // The fixed seed makes every run produce the same source counts and measurement texts, so
        // figures from different runs can be compared.
        QRandomGenerator rng(18);
        for (int i = 1; i <= count; ++i) {
            const int n = BenchSupport::SourceCount(rng);
            sources += n;
            // The day moves forward once every 15 certificates. For example, i = 12345 gives 823
            // days after 2000-01-01, which is 2002-04-03.
            const QDate day = QDate(2000, 1, 1).addDays(i / 15);
            const QString date = day.toString(QStringLiteral("dd.MM.yy"));
            // For i = 12345 the number column becomes "2345" (i % 10000, padded to four digits)
            // followed by "02", giving "234502".
            const QVariantList row = {
                i,
                day.year(),
                date,
                QStringLiteral("%1%2")
                    .arg(i % 10000, 4, 10, QLatin1Char('0'))
                    .arg(day.year() % 100, 2, 10, QLatin1Char('0')),
                QStringLiteral("Obj. %1").arg(i),
                QStringLiteral("ÚJV Řež a. s."),
                QStringLiteral("BEK-1"),
                QStringLiteral("C66545"),
                QStringLiteral("Co-60"),
                QVariant::fromValue(3.7f),
                6,
                n,
                QVariant::fromValue(15.0f),
                QStringLiteral("kov"),
                QStringLiteral("kov"),
                QStringLiteral("O 8 x 10 mm"),
                QStringLiteral("svařování"),
                QStringLiteral("Dvořák"),
                QStringLiteral("A"),
                i,
                QDateTime(day, QTime(0, 0), Qt::UTC),
                1,
                QStringLiteral("Poznámka"),
                BenchSupport::MeasurementText(rng, n, QStringLiteral("S%1-").arg(i), date),
                QVariant::fromValue(10.0f),
                QVariant()};
            // A false return from onRow stops generation early, and the read still reports
            // OkStatus.
            if (!onRow(row))
                break;
        }
        return OkStatus();
    };
    QElapsedTimer timer;
    timer.start();
    // Migration runs into a single new CERTIFIKATY.MDB in the temporary folder, with this one
    // table as its only source.
    const MigrationReport report =
        Migration::Run({{dir.filePath(QStringLiteral("CERTIFIKATY.MDB")), {source}}});
    // The wall time covers the whole Migration::Run call, serial index included.
    const double seconds = timer.elapsed() / 1000.0;
    std::printf("migrate %d certificates (%lld sources) with serial index: %.1f s, %s, rows written %d\n",
                count, sources, seconds, report.committed ? "committed" : qPrintable(report.error),
                report.tables.empty() ? 0 : report.tables[0].written);
    // VmHWM is the peak resident set size from /proc/self/status, in kB, so dividing by 1024 gives
    // MB.
    std::printf("peak memory: %.0f MB\n", BenchSupport::ProcessStatusKb("VmHWM") / 1024.0);

    JetDatabase jet;
    // When nwind.mdb cannot be opened, the read figure is skipped without a message and does not
    // affect the exit code.
    if (jet.Open(QStringLiteral(TELVAR_SOURCE_DIR "/tests/data/jet/nwind.mdb"))) {
        timer.restart();
        qint64 rows = 0;
        for (const QString& table : jet.Tables())
            jet.ReadRows(table, [&rows](const QVariantList&) {
                ++rows;
                return true;
            });
        std::printf("read every table of nwind.mdb (%lld rows): %lld ms\n", rows, timer.elapsed());
    }
    return report.committed ? 0 : 1;
}
