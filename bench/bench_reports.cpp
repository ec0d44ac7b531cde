// Figures of the listings on the 100,000-certificate file of bench_store: "Výpis dat" for one
// year, "Výpis dat pro hlášení" for one year with its grid filled, and 10,000 report lines
// written to an .xlsx workbook.
//   bench_reports [--db FILE]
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
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString path;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i)
        if (args[i] == u"--db"_s && i + 1 < args.size())
            path = args[++i];
    QTemporaryDir temp;
    if (path.isEmpty())
        path = temp.filePath(u"CERTIFIKATY.MDB"_s);
    if (!BenchSupport::EnsureBenchStoreFile(path))
        return 1;

    Database db;
    if (!db.Open(path, DatabaseAccess::ReadOnly)) {
        std::fprintf(stderr, "%s\n", qPrintable(db.ErrorText()));
        return 1;
    }
    CertificateStore store(db);
    ListingChoice year{QDate(2020, 1, 1), QDate(2020, 12, 31), u"----------"_s, u"----"_s};

    QElapsedTimer t;
    t.start();
    const auto listing = BuildSourceTypeListing(store, year);
    const QList<QStringList> rows = ListingText::SourceTypeRows(listing.value);
    const double listingMs = t.nsecsElapsed() / 1e6;
    if (!listing.Ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(listing.error));
        return 1;
    }
    std::printf("listing_year_100k_ms: %.1f ms (%zu types, total %s sources)\n", listingMs,
                listing.value.lines.size(), qPrintable(rows.last().value(2)));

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
    t.restart();
    window.ListButton()->click();
    QCoreApplication::processEvents();
    const double reportMs = t.nsecsElapsed() / 1e6;
    std::printf("report_year_100k_ms: %.1f ms (%d lines in the grid, shown)\n", reportMs,
                window.Model()->rowCount());

    std::vector<ReportLine> lines = window.Lines();
    if (lines.size() > 10000)
        lines.resize(10000);
    const QString workbook = temp.filePath(u"report.xlsx"_s);
    t.restart();
    const Status written = ListingWorkbook::Write(ListingWorkbook::ReportSheet(year, lines), workbook);
    const double exportMs = t.nsecsElapsed() / 1e6;
    if (!written.Ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(written.error));
        return 1;
    }
    std::printf("export_report_10k_ms: %.1f ms (%zu rows, %.1f MB)\n", exportMs, lines.size(),
                QFileInfo(workbook).size() / 1048576.0);
    return 0;
}
