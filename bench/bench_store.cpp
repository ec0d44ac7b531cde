// Scale figures of the certificate store: filling 100,000 certificates, loading the editor's
// list (first read on a new connection, then again), a one-year period query and finding a
// certificate by its number.
//   bench_store [--db FILE|postgresql://URI] [--count N]
// Without --db the file lives in a temporary folder; with --db a missing file is created and
// filled there, an existing one is reused; a server database (after "telvar-cli db init") is
// filled when its PROTOCOL is empty.

#include "BenchSupport.h"
#include "store/CertificateStore.h"
#include "store/Database.h"
#include "store/ServerLocation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

namespace {

const QStringList kTypes = {u"BEK-1"_qs, u"BEK-3"_qs, u"CSE-2"_qs, u"Ir-192 D"_qs, u"AMK-5"_qs, u"OPEN"_qs};
const QStringList kNuclides = {u"Co-60"_qs,  u"Co-60"_qs,  u"Cs-137"_qs,
                               u"Ir-192"_qs, u"Am-241"_qs, u"I-125"_qs};
const QStringList kCustomers = {u"ČEZ, a. s."_qs,  u"Nemocnice Na Homolce"_qs,
                                u"O'Neil Ltd."_qs, u"Škoda JS a.s."_qs,
                                u"Chirana"_qs,     u"ÚJV Řež a. s."_qs};

// Creates the database through BenchSupport::CreateAndOpen and inserts count records in write
// transactions of 5000 rows each. The fixed seed gives the same data on every run. The first
// failed insert, begin or commit returns false.
bool Fill(const QString& path, int count, std::vector<QString>& numbers) {
    Database db;
    if (!BenchSupport::CreateAndOpen(path, db))
        return false;
    CertificateStore store(db);
    QRandomGenerator rng(20240315);
    const QDate first(2015, 1, 1);
    // Issue days are spread evenly over the span in id order: day = first + days*(id-1)/count.
    // With count 100000, id 1 falls on the first day and the last id on the day before the end.
    // The product is taken in qint64 so a large --count cannot overflow int.
    const int days = int(first.daysTo(QDate(2024, 12, 31)));
    int running = 0;
    int year = 0;
    const int batch = 5000;
    for (int i = 1; i <= count; i += batch) {
        WriteTransaction t(db);
        if (!t.Started())
            return false;
        for (int id = i; id < i + batch && id <= count; ++id) {
            const QDate day = first.addDays(qint64(days) * (id - 1) / count);
            // Ids are in date order, so the running number restarts once when a new year begins.
            if (day.year() != year) {
                year = day.year();
                running = 0;
            }
            const int k = int(rng.bounded(kTypes.size()));
            CertificateRecord r;
            r.ID = id;
            r.ID_m = id;
            r.P_Year = year;
            r.P_date = day.toString(u"dd.MM.yy"_qs);
            r.P_datum = QDateTime(day, QTime(0, 0));
            // Four-digit running number followed by the two-digit year: the 12th certificate of
            // 2020 gets "001220".
            r.P_Number = QStringLiteral("%1%2")
                             .arg(++running, 4, 10, QLatin1Char('0'))
                             .arg(year % 100, 2, 10, QLatin1Char('0'));
            r.P_Order = QStringLiteral("OBJ-%1/%2").arg(id).arg(year);
            r.P_Customer = kCustomers[int(rng.bounded(kCustomers.size()))];
            r.P_S_type = kTypes[k];
            // Only index 5 ("OPEN") is marked unsealed here and with P_S_CO 0. Every other type
            // gets the subtype " NONE", leading space included.
            r.P_S_typeS = k == 5 ? u"OPEN"_qs : u" NONE"_qs;
            r.P_Nuclide = kNuclides[k];
            r.P_ISO_clas = u"C43222"_qs;
            // bounded(1000) yields 0..999, so activities run from 1.0 to 100.9 in steps of 0.1.
            r.P_Activity = 1.0 + rng.bounded(1000) / 10.0;
            r.P_A_degree = 6;
            const int sources = BenchSupport::SourceCount(rng);
            r.P_Count = sources;
            r.P_Interval = 15;
            r.P_Ch_form = u"Kovový kobalt / Cobalt metal"_qs;
            r.P_F_form = u"Pevná látka / Solid"_qs;
            r.P_Total_dimension = u"O 8 x 12 mm"_qs;
            r.P_Sealing_technique = u"Svařeno / Welded"_qs;
            r.P_name = u"Ing. Novák"_qs;
            r.P_S_CO = k == 5 ? 0 : 1;
            r.P_Notes = u"Poznámka k dodávce."_qs;
            // Serial prefix: first two letters of the nuclide in upper case, two-digit year, id
            // and a hyphen. Co-60 in 2020 with id 5 gives "CO205-".
            const QString prefix = kNuclides[k].left(2).toUpper() +
                                   QStringLiteral("%1%2-").arg(year % 100, 2, 10, QLatin1Char('0')).arg(id);
            r.P_Data = BenchSupport::MeasurementText(rng, sources, prefix, r.P_date);
            r.Toler_A = 10;
            r.QR_code = QString();
            if (!store.Insert(r).Ok())
                return false;
            numbers.push_back(r.P_Number);
        }
        if (!t.Commit().Ok())
            return false;
    }
    return true;
}

// Peak resident size (VmHWM) in MB. A negative reading from ProcessStatusKb comes out as -1.
double PeakResidentMb() {
    const double kb = BenchSupport::ProcessStatusKb("VmHWM");
    return kb < 0 ? -1 : kb / 1024.0;
}

double ResidentMb() {
    const double kb = BenchSupport::ProcessStatusKb("VmRSS");
    return kb < 0 ? -1 : kb / 1024.0;
}

// Resets the peak resident size so that VmHWM covers only what follows.
bool ResetPeak() {
    // Writing "5" to clear_refs resets the kernel's peak resident size. If the file cannot be
    // written, the report labels the peak as "lifetime".
    QFile clear(u"/proc/self/clear_refs"_qs);
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString path;
    // toInt turns a non-number into 0, and a count of 0 or less makes Fill insert nothing.
    int count = 100000;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == u"--db"_qs && i + 1 < args.size())
            path = args[++i];
        else if (args[i] == u"--count"_qs && i + 1 < args.size())
            count = args[++i].toInt();
    }
    // The temporary folder, and with it the default database file, is removed when main returns.
    QTemporaryDir temp;
    if (path.isEmpty())
        path = temp.filePath(u"CERTIFIKATY.MDB"_qs);

    std::vector<QString> numbers;
    const bool server = ServerLocation::IsServerUri(path);
    // A file counts as empty only when it does not exist; an existing file is reused whatever it
    // holds. A server database counts as empty only when it opens and PROTOCOL has no rows. A
    // failed open is reported by the second Open below.
    bool empty = !QFileInfo::exists(path);
    if (server) {
        Database probe;
        empty = probe.Open(path) && CertificateStore(probe).Count().value == 0;
    }
    if (empty) {
        QElapsedTimer t;
        t.start();
        if (!Fill(path, count, numbers)) {
            std::fprintf(stderr, "filling %s failed\n", qPrintable(path));
            return 1;
        }
        std::printf("create_100k_s: %.1f s\n", t.elapsed() / 1000.0);
    } else {
        std::printf("create_100k_s: reused (existing file)\n");
    }
    if (!server)
        std::printf("db_size_mb: %.0f MB\n", QFileInfo(path).size() / 1048576.0);

    Database db;
    if (!db.Open(path)) {
        std::fprintf(stderr, "%s\n", qPrintable(db.ErrorText()));
        return 1;
    }
    CertificateStore store(db);
    // The collected numbers are released before measuring so their strings do not count in the
    // resident size.
    numbers.clear();
    numbers.shrink_to_fit();

    // Order matters: reset the peak, read the current size, then load. This way VmHWM reflects the
    // list load rather than the fill.
    const bool peakReset = ResetPeak();
    const double before = ResidentMb();
    QElapsedTimer t;
    t.start();
    const auto list = store.ListEntries();
    const double listMs = t.nsecsElapsed() / 1e6;
    const double peak = PeakResidentMb();
    if (!list.Ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(list.error));
        return 1;
    }
    std::printf("list_entries: %zu rows\n", list.value.size());
    std::printf("list_100k_ms: %.1f ms\n", listMs);
    std::printf("list_100k_peak_mb: %.1f MB (%s VmHWM of the whole process during the load; "
                "%.1f MB resident before it)\n",
                peak, peakReset ? "reset" : "lifetime", before);

    // Read again on the same connection, as the editor does after another workstation's change.
    t.restart();
    // The second read is not checked for errors; only its row count is printed.
    const auto again = store.ListEntries();
    std::printf("list_100k_again_ms: %.1f ms (%zu rows, the same connection)\n", t.nsecsElapsed() / 1e6,
                again.value.size());

    PeriodFilter year;
    year.from = QDate(2020, 1, 1);
    year.to = QDate(2020, 12, 31);
    t.restart();
    const auto period = store.Period(year);
    std::printf("period_year_ms: %.1f ms (%zu records with all columns)\n", t.nsecsElapsed() / 1e6,
                period.value.size());

    // A fixed seed makes every run look up the same 1000 list entries. found counts look-ups whose
    // result is Ok and holds a record.
    QRandomGenerator rng(7);
    const int lookups = 1000;
    int found = 0;
    t.restart();
    for (int i = 0; i < lookups; ++i) {
        const auto& e = list.value[size_t(rng.bounded(int(list.value.size())))];
        const auto r = store.FindByNumber(e.P_Number.toLower());
        found += r.Ok() && r.value ? 1 : 0;
    }
    // Total elapsed time divided by the number of look-ups gives the mean per look-up.
    std::printf("find_by_number_ms: %.3f ms (mean of %d look-ups, %d found, full record)\n",
                t.nsecsElapsed() / 1e6 / lookups, lookups, found);
    return 0;
}
