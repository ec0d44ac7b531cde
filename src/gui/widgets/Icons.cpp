/*
 * Loads SVG pictures from the ":/icons" resource by name. Every lookup first makes sure the
 * resource is registered, once only. Unknown or empty names give a null icon or a transparent
 * pixmap of the requested size.
 */
#include "gui/widgets/Icons.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>

// The resource file is compiled into a static library, so it is registered by hand.
static void RegisterIconResources() {
    // A function-local static is initialised only once, so Q_INIT_RESOURCE runs on the first
    // lookup alone.
    static const bool registered = [] {
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    Q_UNUSED(registered);
}

QString Icons::ResourcePath(const QString& name) {
    return QStringLiteral(":/icons/%1.svg").arg(name);
}

bool Icons::Exists(const QString& name) {
    RegisterIconResources();
    // An empty name is rejected before it can form the path ":/icons/.svg".
    return !name.isEmpty() && QFileInfo::exists(ResourcePath(name));
}

QIcon Icons::Icon(const QString& name) {
    if (!Exists(name))
        return QIcon();
    return QIcon(ResourcePath(name));
}

QPixmap Icons::Pixmap(const QString& name, const QSize& size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    if (!Exists(name))
        return pixmap;
    // render() with no target rectangle stretches the SVG over the whole pixmap, whatever its
    // aspect ratio.
    QSvgRenderer renderer(ResourcePath(name));
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

QStringList Icons::Names() {
    RegisterIconResources();
    QStringList names;
    const QStringList files =
        QDir(QStringLiteral(":/icons")).entryList({QStringLiteral("*.svg")}, QDir::Files);
    // completeBaseName drops only the final ".svg", so a name may itself contain dots.
    for (const QString& file : files)
        names << QFileInfo(file).completeBaseName();
    return names;
}
