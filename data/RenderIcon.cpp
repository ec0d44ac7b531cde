// telvar-render-icon SVG SIZE PNG: the program icon as a square PNG picture for the icon theme.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    bool sizeOk = false;
    // Exactly three arguments are required, and SIZE must parse as a positive integer. Anything
    // else prints the usage and exits with 2.
    const int size = args.size() == 4 ? args.at(2).toInt(&sizeOk) : 0;
    if (!sizeOk || size < 1) {
        err << "usage: telvar-render-icon SVG SIZE PNG\n";
        return 2;
    }
    QSvgRenderer renderer(args.at(1));
    if (!renderer.isValid()) {
        err << "telvar-render-icon: cannot read " << args.at(1) << "\n";
        return 1;
    }
    // A transparent premultiplied image keeps areas the SVG does not paint transparent. The
    // renderer scales the drawing to fill the whole square.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
    }
    const QString target = args.at(3);
    // The target's folder is created first, so a new theme size folder is not needed in advance.
    if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !image.save(target, "PNG")) {
        err << "telvar-render-icon: cannot write " << target << "\n";
        return 1;
    }
    return 0;
}
