#pragma once

#include <QImage>
#include <QString>

// Logos and signature pictures drawn by the project itself for the demo folder.
namespace DemoPictures {
QImage Logo(const QString& text, const QSize& size, const QColor& colour);
QImage Signature(const QString& name);
} // namespace DemoPictures
