// libFuzzer target for the workbook readers (not part of the CTest run). Build and run it from the
// repository root, with the workbook fixtures as the starting corpus:
//   src=src/import; qt="$(pkg-config --cflags --libs Qt6Core minizip)"
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Isrc -DQT_NO_KEYWORDS \
//     tests/import/fuzz_workbook.cpp $src/Workbook*.cpp $src/*sWorkbook.cpp $src/XlsxWorkbook.cpp \
//     $qt -o /tmp/fuzz_workbook
//   mkdir -p /tmp/corpus && cp tests/data/workbooks/*.xls* tests/data/workbooks/*.ods /tmp/corpus/
//   /tmp/fuzz_workbook -max_total_time=300 -rss_limit_mb=1024 -max_len=65536 /tmp/corpus
#include "import/Workbook.h"

#include <QCoreApplication>
#include <QFile>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString path =
        QStringLiteral("/tmp/fuzz_workbook_%1.bin").arg(QCoreApplication::applicationPid());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    WorkbookOpenResult opened = OpenWorkbook(path);
    if (!opened.Ok())
        return 0;
    Workbook& workbook = *opened.workbook;
    for (int sheet = 1; sheet <= workbook.SheetCount() && sheet <= 4; ++sheet) {
        workbook.LoadSheet(sheet);
        for (int row = 1; row <= 30; ++row)
            for (int column = 1; column <= 15; ++column)
                workbook.Cell(sheet, row, column);
        workbook.Cell(sheet, 1048576, 16384);
    }
    return 0;
}
