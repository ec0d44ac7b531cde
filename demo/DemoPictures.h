#pragma once

#include <QImage>
#include <QString>

// Logos and signature pictures drawn by the project itself for the demo folder. The certificates
// stretch pictures into their boxes, so each is drawn in its box's proportions.
namespace DemoPictures {
// A banner (wider than twice its height) or a mark with the text below the trefoil.
QImage Logo(const QString& text, const QSize& size, const QColor& colour);
// Drawn for a height of 120 pixels.
QImage Signature(const QString& name, const QSize& size);
} // namespace DemoPictures
