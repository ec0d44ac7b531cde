// libFuzzer target for the workbook readers (xls, xlsx, ods): every input is opened as a file and
// the first sheets are read cell by cell. Built with -DTELVAR_FUZZ=ON; run by scripts/fuzz.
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
