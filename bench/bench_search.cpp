// Speed of the searches on the 100,000-certificate file of bench_store: the quick search by
// customer and by a serial number inside the measurement data, "Možné hodnoty" on P_Customer,
// and the period extract of one year into a new file.
//   bench_search [--db FILE] [--runs N]
// Without --db the file lives in a temporary folder; a missing file is made by bench_store
// (next to this program). Each figure is the median of N runs (5 by default) after one warm-up.

#include "reports/PeriodExtract.h"
#include "reports/QueryConditionBuilder.h"
#include "reports/QuickSearch.h"
#include "store/CertificateStore.h"
#include "store/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Median of `runs` timed calls after one untimed call; `check` receives the last result size.
double MedianMs(int runs, const std::function<int()>& call, int& size) {
    size = call();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        size = call();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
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
    if (!QFileInfo::exists(path)) {
        std::printf("making %s with bench_store ...\n", qPrintable(path));
        std::fflush(stdout);
        const QString maker = QCoreApplication::applicationDirPath() + u"/bench_store"_qs;
        if (QProcess::execute(maker, {u"--db"_qs, path}) != 0 || !QFileInfo::exists(path)) {
            std::fprintf(stderr, "bench_store could not make %s\n", qPrintable(path));
            return 1;
        }
    }

    Database db;
    if (!db.Open(path, DatabaseAccess::ReadOnly)) {
        std::fprintf(stderr, "%s\n", qPrintable(db.ErrorText()));
        return 1;
    }
    CertificateStore store(db);
    std::printf("certificates: %d\n", store.Count().value);

    int size = 0;
    const double customer = MedianMs(
        runs, [&] { return int(QuickSearch::Find(store, 2, u"homolce"_qs).value.size()); }, size);
    std::printf("quick_search_customer_100k_ms: %.1f ms (%d found, \"Odběratel\" contains \"homolce\")\n",
                customer, size);

    // A serial number from the middle of the table, third source of its certificate.
    const auto middle = store.FindByIdM(store.Count().value / 2);
    QString serial;
    if (middle.Ok() && middle.value) {
        const QStringList cells = middle.value->P_Data.split(u'\t');
        serial = cells.value(cells.size() > 40 ? 36 : 0);
    }
    const double serialMs = MedianMs(
        runs, [&] { return int(QuickSearch::Find(store, 5, serial).value.size()); }, size);
    std::printf("quick_search_serial_100k_ms: %.1f ms (%d found, \"Výrobní číslo zářiče\" contains \"%s\")\n",
                serialMs, size, qPrintable(serial));

    const double distinct = MedianMs(
        runs,
        [&] {
            const auto values = store.DistinctValues(u"P_Customer"_qs);
            QStringList texts;
            for (const QVariant& v : values.value)
                texts << QueryConditionBuilder::ValueText(v);
            return int(texts.size());
        },
        size);
    std::printf("distinct_customer_100k_ms: %.1f ms (%d values)\n", distinct, size);

    int copied = 0;
    std::vector<double> extractTimes;
    for (int i = 0; i <= runs; ++i) {
        QTemporaryDir program;
        QDir(program.path()).mkpath(u"DATABASE"_qs);
        QElapsedTimer t;
        t.start();
        const PeriodExtractResult result =
            PeriodExtract::Build(path, program.path(), QDate(2020, 1, 1), QDate(2020, 12, 31), {});
        const double ms = t.nsecsElapsed() / 1e6;
        if (result.outcome != PeriodExtractResult::Outcome::Created) {
            std::fprintf(stderr, "extract failed: %s\n", qPrintable(result.error));
            return 1;
        }
        copied = result.copied;
        if (i > 0)
            extractTimes.push_back(ms);
    }
    std::sort(extractTimes.begin(), extractTimes.end());
    std::printf("extract_year_100k_ms: %.1f ms (%d certificates of 2020 into a new file)\n",
                extractTimes[extractTimes.size() / 2], copied);
    return 0;
}
