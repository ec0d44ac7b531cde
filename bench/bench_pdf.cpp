// PDF output with the code telvar-cli uses: a one-page sealed certificate, a ten-page certificate
// and a per-source batch of 200 sources with their QR codes, each into its own output folder.
#include "cli/PdfCommand.h"
#include "demo/DemoFolder.h"
#include "document/CertificatePdf.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// Copies base, sets the sealed count and replaces the grid with `rows` filled rows. The serial
// numbers run from SN100001 upward, so rows = 5 gives SN100001 to SN100005.
Certificate Sealed(const Certificate& base, int rows, int quantity) {
    Certificate c = base;
    c.sealedCount = QString::number(quantity);
    c.grid = MeasurementGrid();
    for (int row = 1; row <= rows; ++row)
        c.grid.SetRow(row, {QStringLiteral("SN%1").arg(100000 + row), u"1"_s, u"3.61 GBq"_s, u"11.11.24"_s,
                            u"3"_s, u"12.11.24"_s, u"5"_s, u"13.11.24"_s, u"12.11.24"_s});
    return c;
}

// Builds two grid rows per source, then fills each tag with "@"-terminated lists of per-source
// values. Because values.at(i) is used, the values list must hold at least kTagCount entries.
Certificate Batch(const Certificate& base, int sources) {
    Certificate c = Sealed(base, 2 * sources, sources);
    QString kom, kpos, mat, bestpos;
    for (int k = 1; k <= sources; ++k) {
        // The padding to three digits turns k = 7 into "4711007@". The material list follows the
        // same pattern, so k = 1 gives "71234561@".
        kom += QStringLiteral("4711%1@").arg(k, 3, 10, QLatin1Char('0'));
        kpos += QStringLiteral("%1@").arg(k * 10);
        mat += QStringLiteral("71%1@").arg(234560 + k);
        bestpos += QStringLiteral("%1@").arg(k);
    }
    const QStringList values = {
        kom,        kpos,        mat,      QString(),       u"D-889911"_s, u"01.11.2024"_s, u"01.11.2024"_s,
        u"FS-12"_s, u"Cs-137"_s, u"3,7"_s, u"4500123456"_s, bestpos,       u"CSK.2"_s,      QString()};
    for (int i = 0; i < kTagCount; ++i)
        c.tagSegments[size_t(i)] = CustomerTags().at(i) + values.at(i);
    return c;
}

// Best of a few runs, in milliseconds of wall time (and of this process's processor time, which a
// busy machine does not inflate); every run writes its files afresh.
double Measure(const PdfCommand& command, const Certificate& certificate, bool perSource,
               const QString& folder, int expectedFiles, double* cpuMs) {
    std::vector<double> times;
    std::vector<double> cpuTimes;
    for (int run = 0; run < 3; ++run) {
        // Emptying and recreating the folder before each run ensures the file count checked below
        // includes only this run's output.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        // Each run gets its own copy, so whatever Write does to it does not carry into the next
        // run.
        Certificate c = certificate;
        QStringList files;
        QElapsedTimer timer;
        timer.start();
        const std::clock_t cpuStart = std::clock();
        const Status written = command.Write(c, perSource, folder, files);
        // A failed write or an unexpected number of files returns -1, which main turns into exit
        // code 1.
        if (!written || files.size() != expectedFiles) {
            std::fprintf(stderr, "bench_pdf: %s\n", qPrintable(written.error));
            return -1;
        }
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        // std::clock measures this process's processor time; scaling by 1000 / CLOCKS_PER_SEC
        // converts it to milliseconds.
        cpuTimes.push_back(double(std::clock() - cpuStart) * 1000.0 / CLOCKS_PER_SEC);
    }
    *cpuMs = *std::min_element(cpuTimes.begin(), cpuTimes.end());
    // The minimum wall time and the minimum processor time are taken separately, so they may come
    // from different runs.
    return *std::min_element(times.begin(), times.end());
}

} // namespace

int main(int argc, char* argv[]) {
    // The offscreen platform lets QApplication start without a display, while a platform the
    // caller has already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QString error;
    const QString program = dir.filePath(u"program"_s);
    if (!CreateDemoFolder(program, error)) {
        std::fprintf(stderr, "bench_pdf: %s\n", qPrintable(error));
        return 1;
    }
    PdfCommand command;
    if (const Status opened = command.Open(program); !opened) {
        std::fprintf(stderr, "bench_pdf: %s\n", qPrintable(opened.error));
        return 1;
    }
    PdfOptions options;
    // Looks up certificate running number 0003 of the current year; in a year ending in 24 this
    // asks for "000324".
    options.number = QStringLiteral("0003") + QDate::currentDate().toString(QStringLiteral("yy"));
    const Result<std::vector<Certificate>> found = command.Certificates(options);
    // Both a failed lookup and an empty result stop the benchmark.
    if (!found || found.value.empty()) {
        std::fprintf(stderr, "bench_pdf: %s\n", qPrintable(found.error));
        return 1;
    }
    const std::vector<Certificate>& stored = found.value;
    const Certificate& base = stored.front();

    double cpu[3] = {};
    // A whole certificate is expected as one PDF, while the per-source batch must produce one file
    // for each of its 200 sources.
    const double onePage = Measure(command, Sealed(base, 5, 5), false, dir.filePath(u"one"_s), 1, &cpu[0]);
    const double tenPages =
        Measure(command, Sealed(base, 200, 200), false, dir.filePath(u"ten"_s), 1, &cpu[1]);
    const double perSource = Measure(command, Batch(base, 200), true, dir.filePath(u"batch"_s), 200, &cpu[2]);
    std::printf("pdf_one_page_ms: %.1f\n", onePage);
    std::printf("pdf_ten_pages_ms: %.1f\n", tenPages);
    std::printf("pdf_per_source_200_ms: %.1f\n", perSource);
    std::printf("cpu_ms: one page %.1f, ten pages %.1f, per source 200 %.1f\n", cpu[0], cpu[1], cpu[2]);
    return onePage < 0 || tenPages < 0 || perSource < 0 ? 1 : 0;
}
