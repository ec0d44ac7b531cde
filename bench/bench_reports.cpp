// Figures of the listings on the 100,000-certificate file of bench_store: "Výpis dat" for one
// year, "Výpis dat pro hlášení" for one year (its lines, then the window with its grid filled),
// and 10,000 report lines and the whole year written to an .xlsx workbook. Each listing figure is
// printed beside its floor, the same query through the sqlite3 library (or libpq), and their
// ratio; CPU time (wall time on a server), median of N runs (3 by default) after one warm-up.
//   bench_reports [--db FILE|postgresql://...] [--runs N]
// Without --db the file lives in a temporary folder; a missing file is made by bench_store.

#include "BenchSupport.h"
#include "gui/reports/ReportListingWindow.h"
#include "gui/widgets/CommandButton.h"
#include "reports/ListingWorkbook.h"
#include "reports/PeriodListing.h"
#include "store/CertificateStore.h"
#include "store/Database.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString path;
    int runs = 3;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == u"--db"_s && i + 1 < args.size())
            path = args[++i];
        else if (args[i] == u"--runs"_s && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
    }
    QTemporaryDir temp;
    if (path.isEmpty())
        path = temp.filePath(u"CERTIFIKATY.MDB"_s);
    if (!ServerLocation::IsServerUri(path) && !BenchSupport::EnsureBenchStoreFile(path))
        return 1;

    const bool server = ServerLocation::IsServerUri(path);
    Database db;
    if (!db.Open(path, DatabaseAccess::ReadOnly)) {
        std::fprintf(stderr, "%s\n", qPrintable(db.ErrorText()));
        return 1;
    }
    CertificateStore store(db);
    const QString size = BenchSupport::SizeLabel(store.Count().value);
    ListingChoice year{QDate(2020, 1, 1), QDate(2020, 12, 31), u"----------"_s, u"----"_s};
    const QByteArray period = "WHERE P_Number <> '' AND P_datum >= '2020-01-01' AND P_datum < '2021-01-01'";

    // "Výpis dat": the sums by type; its floor is one GROUP BY over the columns summed.
    Result<SourceTypeListing> listing = Result<SourceTypeListing>::Failure(QString());
    QList<QStringList> rows;
    const double listingMs = BenchSupport::MedianMs(
        runs,
        [&] {
            listing = BuildSourceTypeListing(store, year);
            rows = ListingText::SourceTypeRows(listing.value);
        },
        server);
    if (!listing.Ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(listing.error));
        return 1;
    }
    const double listingFloor =
        BenchSupport::FloorMs(path,
                              "SELECT P_S_type, sum(P_Count), sum(P_Activity * P_Count) FROM PROTOCOL " +
                                  period + " GROUP BY P_S_type",
                              runs);
    BenchSupport::PrintBesideFloor(u"listing_year_%1"_s.arg(size), listingMs, listingFloor,
                                   u"%1 types, total %2 sources"_s.arg(listing.value.lines.size())
                                       .arg(rows.isEmpty() ? QString() : rows.last().value(2)));

    // "Výpis dat pro hlášení": the lines alone, then the window with its grid filled.
    size_t reportLines = 0;
    const double reportQueryMs = BenchSupport::MedianMs(
        runs, [&] { reportLines = BuildReport(store, year).value.size(); }, server);
    const double reportFloor = BenchSupport::FloorMs(
        path,
        "SELECT P_Number, P_S_type, P_Count, P_Activity, P_A_degree, P_Customer, P_Order, P_datum, "
        "P_S_CO, P_Data FROM PROTOCOL " +
            period + " ORDER BY P_datum",
        runs);
    BenchSupport::PrintBesideFloor(u"report_lines_year_%1"_s.arg(size), reportQueryMs, reportFloor,
                                   u"%1 lines"_s.arg(reportLines));

    // The window's nuclide list as the operators have it: no filter first.
    QFile nuclides(temp.filePath(u"NUKLID.TAB"_s));
    if (!nuclides.open(QIODevice::WriteOnly) || nuclides.write("----------\r\nCo-60\r\n") < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(nuclides.fileName()));
        return 1;
    }
    nuclides.close();
    ListingWindowBase::Settings settings;
    settings.certificatesDatabase = path;
    settings.filesFolder = temp.path();
    ReportListingWindow window(settings);
    window.FromDate()->setDate(year.from);
    window.ToDate()->setDate(year.to);
    window.show();
    QCoreApplication::processEvents();
    const double reportMs = BenchSupport::MedianMs(
        runs,
        [&] {
            window.ListButton()->click();
            QCoreApplication::processEvents();
        },
        server);
    BenchSupport::PrintBesideFloor(u"report_year_%1"_s.arg(size), reportMs, reportFloor,
                                   u"%1 lines in the grid, shown"_s.arg(window.Model()->rowCount()));

    // The export of 10,000 lines, then of the whole year.
    const std::vector<ReportLine> all = window.Lines();
    for (const size_t count : {size_t(10000), all.size()}) {
        const std::vector<ReportLine> lines(all.begin(),
                                            all.begin() + qsizetype(std::min(count, all.size())));
        const QString workbook = temp.filePath(u"report.xlsx"_s);
        const double cpuStart = BenchSupport::CpuMs();
        const Status written = ListingWorkbook::Write(ListingWorkbook::ReportSheet(year, lines), workbook);
        const double exportMs = BenchSupport::CpuMs() - cpuStart;
        if (!written.Ok()) {
            std::fprintf(stderr, "%s\n", qPrintable(written.error));
            return 1;
        }
        std::printf("%s: %.1f ms (%zu rows, %.1f MB)\n",
                    count == 10000 ? "export_report_10k_ms"
                                   : qPrintable(u"export_report_year_%1_ms"_s.arg(size)),
                    exportMs, lines.size(), QFileInfo(workbook).size() / 1048576.0);
    }
    std::printf("peak_mb: %.1f\n", BenchSupport::ProcessStatusKb("VmHWM") / 1024.0);
    return 0;
}
