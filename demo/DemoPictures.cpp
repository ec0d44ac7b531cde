#include "demo/DemoPictures.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace DemoPictures {

QImage Logo(const QString& text, const QSize& size, const QColor& colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const int d = qMin(size.width(), size.height()) - 8;
    // The trefoil of ionising radiation, simplified.
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    const QPointF c(4 + d / 2.0, 4 + d / 2.0);
    for (int i = 0; i < 3; ++i) {
        QPainterPath sector;
        sector.moveTo(c);
        sector.arcTo(QRectF(4, 4, d, d), 90 + i * 120 - 30, 60);
        sector.closeSubpath();
        p.drawPath(sector);
    }
    p.setBrush(Qt::white);
    p.drawEllipse(c, d * 0.18, d * 0.18);
    p.setBrush(colour);
    p.drawEllipse(c, d * 0.12, d * 0.12);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setBold(true);
    // The text takes what is left beside the trefoil, never more.
    font.setPixelSize(qMax(10, size.height() / 3));
    while (font.pixelSize() > 8 && QFontMetrics(font).horizontalAdvance(text) > size.width() - d - 16)
        font.setPixelSize(font.pixelSize() - 1);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QRect(d + 12, 0, size.width() - d - 14, size.height()), Qt::AlignVCenter | Qt::AlignLeft,
               text);
    return image;
}

QImage Signature(const QString& name) {
    QImage image(QSize(360, 120), QImage::Format_ARGB32);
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
        if (x > 330)
            break;
    }
    path.cubicTo(x + 20, 95, 60, 110, 20, 100);
    p.drawPath(path);
    return image;
}

} // namespace DemoPictures
