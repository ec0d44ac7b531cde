/*
 * Maps the main window's places (a menu position, a toolbar key, the administrator flag) to
 * picture names and passes them to Icons, which loads the pictures. Nothing is kept between calls.
 */
#include "gui/main/AppIcons.h"

#include "gui/widgets/Icons.h"

#include <array>

// An index outside 0..4 gives an empty icon instead of an out-of-range access. For example,
// Menu(3) gives "exit" and Menu(5) gives an empty QIcon.
QIcon AppIcons::Menu(int index) {
    static const std::array kNames{QStringLiteral("printer-setup"), QStringLiteral("colour"),
                                   QStringLiteral("listing"), QStringLiteral("exit"),
                                   QStringLiteral("report-listing")};
    if (index < 0 || index >= int(kNames.size()))
        return QIcon();
    return Icons::Icon(kNames.at(size_t(index)));
}

QIcon AppIcons::Toolbar(const QString& key) {
    // An unknown key leaves the name empty, and that empty name is passed on to Icons as it
    // stands.
    const QString name = key == QLatin1String("cert")   ? QStringLiteral("certificate")
                         : key == QLatin1String("typ")  ? QStringLiteral("source-types")
                         : key == QLatin1String("cus")  ? QStringLiteral("customers")
                         : key == QLatin1String("help") ? QStringLiteral("help")
                                                        : QString();
    return Icons::Icon(name);
}

QPixmap AppIcons::Program(bool administrator, int size) {
    return Icons::Pixmap(administrator ? QStringLiteral("telvar-admin") : QStringLiteral("telvar"),
                         QSize(size, size));
}

QPixmap AppIcons::SplashBackground(const QSize& size) {
    return Icons::Pixmap(QStringLiteral("splash"), size);
}
