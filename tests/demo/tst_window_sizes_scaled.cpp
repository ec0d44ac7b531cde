#include "WindowSizeChecks.h"

// A 1366 x 768 screen at 150 % scaling: 911 x 512 logical pixels.
int main(int argc, char* argv[]) {
    qputenv("QT_SCALE_FACTOR", "1.5");
    QApplication app(argc, argv);
    WindowSizeChecks checks({QSize(911, 512)}, 1.5);
    return QTest::qExec(&checks, argc, argv);
}
