// Workbook reading speed and memory: a 200-source production sheet and sheets whose used range
// claims the last row, in .xlsx, .xls and .ods. Usage: bench_workbook [fixture folder]
#include "BenchSupport.h"
#include "import/Workbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Opens the workbook and reads what an import reads: the header cells and columns B to H of the
// source rows down to the first empty B.
double OpenAndRead(const QString& path, int& sources) {
    QElapsedTimer timer;
    timer.start();
    WorkbookOpenResult opened = OpenWorkbook(path);
    if (!opened.Ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.errorText));
        return -1;
    }
    Workbook& workbook = *opened.workbook;
    workbook.LoadSheet(1);
    for (int column = 1; column <= 13; ++column)
        workbook.Cell(1, 2, column);
    sources = 0;
    for (int row = 7; !workbook.Cell(1, row, 2).IsEmpty(); ++row, ++sources)
        for (int column = 2; column <= 12; ++column)
            workbook.Cell(1, row, column);
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                    : QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
                                          QStringLiteral("/../tests/data/workbooks");
    const char* files[] = {"sources200.xlsx", "sources200.xls", "sources200.ods",
                           "huge.xlsx",       "huge.xls",       "huge.ods"};
    std::printf("%-18s %8s %10s %12s\n", "file", "sources", "median ms", "peak RSS MB");
    for (const char* file : files) {
        std::vector<double> times;
        int sources = 0;
        for (int run = 0; run < 9; ++run)
            times.push_back(OpenAndRead(folder + QLatin1Char('/') + QLatin1String(file), sources));
        std::sort(times.begin(), times.end());
        std::printf("%-18s %8d %10.2f %12.1f\n", file, sources, times[times.size() / 2],
                    BenchSupport::ProcessStatusKb("VmHWM") / 1024.0);
    }
    return 0;
}
