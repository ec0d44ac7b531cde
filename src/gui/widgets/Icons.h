#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

// The program's pictures: SVG files compiled into the program (data/icons), loaded by name.
class Icons {
public:
    // The icon "name" (file name without ".svg"); a null icon for an unknown name.
    static QIcon Icon(const QString& name);
    // The picture "name" rendered at size; a transparent pixmap for an unknown name.
    static QPixmap Pixmap(const QString& name, const QSize& size);
    static bool Exists(const QString& name);
    static QString ResourcePath(const QString& name);
    // Every picture's name.
    static QStringList Names();
};
