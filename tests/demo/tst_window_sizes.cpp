#include "WindowSizeChecks.h"

// Main windows of 1366 x 768 and 1600 x 1000 pixels without scaling.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    WindowSizeChecks checks({QSize(1366, 768), QSize(1600, 1000)}, 1.0);
    return QTest::qExec(&checks, argc, argv);
}
