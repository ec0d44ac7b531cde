#pragma once

#include <QFontMetrics>
#include <QLabel>

// Shrinks a label's font (from its parent's) until its text fits the label's width, so that
// long record numbers and counts stay whole and readable instead of running under their
// neighbours.
inline void FitLabelText(QLabel* label) {
    if (!label || !label->parentWidget())
        return;
    QFont font = label->parentWidget()->font();
    const int available = label->contentsRect().width();
    const qreal smallest = font.pointSizeF() * 0.6;
    while (font.pointSizeF() - 0.5 >= smallest &&
           QFontMetrics(font).horizontalAdvance(label->text()) > available)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    if (font != label->font())
        label->setFont(font);
}
