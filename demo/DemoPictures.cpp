#include "demo/DemoPictures.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace DemoPictures {

namespace {

// The trefoil of ionising radiation, simplified, in the square of side d at the top left corner.
void DrawTrefoil(QPainter& p, const QPointF& topLeft, double d, const QColor& colour) {
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    const QRectF square(topLeft, QSizeF(d, d));
    const QPointF c = square.center();
    for (int i = 0; i < 3; ++i) {
        QPainterPath sector;
        sector.moveTo(c);
        sector.arcTo(square, 90 + i * 120 - 30, 60);
        sector.closeSubpath();
        p.drawPath(sector);
    }
    p.setBrush(Qt::white);
    p.drawEllipse(c, d * 0.18, d * 0.18);
    p.setBrush(colour);
    p.drawEllipse(c, d * 0.12, d * 0.12);
}

// The largest bold font, not above `start` pixels, in which the text fits the width.
QFont FittingFont(const QString& text, int start, int width) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setBold(true);
    font.setPixelSize(qMax(10, start));
    while (font.pixelSize() > 8 && QFontMetrics(font).horizontalAdvance(text) > width)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

} // namespace

QImage Logo(const QString& text, const QSize& size, const QColor& colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(colour);
    if (size.width() < 2 * size.height()) {
        // A mark: the trefoil above, the text below it.
        const int textHeight = size.height() / 4;
        const double d = qMin(size.width(), size.height() - textHeight) - 8;
        DrawTrefoil(p, QPointF((size.width() - d) / 2, 4), d, colour);
        p.setFont(FittingFont(text, textHeight - 4, size.width() - 8));
        p.setPen(colour);
        p.drawText(QRect(4, size.height() - textHeight - 2, size.width() - 8, textHeight), Qt::AlignCenter,
                   text);
        return image;
    }
    // A banner: the trefoil on the left, the text beside it.
    const int d = size.height() - 8;
    DrawTrefoil(p, QPointF(4, 4), d, colour);
    p.setFont(FittingFont(text, size.height() / 3, size.width() - d - 16));
    p.setPen(colour);
    p.drawText(QRect(d + 12, 0, size.width() - d - 14, size.height()), Qt::AlignVCenter | Qt::AlignLeft,
               text);
    return image;
}

QImage Signature(const QString& name, const QSize& size) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 30, 120), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // A flowing line whose shape follows the letters of the name.
    QPainterPath path(QPointF(15, 80));
    double x = 15;
    for (const QChar ch : name) {
        const double h = 25 + (ch.unicode() % 7) * 6;
        path.cubicTo(x + 8, 80 - h, x + 16, 80 + h / 3, x + 22, 70);
        x += 22;
        if (x > size.width() - 30)
            break;
    }
    path.cubicTo(x + 20, 95, 60, 110, 20, 100);
    p.drawPath(path);
    return image;
}

} // namespace DemoPictures
