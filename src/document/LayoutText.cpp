#include "document/LayoutText.h"

#include "document/CertificateLayout.h"
#include "document/ImageLoading.h"
#include "document/PageContext.h"
#include "document/PageFonts.h"
#include "store/PathJoin.h"

#include <QAbstractTextDocumentLayout>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

constexpr int FormLineLength = 60;
constexpr int ImpurityLineLength = 68;

// The note field the editor has when it gives none: wide enough for the lines to fit the printed
// notes cell (170 mm of "Arial" 9 at 96 pixels per inch, plus the field's 4-pixel margins).
constexpr int DefaultNoteFieldWidth = 650;
constexpr double DefaultNotePointSize = 9.0;
constexpr double ScreenDpi = 96.0;

const QRegularExpression& LineBreak() {
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return breaks;
}

} // namespace

double CentredX(double centre, const QString& text) {
    return centre - text.size();
}

QString SourceTypeText(const QString& listText) {
    const int arrow = listText.indexOf(QLatin1String(" ->"));
    return arrow < 0 ? listText : listText.left(arrow);
}

QString PageLabel(int page, int pageCount) {
    return QStringLiteral("Strana / Page %1 / %2").arg(page).arg(pageCount);
}

QString PrintableLine(const QString& text) {
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar& ch : line)
        if (ch == u'\r' || ch == u'\n' || ch == u'\t')
            ch = u' ';
    return line;
}

QStringList FormLines(const QString& text) {
    if (text.contains(u'\r') || text.contains(u'\n'))
        return text.split(LineBreak()).mid(0, 2);
    if (text.size() >= FormLineLength)
        return {text.left(FormLineLength), text.mid(FormLineLength, FormLineLength)};
    return {text};
}

QString JoinedDimensionText(const QString& text) {
    QString joined;
    for (const QString& line : text.split(LineBreak()))
        joined += u' ' + line;
    return joined;
}

QList<DimensionPiece> DimensionPieces(const QString& joinedText) {
    static const QString marker = QStringLiteral("'O'");
    static const QString diameter = QStringLiteral(" ") + QChar(PageFonts::SymbolDiameter) + u' ';
    QList<DimensionPiece> pieces;
    for (int i = 0; i < joinedText.size();) {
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

QString SealingTechniqueLine(const QString& text) {
    QString line = text;
    const auto match = LineBreak().match(line);
    if (match.hasMatch())
        line.replace(match.capturedStart(), match.capturedLength(), QStringLiteral("  "));
    return line;
}

QStringList ImpurityLines(const QString& text) {
    if (text.size() <= ImpurityLineLength)
        return {text};
    QStringList lines;
    int start = 0;
    for (int i = 1; i < text.size(); ++i) {
        const bool pair = text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n';
        const bool lineFeed = text.at(i) == u'\n' && text.at(i - 1) != u'\r';
        if (pair || lineFeed || (i + 1) % ImpurityLineLength == 0) {
            lines.append(text.mid(start, i - start));
            start = i;
        }
    }
    lines.append(text.mid(start));
    return lines;
}

QStringList ConvertText(const QString& note, const DocumentSettings& settings) {
    QString text = note;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    if (text.isEmpty())
        return {};

    const bool ownField = settings.noteFieldWidth > 0;
    QFont font;
    if (ownField && !settings.noteFontFamily.isEmpty()) {
        font = QFont(settings.noteFontFamily);
        font.setPointSizeF(settings.noteFontPointSize > 0 ? settings.noteFontPointSize
                                                          : DefaultNotePointSize);
    } else {
        font = PageFonts::MakeFont(QStringLiteral("Arial"), false, false);
        font.setPointSizeF(DefaultNotePointSize);
    }

    // Without the editor's own field, wrap at a fixed screen resolution so the result is the same
    // on every machine.
    QImage screen(1, 1, QImage::Format_RGB32);
    screen.setDotsPerMeterX(qRound(ScreenDpi / 0.0254));
    screen.setDotsPerMeterY(qRound(ScreenDpi / 0.0254));
    // The field's wrap is a QTextEdit's: a document as wide as the field's viewport, words wrapped
    // at their boundaries and a word longer than a line broken anywhere.
    QTextDocument document;
    document.setDefaultFont(font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    if (!ownField)
        document.documentLayout()->setPaintDevice(&screen);
    document.setPlainText(text);
    document.setTextWidth(ownField ? settings.noteFieldWidth : DefaultNoteFieldWidth);
    document.size(); // lays the document out

    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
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

LayoutPage::LayoutPage(PageContext& context, const DocumentSettings& settings, int slot,
                       QHash<QString, QImage>* pictureCache)
    : m_context(context), m_settings(settings), m_pictureCache(pictureCache) {
    if (!context.Target())
        m_top = slot * PageContext::SheetHeight * 25.4;
}

void LayoutPage::SetFont(const QString& name, double size, bool bold, bool italic) {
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

void LayoutPage::Texts(std::span<const FixedText> texts) {
    for (const FixedText& item : texts) {
        const bool bold = item.style == TextStyle::B || item.style == TextStyle::BI;
        const bool italic = item.style == TextStyle::I || item.style == TextStyle::BI;
        SetFont(item.font, item.size, bold, italic);
        Text(item.x, item.y, QString::fromUtf8(item.text));
    }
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
    const QString key = path + u'\n' + background.name();
    QImage picture;
    if (m_pictureCache && m_pictureCache->contains(key)) {
        picture = m_pictureCache->value(key);
    } else {
        const LoadedImage loaded = LoadImageFile(path, background);
        if (!loaded.Ok()) {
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
    const int entries = std::min<int>(4, m_settings.signatories.size());
    for (int i = 0; i < entries; ++i) {
        const Signatory& signatory = m_settings.signatories.at(i);
        if (signatory.name.isEmpty() || signatory.name != name)
            continue;
        const double* place = placements[i];
        return Picture(QStringLiteral("\\PODPISY\\") + signatory.pictureFile, place[0], place[1], place[2],
                       place[3], m_settings.shade);
    }
    return true;
}

void LayoutPage::Path(const QPainterPath& path, const QRectF& pathRect, double x, double y, double width,
                      double height, const QColor& colour) {
    const double top = y + m_top;
    m_context.FillBox(PageContext::Mm(x), PageContext::Mm(top), PageContext::Mm(width),
                      PageContext::Mm(height), Qt::white);
    m_context.DrawPath(path, pathRect, PageContext::Mm(x), PageContext::Mm(top), PageContext::Mm(width),
                       PageContext::Mm(height), colour);
}
