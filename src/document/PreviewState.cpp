/*
 * Keeps the preview's navigation and zoom state. It holds the page count, the window of pages
 * first..last drawn into slots, the current page and the zoom ratio and mode. Reset(pageCount)
 * sets up the window. The Go methods and FollowPosition move the current page, and FollowCurrent
 * then moves the window to keep it in view. The scroll helpers convert between scroll-bar values
 * and fractional page positions, such as 2.5 for the middle of page 3. They read the page count,
 * so they follow Reset.
 */
#include "document/PreviewState.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

struct ZoomEntry {
    const char* text;
    double ratio;
};

constexpr std::array<ZoomEntry, 9> kEntries{{{"400 %", 4.0},
                                             {"200 %", 2.0},
                                             {"150 %", 1.5},
                                             {"100 %", 1.0},
                                             {"75 %", 0.75},
                                             {"50 %", 0.5},
                                             {"25 %", 0.25},
                                             {"Page Width", 0.0},
                                             {"Whole Page", 0.0}}};

// A number as the counter and the zoom list write it: a leading space before a positive value.
QString SignedText(double value) {
    // Uses up to 15 significant digits with trailing zeros dropped, so 100 gives " 100" and 12.5
    // gives " 12.5".
    const QString digits = QString::number(value, 'g', 15);
    return value < 0 ? digits : QLatin1Char(' ') + digits;
}

} // namespace

QStringList PreviewState::ZoomEntries() {
    QStringList texts;
    for (const ZoomEntry& entry : kEntries)
        texts.append(QString::fromLatin1(entry.text));
    return texts;
}

double PreviewState::EntryRatio(int entry) {
    if (entry < 0 || entry >= int(kEntries.size()))
        return 0.0;
    return kEntries[size_t(entry)].ratio;
}

int PreviewState::ZoomInEntry(double zoom) {
    // Returns the entry of the next larger ratio, and never moves past entry 0. For example, 1.2
    // gives entry 2 (150 %).
    if (zoom >= 2.0)
        return 0;
    if (zoom >= 1.5)
        return 1;
    if (zoom >= 1.0)
        return 2;
    if (zoom >= 0.75)
        return 3;
    if (zoom >= 0.5)
        return 4;
    return 5;
}

int PreviewState::ZoomOutEntry(double zoom) {
    // From a listed ratio one step down; from between two ratios to the lower one.
    if (zoom > 2.0)
        return 1;
    if (zoom > 1.5)
        return 2;
    if (zoom > 1.0)
        return 3;
    if (zoom > 0.75)
        return 4;
    if (zoom > 0.5)
        return 5;
    return 6;
}

double PreviewState::PageWidthZoom(double windowWidthTwips) {
    return windowWidthTwips / kSheetWidthTwips;
}

double PreviewState::WholePageZoom(double windowWidthTwips, double windowHeightTwips) {
    return std::min((windowHeightTwips - kWholePageReserveTwips) / kWholePageHeightTwips,
                    windowWidthTwips / kSheetWidthTwips);
}

QString PreviewState::ZoomText(double zoom) {
    // Rounds to one decimal place: 0.8333 gives floor(833.8) = 833, so the text is " 83.3 %".
    const double percent = std::floor(zoom * 1000.0 + 0.5) * 0.1;
    return SignedText(percent) + QStringLiteral(" %");
}

QString PreviewState::CounterText(int page, int count) {
    // For example, page 3 of 10 gives " 3 ze 10".
    return SignedText(page) + QStringLiteral(" ze") + SignedText(count);
}

void PreviewState::Reset(int pageCount) {
    m_count = std::max(0, pageCount);
    // Up to two pages gets one slot each, and an empty document gets none. More than two pages
    // uses kMaxSlots.
    m_slots = m_count > 2 ? kMaxSlots : m_count;
    m_first = 1;
    m_last = std::min(m_count, m_slots);
    m_current = 1;
}

void PreviewState::FollowCurrent() {
    // The window starts at the current page and is pulled back from the end. With 3 slots and 10
    // pages, current page 9 gives 9..11, which is clamped to 8..10.
    if (m_count > m_slots) {
        m_first = m_current;
        m_last = m_first + m_slots - 1;
    } else {
        m_first = 1;
        m_last = m_count;
    }
    if (m_last > m_count) {
        m_last = m_count;
        m_first = m_count > m_slots ? m_last - m_slots + 1 : 1;
    }
}

bool PreviewState::GoFirst() {
    m_current = 1;
    m_first = 1;
    m_last = std::min(m_count, m_slots);
    return true;
}

bool PreviewState::GoPrevious() {
    if (m_current <= 1)
        return false;
    --m_current;
    FollowCurrent();
    return true;
}

bool PreviewState::GoNext() {
    const int before = m_current;
    // Widens the window by one page and slides `first` so it keeps m_slots pages. Returns true
    // only when the current page moved.
    if (m_last < m_count) {
        ++m_last;
        if (m_count > m_slots)
            m_first = m_last - m_slots + 1;
    }
    if (m_current < m_count)
        ++m_current;
    return m_current != before;
}

bool PreviewState::GoLast() {
    m_last = m_count;
    m_current = m_count;
    m_first = m_count > m_slots ? m_count - m_slots + 1 : 1;
    return true;
}

bool PreviewState::FollowPosition(double position) {
    // Position 2.4 lies in page 3. The current page only moves toward that page and stays within
    // 1..count.
    const int page = int(std::floor(position)) + 1;
    const int before = m_current;
    if (page < m_current && m_current > 1)
        m_current = std::max(1, page);
    else if (page > m_current && m_current < m_count)
        m_current = std::min(page, m_count);
    if (m_current == before)
        return false;
    FollowCurrent();
    return true;
}

void PreviewState::SetZoom(double zoom, ZoomMode mode) {
    // The fit modes pass ratio 0, so they keep the previous ratio until their own zoom is
    // computed.
    if (zoom > 0)
        m_zoom = zoom;
    m_mode = mode;
}

double PreviewState::SurfaceTop(double position) const {
    // Example: position 2.5 with first page 2 puts the surface top one margin minus 1.5 page
    // heights from the view's top.
    return kSurfaceMargin - PageHeightPixels() * (position - (m_first - 1));
}

int PreviewState::ScrollEnd() const {
    const double document = m_count * PageHeightPixels();
    const double view = m_viewportHeight;
    // When the viewport cannot even hold both margins, the end is the document height plus two
    // margins.
    if (view <= 2.0 * kSurfaceMargin + 1.0)
        return int(std::lround(document + 2.0 * kSurfaceMargin));
    // At the end value less the viewport the document's bottom sits one margin above the
    // viewport's bottom: document * (1 - (end - view) / end) = view - 2 * margin.
    return int(std::lround(document * view / (view - 2.0 * kSurfaceMargin)));
}

double PreviewState::PositionFromScroll(int value) const {
    const int end = ScrollEnd();
    if (m_count < 1 || end <= 0)
        return 0.0;
    // A linear map from scroll value to page position; ScrollFromPosition undoes it, up to
    // rounding.
    return m_count * double(value) / end;
}

int PreviewState::ScrollFromPosition(double position) const {
    if (m_count < 1)
        return 0;
    return int(std::lround(position * ScrollEnd() / m_count));
}
