// Speed of the searches on the 100,000-certificate file of bench_store: the quick search by
// customer and by a serial number inside the measurement data, "Možné hodnoty" on P_Customer,
// and the period extract of one year into a new file.
//   bench_search [--db FILE] [--runs N]
// Without --db the file lives in a temporary folder; a missing file is made by bench_store
// (next to this program). Each figure is the median of N runs (5 by default) after one warm-up.

#include "BenchSupport.h"
#include "reports/PeriodExtract.h"
#include "reports/QueryConditionBuilder.h"
#include "reports/QuickSearch.h"
#include "store/CertificateStore.h"
#include "store/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <time.h>

namespace {

// Processor time of this process in milliseconds: on a busy machine it shows what the wall
// clock would be without the other processes.
double CpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Timing {
    double wallMs = 0;
    double cpuMs = 0;
};

// Medians of `runs` timed calls after one untimed call; `size` receives the last result size.
Timing Median(int runs, const std::function<int()>& call, int& size) {
    size = call();
    std::vector<double> wall, cpu;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        const double cpuStart = CpuMs();
        t.start();
        size = call();
        wall.push_back(t.nsecsElapsed() / 1e6);
        cpu.push_back(CpuMs() - cpuStart);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall[wall.size() / 2], cpu[cpu.size() / 2]};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString path;
    int runs = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == u"--db"_qs && i + 1 < args.size())
            path = args[++i];
        else if (args[i] == u"--runs"_qs && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
    }
    QTemporaryDir temp;
    if (path.isEmpty())
        path = temp.filePath(u"CERTIFIKATY.MDB"_qs);
    const bool server = ServerLocation::IsServerUri(path);
    if (!server && !BenchSupport::EnsureBenchStoreFile(path))
        return 1;

    Database db;
    if (!db.Open(path, DatabaseAccess::ReadOnly)) {
        std::fprintf(stderr, "%s\n", qPrintable(db.ErrorText()));
        return 1;
    }
    CertificateStore store(db);
    std::printf("certificates: %d\n", store.Count().value);
    // The same search straight through the sqlite3 library or libpq: the floor of a figure.
    const auto floorOf = [&](const char* column, const QString& value) {
        const QByteArray v = value.toLower().toUtf8();
        const QByteArray test = server ? "lower(" + QByteArray(column) + " COLLATE czech_exact) ~ '" + v + "'"
                                       : QByteArray(column) + " LIKE '%" + v + "%'";
        return BenchSupport::FloorMs(
            path, "SELECT rowid, ID_m, ID, P_Number, P_S_CO FROM PROTOCOL WHERE " + test + " ORDER BY ID",
            runs);
    };
    // CPU time on a file, wall time on a server (the work is the server's).
    const auto shown = [&](const Timing& t) { return server ? t.wallMs : t.cpuMs; };

    int size = 0;
    const Timing customer = Median(
        runs, [&] { return int(QuickSearch::Find(store, 2, u"homolce"_qs).value.size()); }, size);
    std::printf("quick_search_customer_100k_ms: %.1f ms (cpu %.1f ms; %d found, \"Odběratel\" contains "
                "\"homolce\")\n",
                customer.wallMs, customer.cpuMs, size);
    BenchSupport::PrintFloor(u"quick_search_customer_100k"_qs, shown(customer),
                             floorOf("P_Customer", u"homolce"_qs));

    // A serial number from the middle of the table, third source of its certificate.
    const auto middle = store.FindByIdM(store.Count().value / 2);
    QString serial;
    if (middle.Ok() && middle.value) {
        const QStringList cells = middle.value->P_Data.split(u'\t');
        serial = cells.value(cells.size() > 40 ? 36 : 0);
    }
    const Timing serialTime = Median(
        runs, [&] { return int(QuickSearch::Find(store, 5, serial).value.size()); }, size);
    std::printf("quick_search_serial_100k_ms: %.1f ms (cpu %.1f ms; %d found, \"Výrobní číslo zářiče\" "
                "contains \"%s\")\n",
                serialTime.wallMs, serialTime.cpuMs, size, qPrintable(serial));
    BenchSupport::PrintFloor(u"quick_search_serial_100k"_qs, shown(serialTime), floorOf("P_Data", serial));

    const Timing distinct = Median(
        runs,
        [&] {
            const auto values = store.DistinctValues(u"P_Customer"_qs);
            QStringList texts;
            for (const QVariant& v : values.value)
                texts << QueryConditionBuilder::ValueText(v);
            return int(texts.size());
        },
        size);
    std::printf("distinct_customer_100k_ms: %.1f ms (cpu %.1f ms; %d values)\n", distinct.wallMs,
                distinct.cpuMs, size);
    BenchSupport::PrintFloor(
        u"distinct_customer_100k"_qs, shown(distinct),
        BenchSupport::FloorMs(path, "SELECT DISTINCT P_Customer FROM PROTOCOL WHERE P_Customer IS NOT NULL",
                              runs));

    int copied = 0;
    std::vector<double> extractTimes, extractCpu;
    for (int i = 0; i <= runs; ++i) {
        QTemporaryDir program;
        QDir(program.path()).mkpath(u"DATABASE"_qs);
        QElapsedTimer t;
        const double cpuStart = CpuMs();
        t.start();
        const Result<PeriodExtractSummary> result =
            PeriodExtract::Build(path, program.path(), QDate(2020, 1, 1), QDate(2020, 12, 31), {});
        const double ms = t.nsecsElapsed() / 1e6;
        const double cpu = CpuMs() - cpuStart;
        if (!result || result.value.emptyPeriod) {
            std::fprintf(stderr, "extract failed: %s\n", qPrintable(result.error));
            return 1;
        }
        copied = result.value.copied;
        if (i > 0) {
            extractTimes.push_back(ms);
            extractCpu.push_back(cpu);
        }
    }
    std::sort(extractTimes.begin(), extractTimes.end());
    std::sort(extractCpu.begin(), extractCpu.end());
    std::printf("extract_year_100k_ms: %.1f ms (cpu %.1f ms; %d certificates of 2020 into a new file)\n",
                extractTimes[extractTimes.size() / 2], extractCpu[extractCpu.size() / 2], copied);
    return 0;
}
