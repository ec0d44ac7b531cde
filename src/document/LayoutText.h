#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

#include <span>

class PageContext;
class QPainterPath;
class QRectF;
struct DocumentSettings;

// Text rules shared by the certificate layouts. Every layout takes a character as 2 mm wide when
// it centres a text; no measured width is used.

// Start of a text centred at `centre` (mm): one millimetre to the left per character.
double CentredX(double centre, const QString& text);
// The source type list text up to the first " ->" (the whole text when it has none).
QString SourceTypeText(const QString& listText);
// "Strana / Page 2 / 3".
QString PageLabel(int page, int pageCount);
// A text as one printed line: each line break (CR LF, CR or LF) and TAB shows as one space.
QString PrintableLine(const QString& text);

// One or two printed lines of a form: the first two lines of a text with line breaks; a text of
// 60 or more characters without one as characters 1-60 and 61-120; a shorter text as one line.
QStringList FormLines(const QString& text);

// One piece of the dimensions as they are printed character by character: a single character,
// or the diameter sign (with a space either side) that stands for the marker "'O'".
struct DimensionPiece {
    QString text;
    bool diameter = false;
};
// The lines of the dimensions joined into one, each line preceded by one space.
QString JoinedDimensionText(const QString& text);
// The pieces of the joined dimensions: the marker and the character after it become one
// diameter piece.
QList<DimensionPiece> DimensionPieces(const QString& joinedText);

// The sealing technique on one line: its first CR LF (or lone line break) becomes two spaces.
QString SealingTechniqueLine(const QString& text);

// The chemical impurities cut into lines: a text of up to 68 characters is one line; a longer
// text is cut before each CR LF (the pair starts the next line) and before characters 68, 136, ...
QStringList ImpurityLines(const QString& text);

// The note as the editor's note field shows it, line by line: its own line breaks and the lines
// the field wraps at the printed width (word wrap, long words broken anywhere).
QStringList ConvertText(const QString& note);

// A cell of the page that a value has to stay inside: mm from the top-left corner of the page.
struct Cell {
    double left;
    double top;
    double right;
    double bottom;
};

// A value as it is printed inside its cell: its size (points), where its first line starts (mm)
// and its lines, each `lineHeight` mm below the one before.
struct FittedText {
    double size = 0;
    double x = 0;
    double y = 0;
    double lineHeight = 0;
    QStringList lines;
};

// Values are never drawn smaller than this before they are wrapped (points).
inline constexpr double kMinimumValueSize = 6.0;
// Room kept between a value and the lines of its cell (mm).
inline constexpr double kCellPadding = 0.4;

// Width and line height (mm) of a text in a font of the page, as the PDF and the printer lay it out.
double TextWidthMm(const QString& fontName, double size, bool bold, bool italic, const QString& text);
double LineHeightMm(const QString& fontName, double size, bool bold, bool italic);

// A value placed at (x, y) in a cell: unchanged when it fits between x and the cell's right edge;
// otherwise drawn smaller from the same place, then smaller across the whole cell, and when that
// would go below kMinimumValueSize, wrapped inside the cell at that size (smaller still only when
// the lines need more height than the cell has). Never reaches past the cell's lines.
FittedText FitText(const QString& text, const QString& fontName, double size, bool bold, bool italic,
                   double x, double y, const Cell& cell);

// Regular, bold, italic, bold italic.
enum class TextStyle { R, B, I, BI };

// A fixed text of a layout: position (mm), font, size, style and the text (UTF-8).
struct FixedText {
    double x;
    double y;
    QLatin1StringView font;
    double size;
    TextStyle style;
    const char* text;
};

// Draws one certificate page through the page context, in millimetres from the top-left corner
// of the page's slot (the preview stacks slots downwards; the printer draws every page at 0).
class LayoutPage {
public:
    LayoutPage(PageContext& context, const DocumentSettings& settings, int slot,
               QHash<QString, QImage>* pictureCache = nullptr);

    PageContext& Context() { return m_context; }
    const DocumentSettings& Settings() const { return m_settings; }

    void SetFont(const QString& name, double size, bool bold = false, bool italic = false);
    // Prints at (x, y) as one line.
    void Text(double x, double y, const QString& text);
    void Centred(double centre, double y, const QString& text);
    // Prints at the current position (continues the line).
    void Continue(const QString& text);
    void Texts(std::span<const FixedText> texts);
    // A value at (x, y) kept inside its cell (FitText), in the current font.
    void Fitted(double x, double y, const QString& text, const Cell& cell);
    void FittedCentred(double centre, double y, const QString& text, const Cell& cell);
    // One line of a text block at (x, y) kept between `left` and `right` and within its own line's
    // height (the next line follows at once): made smaller when it is too wide.
    void Line(double x, double y, const QString& text, double left, double right);
    // Width (mm) of a text in the current font.
    double Width(const QString& text) const;
    double FontSize() const { return m_size; }

    // Filled in the certificate colour.
    void Fill(double x, double y, double width, double height);
    void Box(double x, double y, double width, double height);
    void HorizontalLine(double y, double x1, double x2);
    void VerticalLine(double x, double y1, double y2);
    // A picture from the auxiliary files folder ("\LOGO\logo.jpg"), on the background colour where
    // it is transparent. False when the file cannot be loaded: the caller stops drawing.
    bool Picture(const QString& relativeName, double x, double y, double width, double height,
                 const QColor& background = Qt::white);
    // The signature picture of the first of the four signatories whose name is the given one, in
    // that entry's placement (x, y, width, height). True when no entry matches.
    bool Signature(const QString& name, const double (&placements)[4][4]);
    // A vector picture (outlines in pathRect, filled in the colour) on a white square box.
    void Path(const QPainterPath& path, const QRectF& pathRect, double x, double y, double width,
              double height, const QColor& colour);
    // Why the last picture could not be loaded.
    QString LastError() const { return m_error; }

private:
    PageContext& m_context;
    const DocumentSettings& m_settings;
    double m_top = 0; // mm
    QString m_fontName = QStringLiteral("Arial");
    double m_size = 10;
    bool m_bold = false;
    bool m_italic = false;
    QHash<QString, QImage>* m_pictureCache;
    QString m_error;
};
