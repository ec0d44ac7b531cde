#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// Where the note's lines break: the certificate prints the note in "Arial" 9 from x 19 mm, and the
// editor's note field wraps at the same width in the same font, so that the lines the operator
// sees are the lines that print.
namespace NoteLayout {

// Width of a printed note line (mm) and the size it prints in (points).
inline constexpr double kLineWidthMm = 172.0;
inline constexpr double kPointSize = 9.0;
// The text margin a text document keeps on each side of its lines (pixels).
inline constexpr int kDocumentMargin = 4;

// The printed notes' face (Arial's metric twin), measured without hinting as the printer does.
QFont PrintedFont();
// Width in pixels, margins included, at which a field at this resolution (dots per inch) wraps the
// note as it prints.
int FieldWrapWidth(double dpi);
// The note line by line as it prints: its own line breaks and the lines wrapped at the printed
// width (at word boundaries, a word longer than a line anywhere).
QStringList Lines(const QString& note);

} // namespace NoteLayout
