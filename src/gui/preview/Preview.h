#pragma once

#include "certificate/Certificate.h"
#include "document/CertificateLayout.h"
#include "document/PageContext.h"
#include "document/PreviewState.h"

#include <QImage>
#include <QMap>
#include <QWidget>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPainter;
class QScrollBar;
class QToolBar;

// The certificate preview window: the pages as they will be printed, with zoom, paging and
// scrolling, and the print and PDF commands.
//
// The pages on the surface are drawn once into one picture per page slot and only moved while
// scrolling; they are drawn again when the pages on the surface, the zoom or the certificate
// change. Slots are drawn when they come into view, so a high zoom holds only what is shown.
class Preview : public QWidget {
    Q_OBJECT

public:
    // Draws pages first..last (page p into slot p - first) on the context's preview document. The
    // per-source layout writes the page's customer data segments back into the certificate.
    using LayoutHook = std::function<bool(PageContext& context, Certificate& certificate,
                                          const DocumentSettings& settings, int first, int last)>;
    // Told the certificate's tag segments after a layout changed them (the editor keeps them).
    using SegmentsHook = std::function<void(const TagSegmentList& segments)>;

    explicit Preview(QWidget* parent = nullptr);
    ~Preview() override;

    // Shows this certificate in the layout the editor asked for. The page count is taken and the
    // window goes back to page 1 now when the window is shown, else when it is shown next.
    void Open(const Certificate& certificate, LayoutChoice choice, const DocumentSettings& settings);
    // The layout drawn for a choice: Testtext_new and Testtext_new_multi unless another is set.
    void SetLayoutHook(LayoutChoice choice, LayoutHook hook);
    LayoutHook Layout(LayoutChoice choice) const;
    void SetSegmentsHook(SegmentsHook hook) { m_segmentsHook = std::move(hook); }
    // Takes the tag segments a print run left in its copy of the certificate.
    void KeepSegments(const TagSegmentList& segments);
    // Run by the "Print" and "Print_pdf" buttons.
    void SetPrintHook(std::function<void()> hook) { m_printHook = std::move(hook); }
    void SetPrintPdfHook(std::function<void()> hook) { m_printPdfHook = std::move(hook); }

    const Certificate& CurrentCertificate() const { return m_certificate; }
    LayoutChoice Choice() const { return m_choice; }
    const DocumentSettings& Settings() const { return m_settings; }
    const PreviewState& State() const { return m_state; }
    QString CounterText() const;

    // Counts the pages again and shows page 1 from the top (after opening and after printing).
    void ResetToFirstPage();
    // While printing, nothing is drawn on the surface.
    void SetPrinting(bool printing);
    bool Printing() const { return m_printing; }

    // A wheel turn over the window: `delta` (120 a notch, forward positive) moves the vertical bar.
    void MouseWheel(Qt::KeyboardModifiers keys, int delta, const QPoint& position);

    // The picture of a page slot of the surface, drawn when it is not drawn yet.
    QImage SlotImage(int slot);
    // Where the surface (all its slots) lies in the viewport.
    QRect SurfaceRect() const;
    // Pages drawn since the window was made (each drawing of one slot counts one).
    int RenderedPages() const { return m_renderedPages; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildToolbar();
    void PlaceAtOpening();
    QAction* AddButton(const QString& key, const QString& tooltip, void (Preview::*handler)());

    void OnClose();
    void OnPrint();
    void OnPrintPdf();
    void OnZoomIn();
    void OnZoomOut();
    void OnFirst();
    void OnPrevious();
    void OnNext();
    void OnLast();
    void OnExport();
    void OnZoomEntry(int entry);
    void OnVerticalScroll(int value);
    void OnHorizontalScroll(int value);

    void RefreshCounter();
    void ApplyPendingReset();
    void ShowCurrentPageAtTop();
    void MoveSurfaceTo(double position);
    void SetVerticalValue(int value);
    void LayOut();
    void UpdateScrollBars();
    void ZoomChanged();

    void PaintViewport(QPainter& painter, const QRect& area);
    QRect SlotRect(int slot) const;
    const QImage& EnsureSlot(int slot);
    QImage RenderPage(int page);
    void DropPagesOffSurface();
    void DropAllPages();

    // Controls
    QToolBar* m_toolbar = nullptr;
    QLabel* m_caption = nullptr;
    QLineEdit* m_counter = nullptr;
    QComboBox* m_zoomList = nullptr;
    QWidget* m_viewport = nullptr;
    QScrollBar* m_verticalBar = nullptr;
    QScrollBar* m_horizontalBar = nullptr;

    // Document
    Certificate m_certificate;
    LayoutChoice m_choice = LayoutChoice::Standard;
    DocumentSettings m_settings;
    LayoutHook m_standardLayout;
    LayoutHook m_perSourceLayout;
    std::function<void()> m_printHook;
    std::function<void()> m_printPdfHook;
    SegmentsHook m_segmentsHook;

    // State
    PreviewState m_state;
    int m_zoomEntry = PreviewState::kHundredPercentEntry;
    bool m_updating = false;
    bool m_resetPending = false;
    bool m_printing = false;
    double m_position = 0.0; // document position at the viewport's top, in pages
    int m_left = 0;          // horizontal scroll, pixels

    // Pictures of the pages on the surface, by page number, at m_pagesZoom.
    PageContext m_context;
    QMap<int, QImage> m_pages;
    double m_pagesZoom = 0.0;
    int m_renderedPages = 0;
};
