/*
 * Paints a single row of captioned cells, each cell width a share of the band's current width, and
 * emits clicked on a left press. SetColumns stores captions and parts and schedules a repaint;
 * Widths turns the parts into pixels from the current width, and paintEvent lays the captions out
 * left to right with those widths.
 */
#include "gui/editor/GridCaptionBand.h"

#include <QMouseEvent>
#include <QPainter>

GridCaptionBand::GridCaptionBand(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
}

void GridCaptionBand::SetColumns(const QStringList& captions, const QList<int>& parts, int widthParts) {
    m_captions = captions;
    m_parts = parts;
    // Widths divides by this value, so a zero or negative count is raised to 1.
    m_widthParts = qMax(1, widthParts);
    update();
}

QList<int> GridCaptionBand::Widths() const {
    QList<int> widths;
    for (int part : m_parts)
        widths.append(width() * part / m_widthParts);
    return widths;
}

void GridCaptionBand::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        Q_EMIT clicked();
}

void GridCaptionBand::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    const QList<int> widths = Widths();
    int x = 0;
    // Stops at whichever list is shorter, so extra parts or captions are not drawn.
    for (int i = 0; i < widths.size() && i < m_captions.size(); ++i) {
        const QRect cell(x, 0, widths.at(i), height());
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        painter.setPen(palette().color(QPalette::ButtonText));
        // The trailing carriage return lifts the caption into the upper part of the band.
        QString text = m_captions.at(i);
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        painter.drawText(cell.adjusted(2, 1, -2, -1), Qt::AlignCenter | Qt::TextWordWrap, text);
        x += widths.at(i);
    }
}
