/*
 * Checks that the program's drawn pictures actually contain paint, and that the about box names
 * the program folder and how it was chosen. The named icons, the menu and toolbar icons, the
 * program icon and its administrator variant, the splash background and every named preview
 * toolbar button are each checked. Coverage measures the share of pixels with any opacity, and
 * most checks require more than 5 %.
 */
#include "config/AppPaths.h"
#include "config/ProgramFolder.h"
#include "gui/main/AboutDialog.h"
#include "gui/main/AppIcons.h"
#include "gui/preview/Preview.h"
#include "gui/widgets/Icons.h"

#include <QAction>
#include <QLabel>
#include <QTest>
#include <QToolBar>

using namespace Qt::Literals::StringLiterals;

namespace {
// Share of the picture's pixels that are not transparent.
double Coverage(const QImage& picture) {
    // Converting to ARGB32 gives every pixel an alpha value, whatever format the source had.
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    int painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            painted += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    // A null image returns 0 and avoids dividing by zero. Example: a 32x32 picture with 52 painted
    // pixels gives 52 / 1024 ≈ 0.051, just above the 0.05 threshold.
    return image.isNull() ? 0.0 : double(painted) / (image.width() * image.height());
}

double Coverage(const QIcon& icon, int size) {
    return Coverage(icon.pixmap(size, size).toImage());
}
} // namespace

class TestProgramFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyPictureIsPainted();
    void picturesByPlace();
    void previewToolbarHasEveryPicture();
    void aboutBoxNamesProgramFolder();
};

void TestProgramFiles::everyPictureIsPainted() {
    const QStringList names = Icons::Names();
    // At least 23 names are required. On failure, every name found is listed.
    QVERIFY2(names.size() >= 23, qPrintable(names.join(u' ')));
    for (const QString& name : names) {
        QVERIFY2(Coverage(Icons::Pixmap(name, QSize(32, 32)).toImage()) > 0.05, qPrintable(name));
        QVERIFY2(Coverage(Icons::Icon(name), 32) > 0.05, qPrintable(name));
    }
    // An unknown name gives a null icon, and a pixmap with no painted pixels.
    QVERIFY(Icons::Icon(u"no-such-picture"_s).isNull());
    QCOMPARE(Coverage(Icons::Pixmap(u"no-such-picture"_s, QSize(8, 8)).toImage()), 0.0);
}

void TestProgramFiles::picturesByPlace() {
    // Menu indexes 0 to 4 have pictures, and index 5 is past the end.
    for (int index = 0; index < 5; ++index)
        QVERIFY2(Coverage(AppIcons::Menu(index), 32) > 0.05, qPrintable(QString::number(index)));
    QVERIFY(AppIcons::Menu(5).isNull());
    for (const QString& key : {u"cert"_s, u"typ"_s, u"cus"_s, u"help"_s})
        QVERIFY2(Coverage(AppIcons::Toolbar(key), 32) > 0.05, qPrintable(key));
    QVERIFY(AppIcons::Toolbar(u"nothing"_s).isNull());

    // The administrator icon is the program icon with a key; both scale to the size asked for.
    const QImage program = AppIcons::Program(false, 48).toImage();
    const QImage administrator = AppIcons::Program(true, 48).toImage();
    QCOMPARE(program.size(), QSize(48, 48));
    QVERIFY(Coverage(program) > 0.5);
    QVERIFY(program != administrator);
    // The two icons match at the top middle but differ near the lower right corner, where the key
    // is drawn.
    QCOMPARE(program.pixelColor(24, 2), administrator.pixelColor(24, 2));
    QVERIFY(program.pixelColor(36, 36) != administrator.pixelColor(36, 36));

    const QImage splash = AppIcons::SplashBackground(QSize(520, 300)).toImage();
    QCOMPARE(splash.size(), QSize(520, 300));
    // The splash background must be fully opaque, so every pixel is painted.
    QCOMPARE(Coverage(splash), 1.0);
}

void TestProgramFiles::previewToolbarHasEveryPicture() {
    Preview preview;
    const QList<QAction*> actions = preview.findChild<QToolBar*>(u"Toolbar1"_s)->actions();
    int buttons = 0;
    for (QAction* action : actions) {
        // Separators and unnamed actions are skipped; only named buttons must have a painted icon.
        if (action->isSeparator() || action->objectName().isEmpty())
            continue;
        ++buttons;
        QVERIFY2(Coverage(action->icon(), 24) > 0.05, qPrintable(action->objectName()));
    }
    QVERIFY(buttons >= 9);
}

void TestProgramFiles::aboutBoxNamesProgramFolder() {
    // The folder is applied as given by the command-line option. The label must name both the
    // folder and that origin.
    ProgramFolder::Apply({u"/srv/telvar program"_s, ProgramFolderOrigin::Option});
    AboutDialog about(nullptr);
    about.ShowAbout();
    QCOMPARE(about.ProgramFolderLabel()->text(),
             u"Programová složka: /srv/telvar program (zadána volbou --program-folder)"_s);
    QVERIFY(about.ProgramFolderLabel()->isVisible());
    about.close();
    // Resets the program folder to an empty path of executable origin, so it does not carry over
    // to other tests.
    ProgramFolder::Apply({QString(), ProgramFolderOrigin::Executable});
}

QTEST_MAIN(TestProgramFiles)
#include "tst_program_files.moc"
