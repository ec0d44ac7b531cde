#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

// A decoded picture, or the reason it could not be read.
struct LoadedImage {
    QImage picture;
    QString error;
    bool Ok() const { return error.isEmpty(); }
};

// Decodes a PNG, JPEG or BMP file onto a bitmap filled with the background colour, so that
// transparent parts show that colour. The bitmap has the image's own pixel size unless a size is
// given; the image is stretched over it, or fitted at its top-left corner when keepAspect is set.
// Failure gives the error "Error loading picture " + path.
LoadedImage LoadImageFile(const QString& path, const QColor& background = Qt::white, QSize size = QSize(),
                          bool keepAspect = false);
