/*
 * Reads an image file with QImageReader and paints it onto an opaque RGB32 bitmap filled with a
 * background colour, optionally at a given size.
 */
#include "document/ImageLoading.h"

#include <QImageReader>
#include <QPainter>

LoadedImage LoadImageFile(const QString& path, const QColor& background, QSize size, bool keepAspect) {
    LoadedImage result;
    QImageReader reader(path);
    // setAutoTransform applies the file's orientation tag, so rotated photos come out upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        result.error = QStringLiteral("Error loading picture ") + path;
        return result;
    }
    // An invalid or empty size, such as QSize() or 0x40, means the image's own pixel size.
    if (!size.isValid() || size.isEmpty())
        size = image.size();

    QImage bitmap(size, QImage::Format_RGB32);
    // The source resolution is copied so the bitmap keeps the image's physical size.
    bitmap.setDotsPerMeterX(image.dotsPerMeterX());
    bitmap.setDotsPerMeterY(image.dotsPerMeterY());
    bitmap.fill(background.rgb());
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QRectF target(QPointF(0, 0), QSizeF(size));
    if (keepAspect) {
        // Example: a 400x200 image into 100x100 is drawn as 100x50 at the top-left, and the rest
        // stays background.
        const QSizeF fitted = QSizeF(image.size()).scaled(QSizeF(size), Qt::KeepAspectRatio);
        target = QRectF(QPointF(0, 0), fitted);
    }
    painter.drawImage(target, image);
    painter.end();
    result.picture = bitmap;
    return result;
}
