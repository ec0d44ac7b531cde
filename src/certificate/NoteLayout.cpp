/*
 * Fixes the face the note prints in and lays the note out in an off-screen text document at a
 * fixed 96 dpi so its line breaks can be read back. PrintedFont and FieldWrapWidth give the font
 * and the width that Lines uses, and the editor's field can take the same two to wrap the same
 * way.
 */
#include "certificate/NoteLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>

namespace NoteLayout {

namespace {

// The resolution the lines are computed at, as the editor's field has it on a usual screen.
constexpr double kScreenDpi = 96.0;

} // namespace

QFont PrintedFont() {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(kPointSize);
    // No hinting, no kerning and outline glyphs keep advance widths from depending on the device's
    // hinting.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

int FieldWrapWidth(double dpi) {
    // Example at 96 dpi: 172 / 25.4 × 96 = 650.08, rounded to 650, plus 2 × 4 margin pixels gives
    // 658.
    return int(std::lround(kLineWidthMm / 25.4 * dpi)) + 2 * kDocumentMargin;
}

QStringList Lines(const QString& note) {
    QString text = note;
    // CRLF pairs first, then any lone CR, so a CRLF becomes one break rather than two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    if (text.isEmpty())
        return {};

    // A 1×1 image is only the paint device, so the metrics come from 96 dpi and not from the
    // actual screen.
    QImage screen(1, 1, QImage::Format_RGB32);
    screen.setDotsPerMeterX(int(std::lround(kScreenDpi / 0.0254)));
    screen.setDotsPerMeterY(int(std::lround(kScreenDpi / 0.0254)));
    QTextDocument document;
    document.setDefaultFont(PrintedFont());
    document.setDocumentMargin(kDocumentMargin);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    document.documentLayout()->setPaintDevice(&screen);
    document.setPlainText(text);
    document.setTextWidth(FieldWrapWidth(kScreenDpi));
    // Calling size() forces the layout; before it the blocks' layouts have no lines to read.
    document.size(); // lays the document out

    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        // An empty paragraph has no layout lines but still takes a printed line, so it adds an
        // empty entry.
        if (!layout || layout->lineCount() == 0) {
            lines.append(QString());
            continue;
        }
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines.append(block.text().mid(line.textStart(), line.textLength()));
        }
    }
    return lines;
}

} // namespace NoteLayout
