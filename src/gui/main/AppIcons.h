#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The main window's pictures by their place: menu and toolbar icons, the two program icons and the
// splash background (SVG files, see Icons).
class AppIcons {
public:
    // Menu pictures in menu order: printer setup, colour, listing, exit, report listing.
    static QIcon Menu(int index);
    // Toolbar pictures by button key: "cert", "typ", "cus", "help".
    static QIcon Toolbar(const QString& key);
    // The program icon; the administrator variant carries a key.
    static QPixmap Program(bool administrator, int size = 32);
    static QPixmap SplashBackground(const QSize& size);
};
