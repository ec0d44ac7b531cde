#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QString>

class QImage;
class QPagedPaintDevice;
class QPaintDevice;
class QPainterPath;

// Unit of the positions given to SetX, SetY, DrawLine, DrawBox and FillBox.
enum class PageUnit { Inch, Millimetre, Point };

// The one drawing context of certificates and labels: page primitives that draw the same page on
// the preview surface (at a zoom), on a printer or into the PDF writer.
//
// Positions are measured from the sheet's top-left corner, x to the right and y downwards, in the
// current unit (inches inside a document). On the printer target every position is moved by the
// offsets of the printer's printable area; on the preview it is scaled by the zoom only.
class PageContext {
public:
    // Screen resolution of the preview at 100 % (a sheet is 1122 pixels high).
    static constexpr double kPreviewDpi = 96.0;
    // A certificate sheet (A4) in inches.
    static constexpr double kSheetWidth = 8.26;
    static constexpr double kSheetHeight = 11.69;
    static constexpr double Mm(double millimetres) { return millimetres / 25.4; }

    PageContext();
    ~PageContext();
    PageContext(const PageContext&) = delete;
    PageContext& operator=(const PageContext&) = delete;

    // The device printing goes to: a QPrinter or a QPdfWriter (not owned). A PDF writer gets no
    // margins: its printable area is the whole sheet. The printer's printable area also sets the
    // offsets of a preview document.
    void SetPrinter(QPagedPaintDevice* printer);
    QPagedPaintDevice* Printer() const { return m_printer; }
    // true: draw on the printer; false: draw on the preview surface. Kept between documents.
    void SetTarget(bool printer);
    bool Target() const { return m_target; }
    // Preview zoom ratio, 1 = 100 %; not used for the printer.
    void SetZoom(double zoom);
    double Zoom() const { return m_zoom; }

    // Starts a document of the given page size (inches). Printer target: opens the job on the
    // printer device (surface unused). Preview target: draws on `surface`; a QImage surface is
    // re-created at zoom x page size, other surfaces are used at their size. Clears the surface.
    // Returns false with LastError() when the device cannot be opened.
    bool BeginDocument(QPaintDevice* surface, bool target, double pageWidth, double pageHeight);
    // Starts a printer job without printable-area offsets, positions in `unit` (package labels).
    bool BeginWithoutOffsets(double pageWidth, double pageHeight, PageUnit unit);
    // Ends the print job (or the drawing on the surface) and gives back the unit in use before.
    bool EndDocument();
    // Printer: the next drawing starts a new sheet (none when the document ends first).
    // Preview: draws the separator across the bottom of the page in `slot`.
    void NewPage(int slot);
    bool IsActive() const { return m_painter.isActive(); }
    QString LastError() const { return m_lastError; }

    void SetUnit(PageUnit unit) { m_unit = unit; }
    PageUnit Unit() const { return m_unit; }
    double OffsetX() const { return m_offsetX; }
    double OffsetY() const { return m_offsetY; }
    double PageWidth() const { return m_pageWidth; }
    double PageHeight() const { return m_pageHeight; }

    void SetFontName(const QString& name);
    void SetFontSize(double points);
    void SetFontBold(bool bold);
    void SetFontItalic(bool italic);
    QString FontName() const { return m_fontName; }
    double FontSize() const { return m_fontSize; }
    bool FontBold() const { return m_fontBold; }
    bool FontItalic() const { return m_fontItalic; }
    // The face the current font name resolves to.
    QFont CurrentFont() const;

    // Current position, in the current unit.
    void SetX(double x);
    void SetY(double y);
    double CurrentX() const;
    double CurrentY() const;

    // Prints the text with the top-left corner of its line box at the current position and moves
    // the current x just after it; y stays. No wrapping, no clipping.
    void PrintText(const QString& text);
    // Hairlines in black. The current position does not move.
    void DrawLine(double x1, double y1, double x2, double y2);
    void DrawBox(double x, double y, double width, double height);
    // Inside and outline in the colour.
    void FillBox(double x, double y, double width, double height, const QColor& colour);
    // Picture stretched into the box; position and size in inches whatever the unit. Nothing is
    // drawn for a negative size or a box reaching past the printable right edge.
    void DrawPicture(const QImage& picture, double x, double y, double width, double height);
    // Vector picture: `path` in its own coordinates, `pathRect` its whole extent, mapped onto the
    // box (inches) and filled in the colour; same rules as DrawPicture.
    void DrawPath(const QPainterPath& path, const QRectF& pathRect, double x, double y, double width,
                  double height, const QColor& colour = Qt::black);

private:
    bool StartPainter(QPaintDevice* device);
    bool EnsureActive();
    void ComputeOffsets();
    double ToInches(double value) const;
    QPointF ToDevice(double xInches, double yInches) const;
    QRectF BoxToDevice(double x, double y, double width, double height) const;
    bool PictureFits(double x, double width, double height) const;
    void FillInches(const QRectF& inches, const QColor& colour);
    void ApplyFont();

    QPainter m_painter;
    QPagedPaintDevice* m_printer = nullptr;
    bool m_target = false;
    double m_zoom = 1.0;
    double m_offsetX = 0.0;
    double m_offsetY = 0.0;
    double m_pageWidth = kSheetWidth;
    double m_pageHeight = kSheetHeight;
    PageUnit m_unit = PageUnit::Inch;
    PageUnit m_savedUnit = PageUnit::Inch;
    PageUnit m_documentUnit = PageUnit::Inch;
    // Device pixels per inch of the open target, and whether positions take the offsets.
    double m_dpiX = kPreviewDpi;
    double m_dpiY = kPreviewDpi;
    bool m_useOffsets = false;
    // A printer document that EndDocument closed resumes on the next drawing call.
    bool m_resumable = false;
    bool m_pageBreakPending = false;
    QPointF m_position; // device pixels
    QString m_lastError;

    QString m_fontName = QStringLiteral("Arial");
    double m_fontSize = 10.0;
    bool m_fontBold = false;
    bool m_fontItalic = false;
    bool m_fontDirty = true;
    double m_ascent = 0.0;
};
