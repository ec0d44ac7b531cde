#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>

#include <vector>

class QPainter;

// Scalable picture of one QR symbol: a white square in twips with the dark modules as traced
// outlines, filled with the even-odd rule, half a module of margin on every side.
class QRPicture {
public:
    // The null picture: what a failed generation gives.
    QRPicture() = default;

    // Builds the picture of an N x N module matrix (row-major, true = dark) with modules of
    // moduleSize twips. version, ecl and mask describe the symbol for callers and tests.
    static QRPicture FromModules(int modules, const std::vector<bool>& dark, int moduleSize,
                                 const QColor& colour, int version = 0, int ecl = -1, int mask = -1);

    // Traces the boundaries between dark and light modules into closed outlines on the lattice of
    // module corners; lattice point (x, y) lies at (x * moduleSize + moduleSize / 2 - 1,
    // y * moduleSize + moduleSize / 2 + 1) twips. Vertices stand only where an outline turns.
    static QPainterPath TraceOutlines(int modules, const std::vector<bool>& dark, int moduleSize);

    bool IsNull() const { return m_modules == 0; }
    int Modules() const { return m_modules; }
    int ModuleSize() const { return m_moduleSize; }
    // Side of the square picture in twips: (N + 1) x module size.
    int SizeTwips() const { return (m_modules + 1) * m_moduleSize; }
    int Version() const { return m_version; }
    // Error correction level actually used: 0 = L, 1 = M, 2 = Q, 3 = H.
    int Ecl() const { return m_ecl; }
    int Mask() const { return m_mask; }
    QColor Colour() const { return m_colour; }
    // Outlines of the dark modules in twips, picture origin at (0, 0).
    const QPainterPath& Path() const { return m_path; }
    // Module (x, y) of the symbol, row 0 at the top; false outside the symbol.
    bool IsDark(int x, int y) const;

    // Draws the picture stretched into target with any painter (preview, printer, PDF); vector
    // drawing, so it stays sharp at any size. A null picture draws nothing.
    void Draw(QPainter& painter, const QRectF& target) const;
    // Renders the picture into a square image of pixels x pixels; a null image for a null picture.
    QImage ToImage(int pixels) const;

    bool operator==(const QRPicture& other) const;
    bool operator!=(const QRPicture& other) const { return !(*this == other); }

private:
    int m_modules = 0;
    int m_moduleSize = 0;
    int m_version = 0;
    int m_ecl = -1;
    int m_mask = -1;
    QColor m_colour;
    std::vector<bool> m_dark;
    QPainterPath m_path;
};
