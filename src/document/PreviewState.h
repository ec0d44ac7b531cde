#pragma once

#include "document/PageContext.h"

#include <QString>
#include <QStringList>

// How the preview zoom is chosen: a fixed ratio of the zoom list, or from the window's size.
enum class ZoomMode { Fixed, PageWidth, WholePage };

// Paging, zoom and scrolling rules of the certificate preview, kept apart from its widgets.
//
// The document is N pages stacked downwards; the page surface holds pages First() .. Last()
// (at most three slots) and the current page P lies between them. Document positions are
// counted in pages from the top of page 1 (a real number); pixels are screen pixels at
// PageContext::kPreviewDpi.
class PreviewState {
public:
    static constexpr int kMaxSlots = 3;
    static constexpr double kTwipsPerPixel = 1440.0 / PageContext::kPreviewDpi;
    // Height of one page on the screen at 100 %.
    static constexpr double kPagePixels = PageContext::kSheetHeight * PageContext::kPreviewDpi;
    // Black gap above page 1 (and below the last page) in the viewport.
    static constexpr double kSurfaceMargin = 22.0;
    // Sheet width and the height the whole-page zoom leaves for one page, in twips.
    static constexpr double kSheetWidthTwips = 11900.0;
    static constexpr double kWholePageHeightTwips = 16840.0;
    static constexpr double kWholePageReserveTwips = 850.0;

    // Zoom list: "400 %" .. "25 %", then "Page Width" and "Whole Page".
    static constexpr int kPageWidthEntry = 7;
    static constexpr int kWholePageEntry = 8;
    static constexpr int kHundredPercentEntry = 3;
    static QStringList ZoomEntries();
    // Ratio of a fixed entry; 0 for "Page Width", "Whole Page" and positions outside the list.
    static double EntryRatio(int entry);
    // The list entry the zoom buttons select from the current zoom.
    static int ZoomInEntry(double zoom);
    static int ZoomOutEntry(double zoom);
    static double PageWidthZoom(double windowWidthTwips);
    static double WholePageZoom(double windowWidthTwips, double windowHeightTwips);
    // The zoom as the list shows it after a resize: " 95.3 %".
    static QString ZoomText(double zoom);
    // The page counter: " 1 ze 3".
    static QString CounterText(int page, int count);

    // New document of `pageCount` pages: page 1 current, the surface from page 1.
    void Reset(int pageCount);
    int PageCount() const { return m_count; }
    int Current() const { return m_current; }
    int First() const { return m_first; }
    int Last() const { return m_last; }
    int Slots() const { return m_slots; }
    QString CounterText() const { return CounterText(m_current, m_count); }

    // Page buttons. Each returns true when the surface has to be moved to the current page.
    bool GoFirst();
    bool GoPrevious();
    bool GoNext();
    bool GoLast();
    // The vertical bar was moved to `position`: the current page follows it. True when P changed.
    bool FollowPosition(double position);

    double Zoom() const { return m_zoom; }
    ZoomMode Mode() const { return m_mode; }
    void SetZoom(double zoom, ZoomMode mode);

    // Height of one page and width of the surface at the current zoom, in pixels.
    double PageHeightPixels() const { return kPagePixels * m_zoom; }
    double SurfaceWidthPixels() const { return PageContext::kSheetWidth * PageContext::kPreviewDpi * m_zoom; }
    // Top of the surface in the viewport when `position` is at the viewport's top.
    double SurfaceTop(double position) const;
    // The vertical bar maps linearly onto the document: value 0 is its top, ScrollEnd() its end.
    // The end is chosen from the page height and the viewport's height so that the bar's last
    // value (ScrollEnd() - viewport height) shows the bottom of the last page above the margin.
    void SetViewportHeight(int pixels) { m_viewportHeight = pixels; }
    int ScrollEnd() const;
    double PositionFromScroll(int value) const;
    int ScrollFromPosition(double position) const;

private:
    // The surface follows the current page.
    void FollowCurrent();

    int m_count = 0;
    int m_current = 1;
    int m_first = 1;
    int m_last = 0;
    int m_slots = 0;
    double m_zoom = 1.0;
    ZoomMode m_mode = ZoomMode::Fixed;
    int m_viewportHeight = 0;
};
