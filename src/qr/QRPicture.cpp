/*
 * Turns an N x N matrix of dark and light modules into a vector picture. FromModules checks the
 * sizes, keeps the matrix and symbol details, and traces the outlines once through TraceOutlines.
 * Tracing marks each side where a dark module meets a light one as a directed edge on the lattice
 * of module corners, then walks those edges into closed loops that keep only their turning points.
 * Draw scales the stored path into any target over a white square, and ToImage renders through
 * Draw.
 */
#include "qr/QRPicture.h"

#include <QPainter>

#include <array>
#include <cstdint>

namespace {

// Step directions on the lattice (y grows downwards): east, south, west, north.
constexpr std::array<int, 4> kStepX = {1, 0, -1, 0};
constexpr std::array<int, 4> kStepY = {0, 1, 0, -1};

} // namespace

QRPicture QRPicture::FromModules(int modules, const std::vector<bool>& dark, int moduleSize,
                                 const QColor& colour, int version, int ecl, int mask) {
    // A matrix whose size is not modules squared, or a module size below 1, gives the null
    // picture, since modules stays 0.
    QRPicture picture;
    if (modules <= 0 || moduleSize <= 0 || dark.size() != std::size_t(modules) * std::size_t(modules))
        return picture;
    picture.m_modules = modules;
    picture.m_moduleSize = moduleSize;
    picture.m_version = version;
    picture.m_ecl = ecl;
    picture.m_mask = mask;
    picture.m_colour = colour;
    picture.m_dark = dark;
    picture.m_path = TraceOutlines(modules, dark, moduleSize);
    return picture;
}

QPainterPath QRPicture::TraceOutlines(int modules, const std::vector<bool>& dark, int moduleSize) {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    if (modules <= 0 || moduleSize <= 0 || dark.size() != std::size_t(modules) * std::size_t(modules))
        return path;

    const int n = modules;
    const int points = n + 1;
    auto isDark = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < n && y < n && dark[std::size_t(y) * n + x];
    };

    // Every boundary edge, directed clockwise around its dark module (dark on the right-hand side),
    // kept as a bit per direction at its start point.
    std::vector<std::uint8_t> out(std::size_t(points) * points, 0);
    auto at = [points](int x, int y) { return std::size_t(y) * points + x; };
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            if (!isDark(x, y))
                continue;
            // Bit d at a point is an edge leaving it in direction d, numbered as kStepX and
            // kStepY. A lone dark module at (0, 0) gets east at corner (0, 0), south at (1, 0),
            // west at (1, 1) and north at (0, 1): one clockwise square.
            if (!isDark(x, y - 1))
                out[at(x, y)] |= 1 << 0;
            if (!isDark(x + 1, y))
                out[at(x + 1, y)] |= 1 << 1;
            if (!isDark(x, y + 1))
                out[at(x + 1, y + 1)] |= 1 << 2;
            if (!isDark(x - 1, y))
                out[at(x, y + 1)] |= 1 << 3;
        }
    }

    // With moduleSize 120, lattice point (0, 0) lands at (59, 61) twips and point (1, 1) at (179,
    // 181).
    auto twipsX = [moduleSize](int x) { return qreal(x * moduleSize + moduleSize / 2 - 1); };
    auto twipsY = [moduleSize](int y) { return qreal(y * moduleSize + moduleSize / 2 + 1); };

    std::vector<QPoint> loop;
    std::vector<int> steps;
    for (int startY = 0; startY < points; ++startY) {
        for (int startX = 0; startX < points; ++startX) {
            // The while repeats because one point can have several outgoing edges, as where two
            // dark modules meet only at a corner.
            while (out[at(startX, startY)] != 0) {
                loop.clear();
                steps.clear();
                int x = startX;
                int y = startY;
                int direction = -1;
                do {
                    std::uint8_t& edges = out[at(x, y)];
                    int next = -1;
                    // The first step takes the lowest set bit. Each used edge is cleared, so no
                    // edge is walked twice and the outer while ends once the point has none left.
                    if (direction < 0) {
                        for (int d = 0; d < 4 && next < 0; ++d)
                            if (edges & (1 << d))
                                next = d;
                    } else {
                        // Where two dark modules touch only at a corner, keep hugging the same
                        // module: right turn first, then straight on, then left.
                        for (int turn : {1, 0, 3}) {
                            const int d = (direction + turn) % 4;
                            if (edges & (1 << d)) {
                                next = d;
                                break;
                            }
                        }
                    }
                    if (next < 0)
                        break; // cannot happen: every point has as many edges out as in
                    edges &= std::uint8_t(~(1 << next));
                    loop.push_back(QPoint(x, y));
                    steps.push_back(next);
                    x += kStepX[next];
                    y += kStepY[next];
                    direction = next;
                } while (x != startX || y != startY);

                // Keep only the points where the outline turns.
                const std::size_t count = steps.size();
                bool first = true;
                for (std::size_t i = 0; i < count; ++i) {
                    // A point is a vertex when the step arriving there differs from the step
                    // leaving it; for i = 0 the arriving step wraps to the last one. For the lone
                    // square all four steps differ, so all four corners are kept.
                    const int before = steps[(i + count - 1) % count];
                    if (before == steps[i])
                        continue;
                    const QPointF point(twipsX(loop[i].x()), twipsY(loop[i].y()));
                    if (first)
                        path.moveTo(point);
                    else
                        path.lineTo(point);
                    first = false;
                }
                // With the even-odd rule set above, loops around light holes inside dark areas
                // leave those holes unfilled.
                if (!first)
                    path.closeSubpath();
            }
        }
    }
    return path;
}

bool QRPicture::IsDark(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_modules || y >= m_modules)
        return false;
    return m_dark[std::size_t(y) * m_modules + x];
}

void QRPicture::Draw(QPainter& painter, const QRectF& target) const {
    if (IsNull() || target.isEmpty())
        return;
    // The picture's own side of (N + 1) x moduleSize twips is scaled separately on each axis, so a
    // non-square target stretches it. For 21 modules of 120 twips, 2640 twips drawn into 264
    // pixels scale by 0.1. save and restore keep the caller's painter state.
    const qreal size = SizeTwips();
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / size, target.height() / size);
    painter.setPen(Qt::NoPen);
    painter.fillRect(QRectF(0, 0, size, size), Qt::white);
    painter.fillPath(m_path, m_colour);
    painter.restore();
}

QImage QRPicture::ToImage(int pixels) const {
    if (IsNull() || pixels <= 0)
        return {};
    // The image is filled white first, and the painter is ended before returning so every stroke
    // has reached the image.
    QImage image(pixels, pixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    Draw(painter, QRectF(0, 0, pixels, pixels));
    painter.end();
    return image;
}

bool QRPicture::operator==(const QRPicture& other) const {
    return m_modules == other.m_modules && m_moduleSize == other.m_moduleSize &&
           m_version == other.m_version && m_ecl == other.m_ecl && m_mask == other.m_mask &&
           m_colour == other.m_colour && m_dark == other.m_dark && m_path == other.m_path;
}
