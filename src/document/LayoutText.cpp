/*
 * Implements the text rules and the page-drawing wrapper shared by the certificate layouts. The
 * free functions turn stored texts into printable lines (line breaks to spaces, form and impurity
 * cuts, dimension pieces) and measure text in a page font at the PDF writer's 1200 dpi. FitText
 * uses those measurements to shrink, move or wrap a value until it stays inside its cell.
 * LayoutPage keeps its own copy of the current font plus the slot's vertical offset in
 * millimetres, and forwards texts, lines, boxes and pictures to the PageContext, adding that
 * offset to every y it sets. Fitted changes the context's font size only while one value is
 * printed.
 */
#include "document/LayoutText.h"

#include "certificate/NoteLayout.h"
#include "document/CertificateLayout.h"
#include "document/ImageLoading.h"
#include "document/PageContext.h"
#include "document/PageFonts.h"
#include "store/PathJoin.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace {

// A form text without line breaks is cut at this length; the second line takes the next 60
// characters and anything past 120 is not returned.
constexpr int kFormLineLength = 60;
// Length cuts fall before each index i where i + 1 is a multiple of this: indices 67, 135, ...
constexpr int kImpurityLineLength = 68;

// Fonts are measured at the resolution of the PDF writer.
constexpr double kMeasureDpi = 1200.0;
// Sizes tried below the minimum when wrapped lines need more height than the cell has.
constexpr double kSizeStep = 0.25;
// Floor for both the shrinking loop and the wrapping loop in FitText.
constexpr double kSmallestSize = 1.0;
// Kept between wrapped lines and the cell's bottom line (mm): glyphs reach a little below their box.
constexpr double kVerticalRoom = 0.1;

// A 1×1 image used only as a paint device with 1200 dpi, so QFontMetricsF and QTextLayout report
// pixels at that resolution (1200 / 0.0254 rounds to 47244 dots per metre). Built once, on first
// use.
const QImage& MeasureDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(kMeasureDpi / 0.0254));
        image.setDotsPerMeterY(qRound(kMeasureDpi / 0.0254));
        return image;
    }();
    return device;
}

// Built the same way PageContext::CurrentFont builds its font, so the measured glyphs come from
// the same family and style as the printed ones.
QFont PageFont(const QString& fontName, double size, bool bold, bool italic) {
    QFont font = PageFonts::MakeFont(fontName, bold, italic);
    font.setPointSizeF(size);
    return font;
}

// Example: 1200 pixels at 1200 dpi are one inch, 25.4 mm.
double PixelsToMm(double pixels) {
    return pixels / kMeasureDpi * 25.4;
}

// The text broken into lines no wider than `width` mm: at word boundaries, a word longer than a
// line anywhere.
QStringList WrapLines(const QString& text, const QFont& font, double width) {
    QTextLayout layout(text, font, &MeasureDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    // Example: 50 mm is 50 / 25.4 × 1200 ≈ 2362 measuring pixels.
    const double pixels = width / 25.4 * kMeasureDpi;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(pixels);
        // Only the break positions are taken from the layout; each line is cut from the original
        // string and trimmed, so spaces at a break disappear.
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

// CR LF comes first in the alternation so that a pair matches as one break and leaves no empty
// line between.
const QRegularExpression& LineBreak() {
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return breaks;
}

} // namespace

// Example: centre 100 and a 10-character text start at 90; the font is not consulted.
double CentredX(double centre, const QString& text) {
    return centre - text.size();
}

// Example: "ABC -> x" gives "ABC"; a text that begins with " ->" gives an empty text.
QString SourceTypeText(const QString& listText) {
    const int arrow = listText.indexOf(QLatin1String(" ->"));
    return arrow < 0 ? listText : listText.left(arrow);
}

QString PageLabel(int page, int pageCount) {
    return QStringLiteral("Strana / Page %1 / %2").arg(page).arg(pageCount);
}

// CR LF is replaced first so that the pair gives one space, not two; the loop then turns each
// remaining CR, LF or TAB into a space.
QString PrintableLine(const QString& text) {
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar& ch : line)
        if (ch == u'\r' || ch == u'\n' || ch == u'\t')
            ch = u' ';
    return line;
}

// Lines after the second are dropped; a text of exactly 60 characters without breaks gives a
// second, empty line, since the test is >=.
QStringList FormLines(const QString& text) {
    if (text.contains(u'\r') || text.contains(u'\n'))
        return text.split(LineBreak()).mid(0, 2);
    if (text.size() >= kFormLineLength)
        return {text.left(kFormLineLength), text.mid(kFormLineLength, kFormLineLength)};
    return {text};
}

// Example: "10x20\n'O' 5" gives " 10x20 'O' 5"; an empty text gives " ", because split returns one
// empty item.
QString JoinedDimensionText(const QString& text) {
    QString joined;
    for (const QString& line : text.split(LineBreak()))
        joined += u' ' + line;
    return joined;
}

QList<DimensionPiece> DimensionPieces(const QString& joinedText) {
    static const QString marker = QStringLiteral("'O'");
    static const QString diameter = QStringLiteral(" ") + QChar(PageFonts::kSymbolDiameter) + u' ';
    QList<DimensionPiece> pieces;
    for (int i = 0; i < joinedText.size();) {
        // Near the end of the text mid returns fewer than three characters, so the comparison
        // fails and no index past the end is read.
        if (QStringView(joinedText).mid(i, 3) == marker) {
            pieces.append({diameter, true});
            i += 4; // the character after the marker is not printed
        } else {
            pieces.append({joinedText.mid(i, 1), false});
            ++i;
        }
    }
    return pieces;
}

// Only the first break is replaced; later ones stay. Example: "A\r\nB\nC" gives "A  B\nC".
QString SealingTechniqueLine(const QString& text) {
    QString line = text;
    const auto match = LineBreak().match(line);
    if (match.hasMatch())
        line.replace(match.capturedStart(), match.capturedLength(), QStringLiteral("  "));
    return line;
}

QStringList ImpurityLines(const QString& text) {
    if (text.size() <= kImpurityLineLength)
        return {text};
    QStringList lines;
    int start = 0;
    // Starting at 1 keeps the first character from ever cutting, so no empty first line arises.
    for (int i = 1; i < text.size(); ++i) {
        // At CR LF the cut falls before CR, so the pair begins the next line; a lone LF also
        // begins its line, while a lone CR does not cut.
        const bool pair = text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n';
        const bool lineFeed = text.at(i) == u'\n' && text.at(i - 1) != u'\r';
        // Length cuts count from the start of the whole text, not from the last line break. Trace:
        // 70 characters without breaks cut at i = 67, giving lines of 67 and 3 characters.
        if (pair || lineFeed || (i + 1) % kImpurityLineLength == 0) {
            lines.append(text.mid(start, i - start));
            start = i;
        }
    }
    lines.append(text.mid(start));
    return lines;
}

QStringList ConvertText(const QString& note) {
    return NoteLayout::Lines(note);
}

// The symbol-font mapping is the one PageContext::PrintText applies before drawing, so the
// measured width matches the printed glyphs.
double TextWidthMm(const QString& fontName, double size, bool bold, bool italic, const QString& text) {
    const QString shown = PageFonts::IsSymbolFont(fontName) ? PageFonts::MapSymbolText(text) : text;
    return PixelsToMm(
        QFontMetricsF(PageFont(fontName, size, bold, italic), &MeasureDevice()).horizontalAdvance(shown));
}

double LineHeightMm(const QString& fontName, double size, bool bold, bool italic) {
    return PixelsToMm(QFontMetricsF(PageFont(fontName, size, bold, italic), &MeasureDevice()).height());
}

FittedText FitText(const QString& text, const QString& fontName, double size, bool bold, bool italic,
                   double x, double y, const Cell& cell) {
    FittedText fit;
    fit.size = size;
    fit.x = x;
    fit.y = y;
    // The starting result prints the value unchanged, on one line, at the given place.
    fit.lineHeight = LineHeightMm(fontName, size, bold, italic);
    fit.lines = QStringList{text};
    const double left = cell.left + kCellPadding;
    const double right = cell.right - kCellPadding;
    auto width = [&](double points) { return TextWidthMm(fontName, points, bold, italic, text); };
    const double full = width(size);
    // Left as it is when it starts at or right of the cell's left line and ends left of the padded
    // right edge; an empty text is never resized.
    if (text.isEmpty() || (x >= cell.left && x + full <= right))
        return fit;

    // The largest size at which the text fits between `from` and the right edge.
    auto sizeFor = [&](double from) {
        // The first guess scales the size by available over needed width, since widths grow about
        // in step with size: size 10, 50 mm needed, 40 mm free gives 8 pt, then steps of 0.05 pt
        // until it fits or reaches kSmallestSize.
        double points = std::min(size, size * (right - from) / full);
        while (points > kSmallestSize && width(points) > right - from)
            points -= 0.05;
        return points;
    };
    const double start = std::clamp(x, left, right);
    // First from the value's own start, then from the padded left edge, which gives more width; a
    // size is taken only when it is at least kMinimumValueSize.
    for (const double from : {start, left}) {
        const double points = sizeFor(from);
        if (points >= kMinimumValueSize) {
            fit.size = points;
            fit.x = from;
            fit.lineHeight = LineHeightMm(fontName, points, bold, italic);
            return fit;
        }
    }

    // Wrapped across the cell; smaller only while the lines need more height than the cell has.
    const double height = cell.bottom - cell.top;
    // Sizes from 6 pt down in 0.25 pt steps; the first whose lines fit the cell's height (0.01 mm
    // tolerance) or that gives a single line ends the loop; if none does, the last tried size
    // stays.
    for (double points = kMinimumValueSize; points >= kSmallestSize; points -= kSizeStep) {
        const QStringList lines = WrapLines(text, PageFont(fontName, points, bold, italic), right - left);
        const double lineHeight = LineHeightMm(fontName, points, bold, italic);
        fit.size = points;
        fit.x = left;
        fit.lines = lines;
        fit.lineHeight = lineHeight;
        if (lines.size() * lineHeight <= height + 0.01 || lines.size() <= 1)
            break;
    }
    // The first line where the value stands, moved up as far as the lines need.
    fit.y = std::max(cell.top, std::min(y, cell.bottom - fit.lines.size() * fit.lineHeight - kVerticalRoom));
    return fit;
}

// Preview slots are stacked, so slot n starts n sheet heights lower; kSheetHeight is in inches and
// × 25.4 gives mm. With a printer target every page is drawn at 0.
LayoutPage::LayoutPage(PageContext& context, const DocumentSettings& settings, int slot,
                       QHash<QString, QImage>* pictureCache)
    : m_context(context), m_settings(settings), m_pictureCache(pictureCache) {
    if (!context.Target())
        m_top = slot * PageContext::kSheetHeight * 25.4;
}

// The copy kept here is what Width, Line and Fitted measure with, so it must change together with
// the context's font.
void LayoutPage::SetFont(const QString& name, double size, bool bold, bool italic) {
    m_fontName = name;
    m_size = size;
    m_bold = bold;
    m_italic = italic;
    m_context.SetFontName(name);
    m_context.SetFontSize(size);
    m_context.SetFontBold(bold);
    m_context.SetFontItalic(italic);
}

void LayoutPage::Text(double x, double y, const QString& text) {
    m_context.SetX(PageContext::Mm(x));
    m_context.SetY(PageContext::Mm(y + m_top));
    m_context.PrintText(PrintableLine(text));
}

void LayoutPage::Centred(double centre, double y, const QString& text) {
    Text(CentredX(centre, text), y, text);
}

void LayoutPage::Continue(const QString& text) {
    m_context.PrintText(PrintableLine(text));
}

// Each item sets the font, so after the call the current font is the last item's.
void LayoutPage::Texts(std::span<const FixedText> texts) {
    for (const FixedText& item : texts) {
        const bool bold = item.style == TextStyle::B || item.style == TextStyle::BI;
        const bool italic = item.style == TextStyle::I || item.style == TextStyle::BI;
        SetFont(item.font, item.size, bold, italic);
        Text(item.x, item.y, QString::fromUtf8(item.text));
    }
}

// The context's size is changed only for this value and set back afterwards; m_size never changes,
// so texts that follow keep their size.
void LayoutPage::Fitted(double x, double y, const QString& text, const Cell& cell) {
    const QString line = PrintableLine(text);
    const FittedText fit = FitText(line, m_fontName, m_size, m_bold, m_italic, x, y, cell);
    if (fit.size != m_size)
        m_context.SetFontSize(fit.size);
    for (int i = 0; i < fit.lines.size(); ++i)
        Text(fit.x, fit.y + i * fit.lineHeight, fit.lines.at(i));
    if (fit.size != m_size)
        m_context.SetFontSize(m_size);
}

void LayoutPage::FittedCentred(double centre, double y, const QString& text, const Cell& cell) {
    Fitted(CentredX(centre, text), y, text, cell);
}

void LayoutPage::Line(double x, double y, const QString& text, double left, double right) {
    // A cell one line high: the text gets smaller, and wraps only where two smaller lines fit.
    const double height = LineHeightMm(m_fontName, m_size, m_bold, m_italic);
    // The cell is one line high at the current size, so FitText's wrapping is kept only when the
    // smaller lines fit within that height.
    Fitted(x, y, text, Cell{left, y, right, y + height});
}

double LayoutPage::Width(const QString& text) const {
    return TextWidthMm(m_fontName, m_size, m_bold, m_italic, text);
}

void LayoutPage::Fill(double x, double y, double width, double height) {
    m_context.FillBox(PageContext::Mm(x), PageContext::Mm(y + m_top), PageContext::Mm(width),
                      PageContext::Mm(height), m_settings.shade);
}

void LayoutPage::Box(double x, double y, double width, double height) {
    m_context.DrawBox(PageContext::Mm(x), PageContext::Mm(y + m_top), PageContext::Mm(width),
                      PageContext::Mm(height));
}

void LayoutPage::HorizontalLine(double y, double x1, double x2) {
    m_context.DrawLine(PageContext::Mm(x1), PageContext::Mm(y + m_top), PageContext::Mm(x2),
                       PageContext::Mm(y + m_top));
}

void LayoutPage::VerticalLine(double x, double y1, double y2) {
    m_context.DrawLine(PageContext::Mm(x), PageContext::Mm(y1 + m_top), PageContext::Mm(x),
                       PageContext::Mm(y2 + m_top));
}

bool LayoutPage::Picture(const QString& relativeName, double x, double y, double width, double height,
                         const QColor& background) {
    const QString path = JoinRelative(m_settings.filesFolder, relativeName);
    // The background colour is part of the key because LoadImageFile gets it for transparent
    // areas: the same file on two backgrounds is loaded and cached twice.
    const QString key = path + u'\n' + background.name();
    QImage picture;
    if (m_pictureCache && m_pictureCache->contains(key)) {
        picture = m_pictureCache->value(key);
    } else {
        const LoadedImage loaded = LoadImageFile(path, background);
        if (!loaded.Ok()) {
            // Kept for LastError; a later successful picture does not clear it.
            m_error = loaded.error;
            return false;
        }
        picture = loaded.picture;
        if (m_pictureCache)
            m_pictureCache->insert(key, picture);
    }
    m_context.DrawPicture(picture, PageContext::Mm(x), PageContext::Mm(y + m_top), PageContext::Mm(width),
                          PageContext::Mm(height));
    return true;
}

bool LayoutPage::Signature(const QString& name, const double (&placements)[4][4]) {
    // Only the first four entries can match, and entry i always uses placement row i.
    const int entries = std::min<int>(4, m_settings.signatories.size());
    for (int i = 0; i < entries; ++i) {
        const Signatory& signatory = m_settings.signatories.at(i);
        if (signatory.name.isEmpty() || signatory.name != name)
            continue;
        const double* place = placements[i];
        return Picture(QStringLiteral("\\PODPISY\\") + signatory.pictureFile, place[0], place[1], place[2],
                       place[3], m_settings.shade);
    }
    // Also reached for an empty name, since an entry with an empty name is skipped.
    return true;
}

void LayoutPage::Path(const QPainterPath& path, const QRectF& pathRect, double x, double y, double width,
                      double height, const QColor& colour) {
    const double top = y + m_top;
    // The white box goes under the shape so that nothing drawn earlier shows through where the
    // shape is not filled.
    m_context.FillBox(PageContext::Mm(x), PageContext::Mm(top), PageContext::Mm(width),
                      PageContext::Mm(height), Qt::white);
    m_context.DrawPath(path, pathRect, PageContext::Mm(x), PageContext::Mm(top), PageContext::Mm(width),
                       PageContext::Mm(height), colour);
}
