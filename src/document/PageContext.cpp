/*
 * Draws certificate pages on either a printer (a QPagedPaintDevice, possibly a PDF writer) or a
 * preview surface through one QPainter. BeginDocument chooses the target, sets the resolution and
 * printer offsets and switches to inches; EndDocument ends the painter and restores the saved
 * unit. Every drawing call first passes EnsureActive, which restarts a resumable printer job whose
 * painter has ended and issues a page break that NewPage deferred. Coordinates are converted from
 * the current unit to inches, shifted by the printer offsets when those are in use, then scaled by
 * the target's dots per inch. Font settings only mark the font dirty; it is built and applied at
 * the next text.
 */
#include "document/PageContext.h"

#include "document/PageFonts.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainterPath>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

namespace {

// Bottom band of each preview page slot that keeps stacked pages visibly apart.
constexpr double kSeparatorTop = 11.62;
// Both in inches, as NewPage passes them to FillInches; the band for slot n starts at 11.62 + n ×
// kSheetHeight.
constexpr double kSeparatorHeight = 0.06;

// Width 0 with a cosmetic pen draws one device pixel whatever the resolution or transform.
QPen Hairline(const QColor& colour) {
    QPen pen(colour, 0);
    pen.setCosmetic(true);
    return pen;
}

} // namespace

PageContext::PageContext() = default;

PageContext::~PageContext() {
    // Ends a painter still open so the device finishes its output.
    if (m_painter.isActive())
        m_painter.end();
}

void PageContext::SetPrinter(QPagedPaintDevice* printer) {
    m_printer = printer;
    // With zero margins the PDF writer's drawable area is its whole page.
    if (auto* writer = dynamic_cast<QPdfWriter*>(printer))
        writer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void PageContext::SetTarget(bool printer) {
    m_target = printer;
    // A preview never restarts a printer job in EnsureActive.
    if (!printer)
        m_resumable = false;
}

void PageContext::SetZoom(double zoom) {
    // Zero or negative values are ignored; a new zoom takes effect at the next BeginDocument.
    if (zoom > 0)
        m_zoom = zoom;
}

bool PageContext::StartPainter(QPaintDevice* device) {
    if (!m_painter.begin(device)) {
        m_lastError = QStringLiteral("Nelze zahájit tisk na zvoleném zařízení.");
        return false;
    }
    m_painter.setRenderHint(QPainter::TextAntialiasing);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform);
    m_painter.setPen(Hairline(Qt::black));
    m_painter.setBrush(Qt::NoBrush);
    // A newly begun painter has no page font yet, so the next text applies it.
    m_fontDirty = true;
    return true;
}

void PageContext::ComputeOffsets() {
    m_offsetX = 0.0;
    m_offsetY = 0.0;
    if (!m_printer)
        return;
    // The drawable area as the device itself reports it (margins of a printer come rounded).
    const double printableWidth = double(m_printer->width()) / std::max(1, m_printer->logicalDpiX());
    const double printableHeight = double(m_printer->height()) / std::max(1, m_printer->logicalDpiY());
    // The margins are taken as equal on both sides. Example: an 8.27 in wide page with 8.0 in
    // printable gives an offset of 0.135 in.
    m_offsetX = (m_pageWidth - printableWidth) / 2.0;
    m_offsetY = (m_pageHeight - printableHeight) / 2.0;
}

bool PageContext::BeginDocument(QPaintDevice* surface, bool target, double pageWidth, double pageHeight) {
    if (m_painter.isActive())
        m_painter.end();
    m_lastError.clear();
    m_target = target;
    m_pageWidth = pageWidth;
    m_pageHeight = pageHeight;
    m_pageBreakPending = false;
    m_resumable = false;
    ComputeOffsets();
    // The caller's unit is saved here and put back on each failure below and in EndDocument.
    m_savedUnit = m_unit;
    m_unit = PageUnit::Inch;
    m_documentUnit = PageUnit::Inch;
    m_position = QPointF();

    if (target) {
        if (!m_printer) {
            m_lastError = QStringLiteral("Není vybrána tiskárna.");
            m_unit = m_savedUnit;
            return false;
        }
        // Printer positions are shifted by the offsets so that page coordinates land on the
        // physical page.
        m_useOffsets = true;
        m_dpiX = m_printer->logicalDpiX();
        m_dpiY = m_printer->logicalDpiY();
        if (!StartPainter(m_printer)) {
            m_unit = m_savedUnit;
            return false;
        }
        // Only a started printer document can be restarted by EnsureActive after its painter ends.
        m_resumable = true;
        return true;
    }

    if (!surface) {
        m_lastError = QStringLiteral("Chybí plocha náhledu.");
        m_unit = m_savedUnit;
        return false;
    }
    m_useOffsets = false;
    // Example: zoom 2 draws the preview at twice kPreviewDpi pixels per inch.
    m_dpiX = kPreviewDpi * m_zoom;
    m_dpiY = kPreviewDpi * m_zoom;
    if (auto* image = dynamic_cast<QImage*>(surface)) {
        const int width = std::max(1, int(std::lround(pageWidth * m_dpiX)));
        const int height = std::max(1, int(std::lround(pageHeight * m_dpiY)));
        // The image is reallocated only when size or format differ, so redrawing at the same zoom
        // reuses it.
        if (image->width() != width || image->height() != height || image->format() != QImage::Format_RGB32)
            *image = QImage(width, height, QImage::Format_RGB32);
        // A null image means the allocation failed.
        if (image->isNull()) {
            m_lastError = QStringLiteral("Na náhled stránky není dost paměti.");
            m_unit = m_savedUnit;
            return false;
        }
    }
    if (!StartPainter(surface)) {
        m_unit = m_savedUnit;
        return false;
    }
    // Starts each preview from a white page, as earlier drawings may still be on a reused image.
    m_painter.fillRect(QRect(0, 0, surface->width(), surface->height()), Qt::white);
    return true;
}

bool PageContext::BeginWithoutOffsets(double pageWidth, double pageHeight, PageUnit unit) {
    if (!BeginDocument(nullptr, true, pageWidth, pageHeight))
        return false;
    // Clearing the offsets after BeginDocument makes page coordinates map straight to device
    // pixels.
    m_offsetX = 0.0;
    m_offsetY = 0.0;
    m_unit = unit;
    // Stored so that a restarted job in EnsureActive uses the same unit.
    m_documentUnit = unit;
    return true;
}

bool PageContext::EndDocument() {
    bool ok = true;
    if (m_painter.isActive())
        ok = m_painter.end();
    m_pageBreakPending = false;
    // m_resumable is left set, so a later drawing call on a printer target starts a new job.
    m_unit = m_savedUnit;
    if (!ok)
        m_lastError = QStringLiteral("Tisk se nepodařilo dokončit.");
    return ok;
}

bool PageContext::EnsureActive() {
    if (!m_painter.isActive()) {
        // A printer document ended page by page goes on as a new job with the same geometry.
        if (!m_target || !m_resumable || !m_printer)
            return false;
        m_dpiX = m_printer->logicalDpiX();
        m_dpiY = m_printer->logicalDpiY();
        if (!StartPainter(m_printer))
            return false;
        // Mirrors BeginDocument: the caller's unit is saved for EndDocument and the document's
        // unit is used again.
        m_savedUnit = m_unit;
        m_unit = m_documentUnit;
        m_pageBreakPending = false;
        return true;
    }
    // The break is issued only when something is drawn after NewPage, so a document ending with
    // NewPage adds no blank page.
    if (m_pageBreakPending) {
        m_pageBreakPending = false;
        if (m_target && m_printer)
            m_printer->newPage();
    }
    return true;
}

void PageContext::NewPage(int slot) {
    if (m_target) {
        if (m_painter.isActive())
            m_pageBreakPending = true;
        return;
    }
    // On the preview a black band near the bottom of slot n separates it from the next one.
    FillInches(QRectF(0.0, kSeparatorTop + slot * kSheetHeight, kSheetWidth, kSeparatorHeight), Qt::black);
}

// Example: in millimetres 25.4 gives 1 inch; in points 72 gives 1 inch.
double PageContext::ToInches(double value) const {
    switch (m_unit) {
    case PageUnit::Millimetre:
        return value / 25.4;
    case PageUnit::Point:
        return value / 72.0;
    case PageUnit::Inch:
        break;
    }
    return value;
}

QPointF PageContext::ToDevice(double xInches, double yInches) const {
    // Offsets are subtracted because the printer draws from the corner of its printable area, not
    // of the page.
    if (m_useOffsets) {
        xInches -= m_offsetX;
        yInches -= m_offsetY;
    }
    return QPointF(xInches * m_dpiX, yInches * m_dpiY);
}

QRectF PageContext::BoxToDevice(double x, double y, double width, double height) const {
    const double left = ToInches(x);
    const double top = ToInches(y);
    // normalized turns a negative width or height into a valid rectangle.
    return QRectF(ToDevice(left, top), ToDevice(left + ToInches(width), top + ToInches(height))).normalized();
}

void PageContext::SetFontName(const QString& name) {
    m_fontName = name;
    m_fontDirty = true;
}

void PageContext::SetFontSize(double points) {
    m_fontSize = points;
    m_fontDirty = true;
}

void PageContext::SetFontBold(bool bold) {
    m_fontBold = bold;
    m_fontDirty = true;
}

void PageContext::SetFontItalic(bool italic) {
    m_fontItalic = italic;
    m_fontDirty = true;
}

QFont PageContext::CurrentFont() const {
    QFont font = PageFonts::MakeFont(m_fontName, m_fontBold, m_fontItalic);
    font.setPointSizeF(std::max(m_fontSize, 0.1));
    return font;
}

void PageContext::ApplyFont() {
    QFont font = PageFonts::MakeFont(m_fontName, m_fontBold, m_fontItalic);
    // Points mean the same physical size on every target: scale by the target's pixels per inch
    // against the resolution the device reports to the font engine.
    const int deviceDpi = std::max(1, m_painter.device()->logicalDpiY());
    // Example: a target drawn at 192 pixels per inch on a device reporting 96 dpi sets a 10 pt
    // font as 20 pt, so it prints 10 pt in physical size.
    font.setPointSizeF(std::max(m_fontSize, 0.1) * m_dpiY / deviceDpi);
    m_painter.setFont(font);
    // Kept to turn the top-of-text position into the baseline in PrintText.
    m_ascent = QFontMetricsF(m_painter.font(), m_painter.device()).ascent();
    m_fontDirty = false;
}

void PageContext::SetX(double x) {
    m_position.setX(ToDevice(ToInches(x), 0.0).x());
}

void PageContext::SetY(double y) {
    m_position.setY(ToDevice(0.0, ToInches(y)).y());
}

// The reverse of SetX: pixels back to inches, the offset added back, then converted to the current
// unit.
double PageContext::CurrentX() const {
    double inches = m_position.x() / m_dpiX + (m_useOffsets ? m_offsetX : 0.0);
    return m_unit == PageUnit::Millimetre ? inches * 25.4
           : m_unit == PageUnit::Point    ? inches * 72.0
                                          : inches;
}

double PageContext::CurrentY() const {
    double inches = m_position.y() / m_dpiY + (m_useOffsets ? m_offsetY : 0.0);
    return m_unit == PageUnit::Millimetre ? inches * 25.4
           : m_unit == PageUnit::Point    ? inches * 72.0
                                          : inches;
}

void PageContext::PrintText(const QString& text) {
    if (!EnsureActive())
        return;
    if (m_fontDirty)
        ApplyFont();
    QString shown = PageFonts::IsSymbolFont(m_fontName) ? PageFonts::MapSymbolText(text) : text;
    shown.remove(QChar(0)); // padding characters print as nothing
    if (shown.isEmpty())
        return;
    m_painter.setPen(Hairline(Qt::black));
    // The position stands for the top of the text; adding the ascent gives the baseline drawText
    // expects.
    m_painter.drawText(QPointF(m_position.x(), m_position.y() + m_ascent), shown);
    // Advancing x by the printed width lets Continue go on right after this text.
    m_position.rx() += QFontMetricsF(m_painter.font(), m_painter.device()).horizontalAdvance(shown);
}

void PageContext::DrawLine(double x1, double y1, double x2, double y2) {
    if (!EnsureActive())
        return;
    m_painter.setPen(Hairline(Qt::black));
    m_painter.drawLine(ToDevice(ToInches(x1), ToInches(y1)), ToDevice(ToInches(x2), ToInches(y2)));
}

void PageContext::DrawBox(double x, double y, double width, double height) {
    if (!EnsureActive())
        return;
    m_painter.setPen(Hairline(Qt::black));
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(BoxToDevice(x, y, width, height));
}

void PageContext::FillBox(double x, double y, double width, double height, const QColor& colour) {
    if (!EnsureActive())
        return;
    const QRectF box = BoxToDevice(x, y, width, height);
    m_painter.fillRect(box, colour);
    m_painter.setPen(Hairline(colour));
    // A hairline outline in the same colour keeps a box thinner than one device pixel visible.
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(box);
}

void PageContext::FillInches(const QRectF& inches, const QColor& colour) {
    if (!EnsureActive())
        return;
    // Taken directly in inches, bypassing the current unit.
    const QRectF box =
        QRectF(ToDevice(inches.left(), inches.top()), ToDevice(inches.right(), inches.bottom())).normalized();
    m_painter.fillRect(box, colour);
    m_painter.setPen(Hairline(colour));
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(box);
}

// Rejects negative sizes and pictures whose right edge passes the page width less the horizontal
// offset; example: page 8.27, offset 0.135 gives a limit of 8.135.
bool PageContext::PictureFits(double x, double width, double height) const {
    if (width < 0 || height < 0)
        return false;
    return !(x + width > m_pageWidth - m_offsetX);
}

void PageContext::DrawPicture(const QImage& picture, double x, double y, double width, double height) {
    if (!PictureFits(x, width, height) || picture.isNull() || !EnsureActive())
        return;
    // x and y go to ToDevice without ToInches, so they are read as inches.
    const QRectF box = QRectF(ToDevice(x, y), ToDevice(x + width, y + height));
    m_painter.drawImage(box, picture);
}

void PageContext::DrawPath(const QPainterPath& path, const QRectF& pathRect, double x, double y, double width,
                           double height, const QColor& colour) {
    if (!PictureFits(x, width, height) || pathRect.isEmpty() || !EnsureActive())
        return;
    const QRectF box = QRectF(ToDevice(x, y), ToDevice(x + width, y + height));
    QTransform transform;
    transform.translate(box.left(), box.top());
    // Maps pathRect onto the box: a 100-unit-wide pathRect on a 200-pixel-wide box scales by 2,
    // after its left edge is moved to 0.
    transform.scale(box.width() / pathRect.width(), box.height() / pathRect.height());
    transform.translate(-pathRect.left(), -pathRect.top());
    // save and restore keep the transform and the empty pen from affecting later drawing.
    m_painter.save();
    m_painter.setTransform(transform);
    m_painter.setPen(Qt::NoPen);
    m_painter.fillPath(path, colour);
    m_painter.restore();
}
