/*
 * Shows a certificate as a vertical strip of page pictures in a black viewport, with a toolbar for
 * closing, print and PDF hooks, zoom and page navigation. PreviewState holds the page count,
 * current page, zoom and the mapping between the vertical bar's value and a page position; the
 * window reads it to size the bars and place the surface. Pages are drawn on demand by EnsureSlot
 * through the layout hook of the current choice into images via the PageContext. They are cached
 * by page number until the zoom changes, the page leaves the surface or the memory budget is
 * passed. Open defers the reset to page 1 until the window is visible, and each activation resets
 * again unless printing. m_updating marks bar changes made by code, so that OnVerticalScroll does
 * not move the current page for them.
 */
#include "gui/preview/Preview.h"

#include "document/PerSourceLayout.h"
#include "gui/widgets/Icons.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QToolBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Scroll steps of the bars, pixels.
constexpr int kVerticalSmallStep = 100;
constexpr int kVerticalLargeStep = 300;
constexpr int kHorizontalSmallStep = 15;
constexpr int kHorizontalLargeStep = 50;
// The horizontal bar shows only when the surface is wider than the viewport by more than this.
constexpr int kHorizontalSlack = 30;
// The vertical bar stops this far above the bottom of the viewport.
constexpr int kVerticalBarShortfall = 30;
// Page pictures kept beyond those in view stay under this size.
constexpr qsizetype kPageCacheBudget = qsizetype(128) * 1024 * 1024;

// Opening geometry, twips.
constexpr double kOpeningTop = 600.0;
constexpr double kOpeningWidth = 11900.0;
constexpr double kOpeningHeightReserve = 2000.0;

// Rounds to the nearest whole pixel using the state's twips-per-pixel ratio.
int TwipsToPixels(double twips) {
    return int(std::lround(twips / PreviewState::kTwipsPerPixel));
}

// The black area the page surface moves in; the window paints it.
class PreviewViewport : public QWidget {
public:
    using Painter = std::function<void(QPainter&, const QRect&)>;

    // The paint callback fills every requested area black first, so Qt need not clear the
    // background.
    PreviewViewport(QWidget* parent, Painter painter) : QWidget(parent), m_painter(std::move(painter)) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        m_painter(painter, event->rect());
    }

private:
    Painter m_painter;
};

// Toolbar pictures by button key.
QIcon ToolIcon(const QString& key) {
    // An unknown key looks up an empty name for Icons::Icon.
    static const QHash<QString, QString> kNames{
        {QStringLiteral("Close"), QStringLiteral("preview-close")},
        {QStringLiteral("Print"), QStringLiteral("preview-print")},
        {QStringLiteral("Print_pdf"), QStringLiteral("preview-pdf")},
        {QStringLiteral("Zoomin"), QStringLiteral("preview-zoom-in")},
        {QStringLiteral("Zoomout"), QStringLiteral("preview-zoom-out")},
        {QStringLiteral("First"), QStringLiteral("preview-first")},
        {QStringLiteral("Left"), QStringLiteral("preview-previous")},
        {QStringLiteral("Right"), QStringLiteral("preview-next")},
        {QStringLiteral("Last"), QStringLiteral("preview-last")},
        {QStringLiteral("excel"), QStringLiteral("preview-spreadsheet")},
        {QStringLiteral("word"), QStringLiteral("preview-document")}};
    return Icons::Icon(kNames.value(key));
}

} // namespace

// The default hooks draw with Testtext_new and Testtext_new_multi and report only whether they
// succeeded; SetLayoutHook can replace either. The toolbar is built before LayOut, which needs its
// height. Event filters on the viewport, both bars and, in BuildToolbar, the zoom list send every
// wheel turn to MouseWheel.
Preview::Preview(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Preview"));
    setWindowTitle(QStringLiteral("Preview"));
    setMinimumSize(320, 240);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);

    m_standardLayout = [](PageContext& context, Certificate& certificate, const DocumentSettings& settings,
                          int first, int last) {
        return Testtext_new(context, certificate, settings, first, last).Ok();
    };
    m_perSourceLayout = [](PageContext& context, Certificate& certificate, const DocumentSettings& settings,
                           int first, int last) {
        return Testtext_new_multi(context, certificate, settings, first, last).Ok();
    };

    BuildToolbar();

    m_viewport = new PreviewViewport(
        this, [this](QPainter& painter, const QRect& area) { PaintViewport(painter, area); });
    m_viewport->setObjectName(QStringLiteral("Picture1"));
    m_viewport->installEventFilter(this);

    m_verticalBar = new QScrollBar(Qt::Vertical, this);
    m_verticalBar->setObjectName(QStringLiteral("VScroll1"));
    m_verticalBar->setSingleStep(kVerticalSmallStep);
    m_verticalBar->setPageStep(kVerticalLargeStep);
    m_verticalBar->installEventFilter(this);
    connect(m_verticalBar, &QScrollBar::valueChanged, this, &Preview::OnVerticalScroll);

    m_horizontalBar = new QScrollBar(Qt::Horizontal, this);
    m_horizontalBar->setObjectName(QStringLiteral("HScroll1"));
    m_horizontalBar->setSingleStep(kHorizontalSmallStep);
    m_horizontalBar->setPageStep(kHorizontalLargeStep);
    m_horizontalBar->installEventFilter(this);
    connect(m_horizontalBar, &QScrollBar::valueChanged, this, &Preview::OnHorizontalScroll);

    // The context is given the state's zoom before any page is drawn; RenderPage sets both again
    // for each page.
    m_context.SetTarget(false);
    m_context.SetZoom(m_state.Zoom());
    // The window gets its final geometry before LayOut places the children inside it.
    PlaceAtOpening();
    LayOut();
    UpdateScrollBars();
    RefreshCounter();
}

Preview::~Preview() = default;

// The key serves as the action's text and its object name, and it picks the icon.
QAction* Preview::AddButton(const QString& key, const QString& tooltip, void (Preview::*handler)()) {
    QAction* action = m_toolbar->addAction(ToolIcon(key), key);
    action->setObjectName(key);
    action->setToolTip(tooltip);
    connect(action, &QAction::triggered, this, handler);
    return action;
}

void Preview::BuildToolbar() {
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setAutoFillBackground(true);
    m_toolbar->setPalette(QGuiApplication::palette());
    m_toolbar->setIconSize(QSize(24, 24));
    m_toolbar->setMovable(false);

    AddButton(QStringLiteral("Close"), QStringLiteral("Close Window"), &Preview::OnClose);
    m_toolbar->addSeparator();
    AddButton(QStringLiteral("Print"), QStringLiteral("Print document"), &Preview::OnPrint);
    AddButton(QStringLiteral("Print_pdf"), QStringLiteral("PDF create"), &Preview::OnPrintPdf);
    m_toolbar->addSeparator();
    AddButton(QStringLiteral("Zoomin"), QStringLiteral("Zoom in"), &Preview::OnZoomIn);
    AddButton(QStringLiteral("Zoomout"), QStringLiteral("Zoom out"), &Preview::OnZoomOut);
    m_toolbar->addSeparator();
    AddButton(QStringLiteral("First"), QStringLiteral("First Page"), &Preview::OnFirst);
    AddButton(QStringLiteral("Left"), QStringLiteral("Prev Page"), &Preview::OnPrevious);
    AddButton(QStringLiteral("Right"), QStringLiteral("Next Page"), &Preview::OnNext);
    AddButton(QStringLiteral("Last"), QStringLiteral("Last Page"), &Preview::OnLast);
    m_toolbar->addSeparator();

    m_caption = new QLabel(QStringLiteral("STRANA:"), m_toolbar);
    m_caption->setObjectName(QStringLiteral("Text2"));
    m_caption->setContentsMargins(4, 0, 4, 0);
    m_toolbar->addWidget(m_caption);
    m_counter = new QLineEdit(m_toolbar);
    m_counter->setObjectName(QStringLiteral("Text1"));
    m_counter->setReadOnly(true);
    // Sized to fit a counter of up to three-digit pages, plus 8 pixels.
    m_counter->setFixedWidth(m_counter->fontMetrics().horizontalAdvance(QStringLiteral(" 000 ze 000 ")) + 8);
    m_toolbar->addWidget(m_counter);
    m_toolbar->addSeparator();

    m_zoomList = new QComboBox(m_toolbar);
    m_zoomList->setObjectName(QStringLiteral("Combo1"));
    m_zoomList->addItems(PreviewState::ZoomEntries());
    // Editable so that the page width and whole page ratios can be shown as a percentage.
    m_zoomList->setEditable(true);
    // The line edit is read-only, so the editable list can show computed percentages without
    // accepting typed text.
    m_zoomList->lineEdit()->setReadOnly(true);
    m_zoomList->setInsertPolicy(QComboBox::NoInsert);
    m_zoomList->setCurrentIndex(PreviewState::kHundredPercentEntry);
    m_zoomList->setMinimumContentsLength(10);
    m_zoomList->installEventFilter(this);
    // activated fires only on the operator's choice, not on setCurrentIndex from code, which is
    // why zoom-in and zoom-out call OnZoomEntry themselves.
    connect(m_zoomList, &QComboBox::activated, this, &Preview::OnZoomEntry);
    m_toolbar->addWidget(m_zoomList);
    m_toolbar->addSeparator();

    // Both export buttons lead to OnExport, which only refreshes the counter.
    AddButton(QStringLiteral("excel"), QStringLiteral("export to Excel"), &Preview::OnExport);
    AddButton(QStringLiteral("word"), QStringLiteral("export to Word"), &Preview::OnExport);
}

// Without a primary screen, a 1024x768 area is assumed. The height is the screen height minus a
// reserve, never below the minimum height; the top offset and width are fixed amounts converted
// from twips.
void Preview::PlaceAtOpening() {
    QRect screenArea(0, 0, 1024, 768);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        screenArea = screen->availableGeometry();
    const int height = std::max(minimumHeight(), screenArea.height() - TwipsToPixels(kOpeningHeightReserve));
    setGeometry(screenArea.left(), screenArea.top() + TwipsToPixels(kOpeningTop),
                TwipsToPixels(kOpeningWidth), height);
}

// The certificate is copied in and all cached pictures are dropped. A hidden window keeps the
// reset pending until showEvent applies it, so the page count is taken once the window is shown.
void Preview::Open(const Certificate& certificate, LayoutChoice choice, const DocumentSettings& settings) {
    m_certificate = certificate;
    m_choice = choice;
    m_settings = settings;
    DropAllPages();
    m_resetPending = true;
    if (isVisible())
        ApplyPendingReset();
}

// Pictures drawn by the previous hook are dropped so that the new hook redraws every page.
void Preview::SetLayoutHook(LayoutChoice choice, LayoutHook hook) {
    (choice == LayoutChoice::Standard ? m_standardLayout : m_perSourceLayout) = std::move(hook);
    DropAllPages();
    m_viewport->update();
}

Preview::LayoutHook Preview::Layout(LayoutChoice choice) const {
    return choice == LayoutChoice::Standard ? m_standardLayout : m_perSourceLayout;
}

// The segments hook is called only when the list actually changes.
void Preview::KeepSegments(const TagSegmentList& segments) {
    if (m_certificate.tagSegments == segments)
        return;
    m_certificate.tagSegments = segments;
    if (m_segmentsHook)
        m_segmentsHook(segments);
}

QString Preview::CounterText() const {
    return m_counter->text();
}

void Preview::ApplyPendingReset() {
    if (!m_resetPending)
        return;
    m_resetPending = false;
    ResetToFirstPage();
}

// Clears any pending reset, recounts the pages for the current certificate and choice, and drops
// all pictures. The bars are resized before their value is set to 0, so the new range already
// applies.
void Preview::ResetToFirstPage() {
    m_resetPending = false;
    m_state.Reset(PageCount(m_certificate, m_choice));
    DropAllPages();
    UpdateScrollBars();
    SetVerticalValue(0);
    MoveSurfaceTo(0.0);
    RefreshCounter();
}

// Leaving printing mode repaints, so slots left white while printing get real pictures.
void Preview::SetPrinting(bool printing) {
    m_printing = printing;
    if (!printing)
        m_viewport->update();
}

void Preview::RefreshCounter() {
    m_counter->setText(m_state.CounterText());
}

// Toolbar commands

void Preview::OnClose() {
    close();
}

void Preview::OnPrint() {
    if (m_printHook)
        m_printHook();
}

void Preview::OnPrintPdf() {
    if (m_printPdfHook)
        m_printPdfHook();
}

void Preview::OnExport() {
    RefreshCounter();
}

// The state picks the next entry from the current zoom. The list is set and the entry applied
// directly, because setCurrentIndex does not emit activated.
void Preview::OnZoomIn() {
    const int entry = PreviewState::ZoomInEntry(m_state.Zoom());
    m_zoomList->setCurrentIndex(entry);
    OnZoomEntry(entry);
}

void Preview::OnZoomOut() {
    const int entry = PreviewState::ZoomOutEntry(m_state.Zoom());
    m_zoomList->setCurrentIndex(entry);
    OnZoomEntry(entry);
}

// With no pages the list returns to the entry in use. Page-width and whole-page zooms are computed
// from the whole window's size in twips. An entry with no positive ratio is ignored and changes
// nothing. The bars must be updated with the new zoom before ShowCurrentPageAtTop clamps to their
// maximum.
void Preview::OnZoomEntry(int entry) {
    if (m_state.PageCount() < 1) {
        // Nothing to zoom: the list keeps showing the zoom in use.
        m_zoomList->setCurrentIndex(m_zoomEntry);
        return;
    }
    const double widthTwips = width() * PreviewState::kTwipsPerPixel;
    const double heightTwips = height() * PreviewState::kTwipsPerPixel;
    if (entry == PreviewState::kPageWidthEntry)
        m_state.SetZoom(PreviewState::PageWidthZoom(widthTwips), ZoomMode::PageWidth);
    else if (entry == PreviewState::kWholePageEntry)
        m_state.SetZoom(PreviewState::WholePageZoom(widthTwips, heightTwips), ZoomMode::WholePage);
    else if (PreviewState::EntryRatio(entry) > 0)
        m_state.SetZoom(PreviewState::EntryRatio(entry), ZoomMode::Fixed);
    else
        return;
    // Remembered so that a refused later choice can put the list back to this entry.
    m_zoomEntry = entry;
    ZoomChanged();
    LayOut();
    UpdateScrollBars();
    ShowCurrentPageAtTop();
}

// The context gets the new zoom, and every picture is dropped because it was drawn at the old one.
void Preview::ZoomChanged() {
    m_context.SetZoom(m_state.Zoom());
    DropAllPages();
    m_viewport->update();
}

void Preview::OnFirst() {
    {
        // m_updating stays set while the bar is moved, so OnVerticalScroll only moves the surface
        // and does not recompute the current page; the rollback clears it before the counter is
        // refreshed.
        const QScopedValueRollback updating(m_updating, true);
        m_state.GoFirst();
        DropPagesOffSurface();
        // Page 1 from the top, with the bar at its start so that the two agree.
        SetVerticalValue(0);
        MoveSurfaceTo(0.0);
    }
    RefreshCounter();
}

void Preview::OnPrevious() {
    {
        const QScopedValueRollback updating(m_updating, true);
        // GoPrevious and GoNext report whether the page changed; at either end, nothing moves.
        if (m_state.GoPrevious()) {
            DropPagesOffSurface();
            ShowCurrentPageAtTop();
        }
    }
    RefreshCounter();
}

void Preview::OnNext() {
    {
        const QScopedValueRollback updating(m_updating, true);
        if (m_state.GoNext()) {
            DropPagesOffSurface();
            ShowCurrentPageAtTop();
        }
    }
    RefreshCounter();
}

void Preview::OnLast() {
    {
        const QScopedValueRollback updating(m_updating, true);
        m_state.GoLast();
        DropPagesOffSurface();
        ShowCurrentPageAtTop();
    }
    RefreshCounter();
}

// Scrolling

void Preview::SetVerticalValue(int value) {
    const QScopedValueRollback updating(m_updating, true);
    m_verticalBar->setValue(value);
}

// wanted is the zero-based position of the current page's top. The bar value is clamped to its
// maximum, and the surface goes to the smaller of wanted and the clamped value's position. Near
// the end, the surface therefore stops where the bar stops instead of running past the last page.
void Preview::ShowCurrentPageAtTop() {
    // The current page at the top; near the end the bar stops where the last page's bottom shows.
    const double wanted = m_state.Current() - 1;
    const int value = std::clamp(m_state.ScrollFromPosition(wanted), 0, m_verticalBar->maximum());
    SetVerticalValue(value);
    MoveSurfaceTo(std::min(wanted, m_state.PositionFromScroll(value)));
}

void Preview::MoveSurfaceTo(double position) {
    m_position = position;
    m_viewport->update();
}

// Only an operator's scroll lets the state pick a new current page from the position; when it
// does, pictures off the new surface are dropped and the counter follows. Scrolls made by code
// only move the surface.
void Preview::OnVerticalScroll(int value) {
    const double position = m_state.PositionFromScroll(value);
    if (!m_updating && m_state.FollowPosition(position)) {
        DropPagesOffSurface();
        RefreshCounter();
    }
    MoveSurfaceTo(position);
}

void Preview::OnHorizontalScroll(int value) {
    m_left = value;
    m_viewport->update();
}

// The delta is subtracted from the bar value and clamped to its range. For example, value 500 and
// one forward notch of 120 give 380. setValue then drives OnVerticalScroll like an operator's
// scroll.
void Preview::MouseWheel(Qt::KeyboardModifiers keys, int delta, const QPoint& position) {
    Q_UNUSED(keys);
    Q_UNUSED(position);
    // A forward turn (positive delta) moves towards the top of the document.
    const int value =
        std::clamp(m_verticalBar->value() - delta, m_verticalBar->minimum(), m_verticalBar->maximum());
    m_verticalBar->setValue(value);
}

void Preview::wheelEvent(QWheelEvent* event) {
    MouseWheel(event->modifiers(), event->angleDelta().y(), event->position().toPoint());
    event->accept();
}

// Returning true consumes the event, so the bars and the list never scroll by their own steps.
bool Preview::eventFilter(QObject* watched, QEvent* event) {
    // The wheel works on the window wherever it turns: the bars and the zoom list would otherwise
    // scroll by their own steps.
    if (event->type() == QEvent::Wheel && (watched == m_viewport || watched == m_verticalBar ||
                                           watched == m_horizontalBar || watched == m_zoomList)) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        MouseWheel(wheel->modifiers(), wheel->angleDelta().y(),
                   mapFromGlobal(wheel->globalPosition().toPoint()));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Window geometry

void Preview::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    ApplyPendingReset();
}

// Skipped while printing, since the print dialog and message boxes take and return activation in
// the middle of a run.
void Preview::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Every time the window becomes active it counts the pages again and starts on page 1.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_printing)
        ResetToFirstPage();
}

// Page-width and whole-page zooms are recomputed for the new size, and the list's text shows the
// resulting percentage; a fixed zoom stays as it was. The current page is placed at the top only
// when there are pages.
void Preview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const double widthTwips = width() * PreviewState::kTwipsPerPixel;
    const double heightTwips = height() * PreviewState::kTwipsPerPixel;
    if (m_state.Mode() == ZoomMode::PageWidth) {
        m_state.SetZoom(PreviewState::PageWidthZoom(widthTwips), ZoomMode::PageWidth);
        m_zoomList->setEditText(PreviewState::ZoomText(m_state.Zoom()));
        ZoomChanged();
    } else if (m_state.Mode() == ZoomMode::WholePage) {
        m_state.SetZoom(PreviewState::WholePageZoom(widthTwips, heightTwips), ZoomMode::WholePage);
        m_zoomList->setEditText(PreviewState::ZoomText(m_state.Zoom()));
        ZoomChanged();
    }
    LayOut();
    UpdateScrollBars();
    if (m_state.PageCount() > 0)
        ShowCurrentPageAtTop();
}

// The toolbar spans the top. The viewport takes the rest except the vertical bar's width and the
// horizontal bar's height, at least 1 pixel each way. The vertical bar is shortened by the
// shortfall, and the horizontal bar sits under the viewport; both are placed even when hidden.
void Preview::LayOut() {
    const int toolbarHeight = m_toolbar->sizeHint().height();
    m_toolbar->setGeometry(0, 0, width(), toolbarHeight);
    const int barWidth = m_verticalBar->sizeHint().width();
    const int barHeight = m_horizontalBar->sizeHint().height();
    const int viewWidth = std::max(1, width() - barWidth);
    const int viewHeight = std::max(1, height() - toolbarHeight - barHeight);
    m_viewport->setGeometry(0, toolbarHeight, viewWidth, viewHeight);
    m_verticalBar->setGeometry(viewWidth, toolbarHeight, barWidth,
                               std::max(1, viewHeight - kVerticalBarShortfall));
    m_horizontalBar->setGeometry(0, toolbarHeight + viewHeight, viewWidth, barHeight);
}

// The vertical range is the document height minus the viewport height, and the bar shows only when
// the document is taller. The horizontal bar shows only when the surface is wider by more than the
// slack: with an 800-pixel view, a surface of 820 shows no bar, while 840 gives a range of 0..40.
// m_left is read back from the bar after setRange, which keeps its value within the range.
void Preview::UpdateScrollBars() {
    const QScopedValueRollback updating(m_updating, true);
    const int viewHeight = m_viewport->height();
    const int viewWidth = m_viewport->width();
    m_state.SetViewportHeight(viewHeight);
    const int documentHeight = m_state.PageCount() > 0 ? m_state.ScrollEnd() : 0;
    m_verticalBar->setRange(0, std::max(0, documentHeight - viewHeight));
    m_verticalBar->setVisible(documentHeight > viewHeight);

    const int surfaceWidth = int(std::lround(m_state.SurfaceWidthPixels()));
    const bool wide = m_state.PageCount() > 0 && surfaceWidth > viewWidth + kHorizontalSlack;
    m_horizontalBar->setRange(0, wide ? surfaceWidth - viewWidth : 0);
    m_horizontalBar->setVisible(wide);
    m_left = m_horizontalBar->value();
}

// The page surface

QRect Preview::SlotRect(int slot) const {
    const double pageHeight = m_state.PageHeightPixels();
    const int top = int(std::lround(m_state.SurfaceTop(m_position) + slot * pageHeight));
    return QRect(-m_left, top, int(std::lround(m_state.SurfaceWidthPixels())), int(std::lround(pageHeight)));
}

QRect Preview::SurfaceRect() const {
    const int slots = std::max(0, m_state.Last() - m_state.First() + 1);
    const QRect first = SlotRect(0);
    return QRect(first.left(), first.top(), first.width(),
                 int(std::lround(slots * m_state.PageHeightPixels())));
}

// Only slots that meet the repainted area are fetched; a null picture, while printing or after a
// failed render, is shown as a white page.
void Preview::PaintViewport(QPainter& painter, const QRect& area) {
    painter.fillRect(area, Qt::black);
    const int slots = m_state.Last() - m_state.First() + 1;
    for (int slot = 0; slot < slots; ++slot) {
        const QRect rect = SlotRect(slot);
        if (!rect.intersects(area))
            continue;
        const QImage& image = EnsureSlot(slot);
        if (image.isNull())
            painter.fillRect(rect, Qt::white);
        else
            painter.drawImage(rect.topLeft(), image);
    }
}

// A slot outside the surface gives a null image; any other is rendered if it is not cached yet.
QImage Preview::SlotImage(int slot) {
    if (slot < 0 || slot > m_state.Last() - m_state.First())
        return QImage();
    return EnsureSlot(slot);
}

// A zoom change empties the cache before any lookup. While printing, uncached pages are not
// rendered, and the static null image is returned. Before rendering, the cache is estimated with
// the new page counted at 4 bytes per pixel; over the budget, every picture whose slot misses the
// viewport is dropped. Example: at 1000x1400 pixels each page is 5.6 MB, so about 23 are held
// before pruning starts. The returned reference points into m_pages and stays valid only until the
// cache is next changed.
const QImage& Preview::EnsureSlot(int slot) {
    static const QImage none;
    if (m_pagesZoom != m_state.Zoom()) {
        DropAllPages();
        m_pagesZoom = m_state.Zoom();
    }
    const int page = m_state.First() + slot;
    auto found = m_pages.find(page);
    if (found != m_pages.end())
        return found.value();
    if (m_printing)
        return none;

    // Keep memory in bounds at high zoom: pictures out of view go first.
    const qsizetype pageBytes = qsizetype(std::lround(m_state.SurfaceWidthPixels())) *
                                qsizetype(std::lround(m_state.PageHeightPixels())) * 4;
    qsizetype held = pageBytes;
    for (const QImage& image : std::as_const(m_pages))
        held += image.sizeInBytes();
    if (held > kPageCacheBudget) {
        const QRect view = m_viewport->rect();
        for (auto it = m_pages.begin(); it != m_pages.end();) {
            if (!SlotRect(it.key() - m_state.First()).intersects(view))
                it = m_pages.erase(it);
            else
                ++it;
        }
    }
    return m_pages.insert(page, RenderPage(page)).value();
}

// Each page begins its own document on a fresh image at the current zoom; a failed start returns a
// null image, which is cached like any other picture.
QImage Preview::RenderPage(int page) {
    QImage image;
    m_context.SetTarget(false);
    m_context.SetZoom(m_state.Zoom());
    if (!m_context.BeginDocument(&image, false, PageContext::kSheetWidth, PageContext::kSheetHeight))
        return QImage();
    const bool standard = m_choice == LayoutChoice::Standard;
    const LayoutHook& layout = standard ? m_standardLayout : m_perSourceLayout;
    // The standard page label shows when the range drawn ends after page 1: page 1 of a longer
    // document is drawn as the start of a range, its second page falling outside the picture.
    const int rangeLast = standard && page == 1 && m_state.Last() > 1 ? 2 : page;
    if (layout) {
        // Segments changed by the drawing are passed on through the segments hook, as KeepSegments
        // does.
        const TagSegmentList before = m_certificate.tagSegments;
        layout(m_context, m_certificate, m_settings, page, rangeLast);
        if (m_certificate.tagSegments != before && m_segmentsHook)
            m_segmentsHook(m_certificate.tagSegments);
    } else {
        // Without a hook, the picture is a single blank page.
        m_context.NewPage(0);
    }
    if (m_context.IsActive())
        m_context.EndDocument();
    ++m_renderedPages;
    return image;
}

// Keeps only pictures of pages still on the surface, between First and Last.
void Preview::DropPagesOffSurface() {
    for (auto it = m_pages.begin(); it != m_pages.end();) {
        if (it.key() < m_state.First() || it.key() > m_state.Last())
            it = m_pages.erase(it);
        else
            ++it;
    }
    m_viewport->update();
}

void Preview::DropAllPages() {
    m_pages.clear();
    if (m_viewport)
        m_viewport->update();
}
