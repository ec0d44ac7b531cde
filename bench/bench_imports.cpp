// Speed of "Data" on a 200-source production sheet in .xlsx, .xls and .ods: opening, the sheet
// choice (answered by a scripted prompt) and filling the certificate.
// Usage: bench_imports [fixture folder]
#include "certificate/ScriptedPrompt.h"
#include "import/ProductionImport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                    : QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
                                          QStringLiteral("/../tests/data/workbooks");
    std::printf("%-18s %8s %10s\n", "file", "sources", "median ms");
    for (const char* file : {"sources200.xlsx", "sources200.xls", "sources200.ods"}) {
        std::vector<double> times;
        int sources = 0;
        for (int run = 0; run < 9; ++run) {
            ScriptedPrompt prompt;
            prompt.AnswerChoice(0);
            Certificate certificate;
            QElapsedTimer timer;
            timer.start();
            const ImportResult result =
                ImportProductionData(folder + QLatin1Char('/') + QLatin1String(file), certificate);
            times.push_back(timer.nsecsElapsed() / 1e6);
            sources = result.complete ? result.count : -1;
        }
        std::sort(times.begin(), times.end());
        std::printf("%-18s %8d %10.2f\n", file, sources, times[times.size() / 2]);
    }
    return 0;
}
