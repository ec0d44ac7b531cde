#include "gui/main/AppIcons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {
constexpr int kIconSize = 32;

QPixmap Blank(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// The trefoil of a radiation sign centred at c with outer radius r.
void DrawTrefoil(QPainter& p, QPointF c, qreal r, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const qreal inner = r * 0.3;
    for (int i = 0; i < 3; ++i) {
        QPainterPath blade;
        const qreal start = 90 - 30 + i * 120; // blades centred at 90, 210, 330 degrees
        blade.arcMoveTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), start);
        blade.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), start, 60);
        blade.arcTo(QRectF(c.x() - inner, c.y() - inner, 2 * inner, 2 * inner), start + 60, -60);
        blade.closeSubpath();
        p.drawPath(blade);
    }
    const qreal dot = r * 0.18;
    p.drawEllipse(c, dot, dot);
}

void DrawSheet(QPainter& p, const QRectF& r, const QColor& fill) {
    p.setPen(QPen(QColor(60, 60, 60), 1.2));
    p.setBrush(fill);
    p.drawRect(r);
    p.setPen(QPen(QColor(120, 120, 120), 1));
    for (qreal y = r.top() + 6; y < r.bottom() - 3; y += 4)
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
}

QPixmap DrawPrinter() {
    QPixmap pm = Blank(kIconSize);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    DrawSheet(p, QRectF(9, 3, 14, 10), Qt::white);
    p.setPen(QPen(QColor(50, 50, 50), 1.2));
    p.setBrush(QColor(150, 150, 160));
    p.drawRoundedRect(QRectF(3, 12, 26, 12), 2, 2);
    DrawSheet(p, QRectF(9, 20, 14, 9), Qt::white);
    p.setBrush(QColor(40, 180, 40));
    p.drawEllipse(QPointF(25, 15.5), 1.5, 1.5);
    return pm;
}

QPixmap DrawPalette() {
    QPixmap pm = Blank(kIconSize);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colours[3] = {QColor(230, 40, 40), QColor(40, 170, 40), QColor(40, 80, 230)};
    const QPointF centres[3] = {{12, 12}, {20, 12}, {16, 20}};
    p.setCompositionMode(QPainter::CompositionMode_Multiply);
    for (int i = 0; i < 3; ++i) {
        QColor c = colours[i];
        c.setAlpha(200);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(centres[i], 8, 8);
    }
    return pm;
}

QPixmap DrawList(bool report) {
    QPixmap pm = Blank(kIconSize);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    DrawSheet(p, QRectF(6, 3, 20, 26), report ? QColor(255, 250, 220) : Qt::white);
    if (report) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 40, 40));
        p.drawRect(QRectF(10, 18, 3, 8));
        p.setBrush(QColor(40, 120, 200));
        p.drawRect(QRectF(15, 14, 3, 12));
        p.setBrush(QColor(40, 160, 60));
        p.drawRect(QRectF(20, 21, 3, 5));
    } else {
        p.setPen(QPen(QColor(30, 30, 150), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(18, 17), 5, 5);
        p.drawLine(QPointF(21.5, 20.5), QPointF(27, 26));
    }
    return pm;
}

QPixmap DrawExit() {
    QPixmap pm = Blank(kIconSize);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 60, 30), 1.5));
    p.setBrush(QColor(190, 140, 80));
    p.drawRect(QRectF(5, 3, 14, 26));
    p.setPen(QPen(QColor(200, 30, 30), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(14, 16), QPointF(28, 16));
    p.drawLine(QPointF(23, 11), QPointF(28, 16));
    p.drawLine(QPointF(23, 21), QPointF(28, 16));
    return pm;
}

QPixmap DrawCertificate() {
    QPixmap pm = Blank(kIconSize);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    DrawSheet(p, QRectF(4, 2, 22, 28), QColor(255, 235, 235));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 210, 0));
    p.drawEllipse(QPointF(21, 24), 6, 6);
    DrawTrefoil(p, QPointF(21, 24), 5, Qt::black);
    return pm;
}

QPixmap DrawSourceType() {
    QPixmap pm = Blank(kIconSize);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1.2));
    QLinearGradient metal(0, 8, 0, 24);
    metal.setColorAt(0, QColor(230, 230, 235));
    metal.setColorAt(1, QColor(140, 140, 150));
    p.setBrush(metal);
    p.drawRoundedRect(QRectF(3, 10, 26, 12), 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 210, 0));
    p.drawEllipse(QPointF(16, 16), 5.5, 5.5);
    DrawTrefoil(p, QPointF(16, 16), 4.5, Qt::black);
    return pm;
}

QPixmap DrawCustomers() {
    QPixmap pm = Blank(kIconSize);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colours[2] = {QColor(60, 110, 190), QColor(50, 150, 90)};
    const qreal xs[2] = {11, 21};
    for (int i = 0; i < 2; ++i) {
        p.setPen(QPen(colours[i].darker(150), 1));
        p.setBrush(colours[i]);
        p.drawEllipse(QPointF(xs[i], 10), 4.5, 4.5);
        p.drawChord(QRectF(xs[i] - 8, 16, 16, 20), 0, 180 * 16);
    }
    return pm;
}

QPixmap DrawHelp() {
    QPixmap pm = Blank(kIconSize);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 60, 140), 1.5));
    p.setBrush(QColor(70, 130, 220));
    p.drawEllipse(QPointF(16, 16), 13, 13);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(20);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("?"));
    return pm;
}
} // namespace

QIcon AppIcons::Menu(int index) {
    switch (index) {
    case 0:
        return QIcon(DrawPrinter());
    case 1:
        return QIcon(DrawPalette());
    case 2:
        return QIcon(DrawList(false));
    case 3:
        return QIcon(DrawExit());
    case 4:
        return QIcon(DrawList(true));
    default:
        return QIcon();
    }
}

QIcon AppIcons::Toolbar(const QString& key) {
    if (key == QLatin1String("cert"))
        return QIcon(DrawCertificate());
    if (key == QLatin1String("typ"))
        return QIcon(DrawSourceType());
    if (key == QLatin1String("cus"))
        return QIcon(DrawCustomers());
    if (key == QLatin1String("help"))
        return QIcon(DrawHelp());
    return QIcon();
}

QPixmap AppIcons::Program(bool administrator, int size) {
    QPixmap pm = Blank(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(255, 210, 0));
    p.drawEllipse(QPointF(16, 16), 14, 14);
    DrawTrefoil(p, QPointF(16, 16), 12, Qt::black);
    if (administrator) {
        // A key in the lower right corner marks administrator mode.
        p.setPen(QPen(QColor(120, 20, 20), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(QColor(220, 60, 40));
        p.drawEllipse(QPointF(24, 24), 4, 4);
        p.drawLine(QPointF(21, 21), QPointF(13, 13));
        p.drawLine(QPointF(15, 15), QPointF(13, 17));
    }
    return pm;
}

QPixmap AppIcons::SplashBackground(const QSize& size) {
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor(20, 40, 90));
    sky.setColorAt(0.6, QColor(40, 90, 160));
    sky.setColorAt(1, QColor(200, 220, 240));
    p.fillRect(pm.rect(), sky);
    // A large faint radiation sign on the right, rings of decay around it.
    const QPointF centre(size.width() * 0.78, size.height() * 0.45);
    const qreal radius = size.height() * 0.32;
    for (int i = 4; i >= 1; --i) {
        p.setPen(QPen(QColor(255, 255, 255, 25 + 10 * i), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(centre, radius * (1 + 0.25 * i), radius * (1 + 0.25 * i));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 210, 0, 220));
    p.drawEllipse(centre, radius, radius);
    DrawTrefoil(p, centre, radius * 0.85, QColor(20, 20, 20, 230));
    return pm;
}
