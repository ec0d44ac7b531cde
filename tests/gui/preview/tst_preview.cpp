// Preview paging, zoom and scrolling rules, and the preview window driven offscreen.
#include "document/CertificateLayout.h"
#include "document/PageContext.h"
#include "document/PreviewState.h"
#include "gui/preview/Preview.h"

#include "support/PerSourceBatch.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>

#include <cmath>

namespace {

// Encodes a page number as a colour, so pixel checks can tell which page a slot shows. For
// example, page 12 gives (120, 200, 135). Red and blue stay within 0 to 255 only up to page 25.
QColor PageColour(int page) {
    return QColor(10 * page, 200, 255 - 10 * page);
}

// Per-source pages that show their page number as a colour; records the ranges asked for.
Preview::LayoutHook ColourPages(QList<QPair<int, int>>* ranges) {
    // Layout hook that records each requested (first, last) range. For each page it fills a 2 by 2
    // box at (1, 1), shifted down one sheet height for every page after the first, and calls
    // NewPage with the page's index relative to first. It then ends the document and reports
    // success.
    return [ranges](PageContext& context, const Certificate&, const DocumentSettings&, int first, int last) {
        ranges->append({first, last});
        for (int page = first; page <= last; ++page) {
            context.FillBox(1.0, 1.0 + (page - first) * PageContext::kSheetHeight, 2.0, 2.0,
                            PageColour(page));
            context.NewPage(page - first);
        }
        context.EndDocument();
        return true;
    };
}

// A sealed certificate whose only content is its source count; the per-source layout makes one
// page per source, so PerSource(12) gives 12 pages.
Certificate PerSource(int quantity) {
    Certificate certificate;
    certificate.kind = SourceKind::Sealed;
    certificate.sealedCount = QString::number(quantity);
    return certificate;
}

// A sealed certificate with `rows` grid rows, each filled in columns 1, 2 and 5. With 45 rows the
// standard layout gives three pages, as the window test checks.
Certificate SealedWithRows(int rows) {
    Certificate certificate;
    certificate.kind = SourceKind::Sealed;
    certificate.number = QStringLiteral("0012");
    certificate.numberYear = QStringLiteral("24");
    certificate.customer = QStringLiteral("Nemocnice Na Homolce");
    certificate.sourceType = QStringLiteral("BEO -> 2");
    certificate.nuclide = QStringLiteral("Cs-137");
    certificate.sealedCount = QString::number(rows);
    certificate.issueDate = QStringLiteral("12.03.24");
    for (int row = 1; row <= rows; ++row) {
        certificate.grid.setCell(row, 1, QStringLiteral("S%1").arg(row));
        certificate.grid.setCell(row, 2, QStringLiteral("370"));
        certificate.grid.setCell(row, 5, QStringLiteral("10.03.24"));
    }
    return certificate;
}

// Compact paging text: current page, then the first and last slot; for example, current 4 in slots
// 4 to 6 gives "P4 4-6".
QString PagesText(const PreviewState& state) {
    return QStringLiteral("P%1 %2-%3").arg(state.Current()).arg(state.First()).arg(state.Last());
}

} // namespace

// The first group of slots checks PreviewState without a window. The window group shows a Preview
// and drives it through its named toolbar actions and child widgets.
class PreviewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void zoomButtonSteps_data();
    void zoomButtonSteps();
    void zoomListAndTexts();
    void zoomFromWindowSize_data();
    void zoomFromWindowSize();
    void paging_data();
    void paging();
    void scrollingFollowsDocument();

    void windowPagesThroughPerSourceDocument();
    void windowZoomButtonsAndWholePage();
    void windowWheelScrollsWithoutRedrawing();
    void windowDrawsStandardPagesAsOneRange();
    void windowActivationStartsOnPageOne();
    void previewDrawsPerSourcePages();

private:
    static void Click(Preview& preview, const QString& key);
};

// Zoom in picks the next larger list entry and zoom out the next smaller one. From an exact entry
// both move past it (2.0 gives 400 % and 150 %), from a value between two entries they go to those
// neighbours (1.75 gives 200 % and 150 %), and both ends hold at 400 % and 25 %.
void PreviewTest::zoomButtonSteps_data() {
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QString>("zoomIn");
    QTest::addColumn<QString>("zoomOut");
    QTest::newRow("400 stays") << 4.0 << "400 %"
                               << "200 %";
    QTest::newRow("between 2 and 4") << 3.0 << "400 %"
                                     << "200 %";
    QTest::newRow("exactly 2") << 2.0 << "400 %"
                               << "150 %";
    QTest::newRow("between 1.5 and 2") << 1.75 << "200 %"
                                       << "150 %";
    QTest::newRow("exactly 1.5") << 1.5 << "200 %"
                                 << "100 %";
    QTest::newRow("between 1 and 1.5") << 1.2 << "150 %"
                                       << "100 %";
    QTest::newRow("exactly 1") << 1.0 << "150 %"
                               << "75 %";
    QTest::newRow("page width 0.95") << 0.95 << "100 %"
                                     << "75 %";
    QTest::newRow("exactly 0.75") << 0.75 << "100 %"
                                  << "50 %";
    QTest::newRow("between 0.5 and 0.75") << 0.6 << "75 %"
                                          << "50 %";
    QTest::newRow("exactly 0.5") << 0.5 << "75 %"
                                 << "25 %";
    QTest::newRow("between 0.25 and 0.5") << 0.3 << "50 %"
                                          << "25 %";
    QTest::newRow("25 stays") << 0.25 << "50 %"
                              << "25 %";
}

void PreviewTest::zoomButtonSteps() {
    QFETCH(double, zoom);
    QFETCH(QString, zoomIn);
    QFETCH(QString, zoomOut);
    const QStringList entries = PreviewState::ZoomEntries();
    // QStringList::value returns an empty string for an index out of range, so a wrong entry index
    // fails the comparison instead of crashing.
    QCOMPARE(entries.value(PreviewState::ZoomInEntry(zoom)), zoomIn);
    QCOMPARE(entries.value(PreviewState::ZoomOutEntry(zoom)), zoomOut);
}

void PreviewTest::zoomListAndTexts() {
    QCOMPARE(PreviewState::ZoomEntries(), QStringList({"400 %", "200 %", "150 %", "100 %", "75 %", "50 %",
                                                       "25 %", "Page Width", "Whole Page"}));
    // The two last entries have ratio 0 because their zoom comes from the window size, not from
    // the list.
    const QList<double> ratios{4, 2, 1.5, 1, 0.75, 0.5, 0.25, 0, 0};
    for (int entry = 0; entry < ratios.size(); ++entry)
        QCOMPARE(PreviewState::EntryRatio(entry), ratios[entry]);

    // Zoom text has a leading space and at most one decimal, with ".0" dropped. The step between
    // 95.3 % and 95.4 % lies between 0.95349 and 0.9535.
    QCOMPARE(PreviewState::ZoomText(1.0), QStringLiteral(" 100 %"));
    QCOMPARE(PreviewState::ZoomText(0.95333), QStringLiteral(" 95.3 %"));
    QCOMPARE(PreviewState::ZoomText(0.95349), QStringLiteral(" 95.3 %"));
    QCOMPARE(PreviewState::ZoomText(0.9535), QStringLiteral(" 95.4 %"));
    QCOMPARE(PreviewState::ZoomText(1.4), QStringLiteral(" 140 %"));

    // The counter reads " current ze total", with no padding for two-digit numbers.
    QCOMPARE(PreviewState::CounterText(1, 3), QStringLiteral(" 1 ze 3"));
    QCOMPARE(PreviewState::CounterText(12, 12), QStringLiteral(" 12 ze 12"));
}

void PreviewTest::zoomFromWindowSize_data() {
    QTest::addColumn<double>("widthTwips");
    QTest::addColumn<double>("heightTwips");
    QTest::addColumn<double>("pageWidth");
    QTest::addColumn<double>("wholePage");
    // A width of 11900 twips is one sheet at 100 %, so half that width gives 0.5 and double gives
    // 2.0. Whole page is limited by the tighter side: the low window gives 0.5 even though its
    // width alone would allow 1.0.
    QTest::newRow("one sheet") << 11900.0 << 17690.0 << 1.0 << 1.0;
    QTest::newRow("low window") << 11900.0 << 9270.0 << 1.0 << 0.5;
    QTest::newRow("narrow window") << 5950.0 << 17690.0 << 0.5 << 0.5;
    QTest::newRow("wide window") << 23800.0 << 34530.0 << 2.0 << 2.0;
}

void PreviewTest::zoomFromWindowSize() {
    QFETCH(double, widthTwips);
    QFETCH(double, heightTwips);
    QFETCH(double, pageWidth);
    QFETCH(double, wholePage);
    QCOMPARE(PreviewState::PageWidthZoom(widthTwips), pageWidth);
    QCOMPARE(PreviewState::WholePageZoom(widthTwips, heightTwips), wholePage);
}

void PreviewTest::paging_data() {
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("buttons"); // F first, L left, R right, E last
    QTest::addColumn<int>("slots");
    QTest::addColumn<QString>("expected");
    // Every row fits one rule: the slots start at the current page, pulled back so they end at the
    // last page. For example, in 12 pages EL gives current 11, so the start is min(11, 10) = 10,
    // giving "P11 10-12". In 5 pages ELL gives current 3, so the start is min(3, 3), giving "P3
    // 3-5".
    QTest::newRow("opened") << 12 << "" << 3 << "P1 1-3";
    QTest::newRow("per-source 12, last") << 12 << "E" << 3 << "P12 10-12";
    QTest::newRow("right moves the window") << 12 << "RRR" << 3 << "P4 4-6";
    QTest::newRow("left follows the page") << 12 << "RRRLL" << 3 << "P2 2-4";
    QTest::newRow("left from the end") << 12 << "EL" << 3 << "P11 10-12";
    QTest::newRow("left near the end keeps three slots") << 5 << "ELL" << 3 << "P3 3-5";
    QTest::newRow("left further") << 5 << "ELLL" << 3 << "P2 2-4";
    QTest::newRow("right at the end stays") << 5 << "ER" << 3 << "P5 3-5";
    QTest::newRow("left on page 1 stays") << 12 << "L" << 3 << "P1 1-3";
    QTest::newRow("first after last") << 12 << "EF" << 3 << "P1 1-3";
    QTest::newRow("two pages") << 2 << "R" << 2 << "P2 1-2";
    QTest::newRow("two pages, last and left") << 2 << "EL" << 2 << "P1 1-2";
    QTest::newRow("one page") << 1 << "RE" << 1 << "P1 1-1";
    QTest::newRow("three pages") << 3 << "RR" << 3 << "P3 1-3";
}

void PreviewTest::paging() {
    QFETCH(int, pages);
    QFETCH(QString, buttons);
    QFETCH(int, slots);
    QFETCH(QString, expected);
    PreviewState state;
    state.Reset(pages);
    // The slot count is three for three or more pages, and otherwise the page count, as the
    // two-page and one-page rows show.
    QCOMPARE(state.Slots(), slots);
    for (QChar button : buttons) {
        if (button == 'F')
            state.GoFirst();
        else if (button == 'L')
            state.GoPrevious();
        else if (button == 'R')
            state.GoNext();
        else
            state.GoLast();
        // The current page must lie within the slots after every single button, not only at the
        // end.
        QVERIFY(state.First() <= state.Current() && state.Current() <= state.Last());
    }
    QCOMPARE(PagesText(state), expected);
    QCOMPARE(state.PageCount(), pages);
}

void PreviewTest::scrollingFollowsDocument() {
    PreviewState state;
    state.Reset(12);
    // The scroll range depends on the zoom, so it is fixed at 200 % before the mapping is checked.
    state.SetZoom(2.0, ZoomMode::Fixed);
    // The bar maps linearly: its end is the end of the document.
    QCOMPARE(state.PositionFromScroll(0), 0.0);
    QCOMPARE(state.PositionFromScroll(state.ScrollEnd()), 12.0);
    QCOMPARE(state.PositionFromScroll(state.ScrollEnd() / 2),
             12.0 * (state.ScrollEnd() / 2) / state.ScrollEnd());
    // ScrollFromPosition inverts the mapping and rounds to the nearest integer, so position 6.0 of
    // 12 lands on half the range.
    QCOMPARE(state.ScrollFromPosition(6.0), int(std::lround(state.ScrollEnd() / 2.0)));

    // The bar's last value shows the bottom of the last page one margin above the viewport's bottom.
    state.SetViewportHeight(600);
    const double atEnd = state.PositionFromScroll(state.ScrollEnd() - 600);
    state.FollowPosition(atEnd);
    // After following the end position, the slots are 10 to 12, so the bottom is the surface top
    // plus three page heights. It must sit one margin above the viewport's 600-pixel bottom,
    // within a pixel.
    const double bottom = state.SurfaceTop(atEnd) + (12 - state.First() + 1) * state.PageHeightPixels();
    QVERIFY2(std::abs(bottom - (600 - PreviewState::kSurfaceMargin)) < 1.0,
             qPrintable(QString::number(bottom)));
    // Back to "P1 1-3", so the cases below start from the opening state.
    state.GoFirst();

    // FollowPosition returns true when the slots change. Position 5.5 lies on page 6 (whole part
    // plus one), so the slots become 6 to 8.
    QVERIFY(state.FollowPosition(5.5));
    QCOMPARE(PagesText(state), QStringLiteral("P6 6-8"));
    // Position 5.5 is half-way down page 6, the first slot.
    QCOMPARE(state.SurfaceTop(5.5), PreviewState::kSurfaceMargin - 0.5 * 2.0 * PreviewState::kPagePixels);
    // Position 5.9 is still page 6, so nothing changes and the call returns false.
    QVERIFY(!state.FollowPosition(5.9));
    // Page 12 is pulled back to slots 10 to 12, as in paging. The following position, 2.2, moves
    // the slots backwards to 3 to 5.
    QVERIFY(state.FollowPosition(11.99));
    QCOMPARE(PagesText(state), QStringLiteral("P12 10-12"));
    QVERIFY(state.FollowPosition(2.2));
    QCOMPARE(PagesText(state), QStringLiteral("P3 3-5"));
    QVERIFY(state.FollowPosition(0.0));
    QCOMPARE(PagesText(state), QStringLiteral("P1 1-3"));

    PreviewState empty;
    // With no pages, both mappings give 0 and GoNext refuses, so no division by a zero range
    // happens.
    empty.Reset(0);
    QCOMPARE(empty.PositionFromScroll(100), 0.0);
    QCOMPARE(empty.ScrollFromPosition(3.0), 0);
    QVERIFY(!empty.GoNext());
}

// Clicks the toolbar widget for the action with the given object name. A failed QVERIFY here only
// leaves this helper, so the calling test goes on with the failure recorded.
void PreviewTest::Click(Preview& preview, const QString& key) {
    auto* toolbar = preview.findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    QVERIFY(toolbar);
    QAction* action = preview.findChild<QAction*>(key);
    QVERIFY2(action, qPrintable(key));
    QWidget* button = toolbar->widgetForAction(action);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

void PreviewTest::windowPagesThroughPerSourceDocument() {
    Preview preview;
    QList<QPair<int, int>> ranges;
    // The hook is installed before Open, so every page the window draws goes through ColourPages.
    preview.SetLayoutHook(LayoutChoice::PerSource, ColourPages(&ranges));
    preview.Open(PerSource(12), LayoutChoice::PerSource, DocumentSettings());
    preview.resize(800, 600);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));

    const QStringList tooltips{"Close Window", "Print document",  "PDF create",    "Zoom in",
                               "Zoom out",     "First Page",      "Prev Page",     "Next Page",
                               "Last Page",    "export to Excel", "export to Word"};
    const QStringList keys{"Close", "Print", "Print_pdf", "Zoomin", "Zoomout", "First",
                           "Left",  "Right", "Last",      "excel",  "word"};
    // Tooltips and action names are paired by index.
    for (int i = 0; i < keys.size(); ++i)
        QCOMPARE(preview.findChild<QAction*>(keys[i])->toolTip(), tooltips[i]);

    auto* counter = preview.findChild<QLineEdit*>(QStringLiteral("Text1"));
    QVERIFY(counter);
    QCOMPARE(counter->text(), QStringLiteral(" 1 ze 12"));
    QCOMPARE(preview.State().Slots(), 3);

    // Clearing first means the ranges below come only from the drawing that "Last" causes.
    ranges.clear();
    Click(preview, QStringLiteral("Last"));
    QCOMPARE(counter->text(), QStringLiteral(" 12 ze 12"));
    QCOMPARE(PagesText(preview.State()), QStringLiteral("P12 10-12"));
    for (int slot = 0; slot < 3; ++slot)
        QCOMPARE(preview.SlotImage(slot).pixelColor(150, 150), PageColour(10 + slot));
    QCOMPARE(ranges.size(), 3);
    // Each slot is drawn as its own one-page range, not as one range from 10 to 12.
    for (int page = 10; page <= 12; ++page)
        QVERIFY(ranges.contains(qMakePair(page, page)));
    // Page 12, the third slot, is at the top of the viewport.
    const QRect surface = preview.SurfaceRect();
    // Page 12's top sits at the margin, so the surface top is two page heights above it.
    QVERIFY(std::abs(surface.top() + 2 * PreviewState::kPagePixels - PreviewState::kSurfaceMargin) <= 1.0);

    Click(preview, QStringLiteral("First"));
    QCOMPARE(counter->text(), QStringLiteral(" 1 ze 12"));
    QCOMPARE(PagesText(preview.State()), QStringLiteral("P1 1-3"));
    QCOMPARE(preview.findChild<QScrollBar*>(QStringLiteral("VScroll1"))->value(), 0);

    // "Left" on page 1 changes nothing: no page drawn again, the bar stays.
    preview.SlotImage(0);
    const int rendered = preview.RenderedPages();
    Click(preview, QStringLiteral("Left"));
    QCOMPARE(counter->text(), QStringLiteral(" 1 ze 12"));
    QCOMPARE(PagesText(preview.State()), QStringLiteral("P1 1-3"));
    preview.SlotImage(0);
    QCOMPARE(preview.RenderedPages(), rendered);

    Click(preview, QStringLiteral("Right"));
    Click(preview, QStringLiteral("Right"));
    QCOMPARE(counter->text(), QStringLiteral(" 3 ze 12"));
    QCOMPARE(PagesText(preview.State()), QStringLiteral("P3 3-5"));
    // After two "Right" clicks, slot 2 holds page 5, the last page of slots 3 to 5.
    QCOMPARE(preview.SlotImage(2).pixelColor(150, 150), PageColour(5));

    // The export buttons only refresh the counter.
    Click(preview, QStringLiteral("excel"));
    QCOMPARE(counter->text(), QStringLiteral(" 3 ze 12"));

    int printed = 0;
    int pdfs = 0;
    // The hooks replace real printing; each click runs its hook once, so print counts 1 and PDF
    // counts 2.
    preview.SetPrintHook([&printed] { ++printed; });
    preview.SetPrintPdfHook([&pdfs] { ++pdfs; });
    Click(preview, QStringLiteral("Print"));
    Click(preview, QStringLiteral("Print_pdf"));
    Click(preview, QStringLiteral("Print_pdf"));
    QCOMPARE(printed, 1);
    QCOMPARE(pdfs, 2);

    // Opening another certificate starts again on page 1 with its own page count.
    preview.Open(PerSource(2), LayoutChoice::PerSource, DocumentSettings());
    QCOMPARE(counter->text(), QStringLiteral(" 1 ze 2"));
    QCOMPARE(preview.State().Slots(), 2);

    Click(preview, QStringLiteral("Close"));
    QVERIFY(!preview.isVisible());
}

void PreviewTest::windowZoomButtonsAndWholePage() {
    Preview preview;
    preview.Open(PerSource(4), LayoutChoice::PerSource, DocumentSettings());
    preview.resize(800, 600);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    auto* zoomList = preview.findChild<QComboBox*>(QStringLiteral("Combo1"));
    auto* viewport = preview.findChild<QWidget*>(QStringLiteral("Picture1"));
    QVERIFY(zoomList && viewport);
    // The window opens at 100 %, so three "Zoom in" clicks go to 150 %, 200 % and 400 %.
    QCOMPARE(zoomList->currentText(), QStringLiteral("100 %"));

    const QList<double> zoomingIn{1.5, 2.0, 4.0};
    for (double zoom : zoomingIn) {
        Click(preview, QStringLiteral("Zoomin"));
        QCOMPARE(preview.State().Zoom(), zoom);
    }
    // At 400 % "Zoom in" stays, and only the part of page 1 in view is drawn.
    const int rendered = preview.RenderedPages();
    Click(preview, QStringLiteral("Zoomin"));
    QCOMPARE(preview.State().Zoom(), 4.0);
    QCOMPARE(zoomList->currentText(), QStringLiteral("400 %"));
    viewport->grab();
    // Grabbing the viewport at 400 % draws exactly one more page, the part of page 1 in view.
    QCOMPARE(preview.RenderedPages(), rendered + 1);
    // The surface is the sheet width times 96 pixels times the zoom of 4, wider than the 800-pixel
    // window, so the horizontal bar appears.
    QCOMPARE(preview.SurfaceRect().width(), int(std::lround(PageContext::kSheetWidth * 96 * 4)));
    QVERIFY(preview.findChild<QScrollBar*>(QStringLiteral("HScroll1"))->isVisibleTo(&preview));

    // The repeated 0.25 checks that "Zoom out" stays at 25 %.
    const QList<double> zoomingOut{2.0, 1.5, 1.0, 0.75, 0.5, 0.25, 0.25};
    for (double zoom : zoomingOut) {
        Click(preview, QStringLiteral("Zoomout"));
        QCOMPARE(preview.State().Zoom(), zoom);
    }
    QCOMPARE(zoomList->currentText(), QStringLiteral("25 %"));
    // At 25 % the page fits the width, so the horizontal bar is hidden again.
    QVERIFY(!preview.findChild<QScrollBar*>(QStringLiteral("HScroll1"))->isVisibleTo(&preview));

    // Whole page follows the window's size, and the list shows the percentage after a resize.
    Q_EMIT zoomList->activated(PreviewState::kWholePageEntry);
    const double twips = PreviewState::kTwipsPerPixel;
    QCOMPARE(preview.State().Mode(), ZoomMode::WholePage);
    QCOMPARE(preview.State().Zoom(), PreviewState::WholePageZoom(800 * twips, 600 * twips));
    // processEvents delivers the resize; whole-page mode then recomputes the zoom, and the list
    // shows that percentage instead of an entry name.
    preview.resize(700, 1000);
    QCoreApplication::processEvents();
    const double resized = PreviewState::WholePageZoom(700 * twips, 1000 * twips);
    QCOMPARE(preview.State().Zoom(), resized);
    QCOMPARE(zoomList->currentText(), PreviewState::ZoomText(resized));

    Q_EMIT zoomList->activated(PreviewState::kPageWidthEntry);
    QCOMPARE(preview.State().Zoom(), PreviewState::PageWidthZoom(700 * twips));
    // Choosing entry 1 (200 %) leaves the window-dependent modes for Fixed mode.
    Q_EMIT zoomList->activated(1);
    QCOMPARE(preview.State().Zoom(), 2.0);
    QCOMPARE(preview.State().Mode(), ZoomMode::Fixed);

    // Without pages the zoom list changes nothing.
    preview.Open(PerSource(0), LayoutChoice::PerSource, DocumentSettings());
    QCOMPARE(preview.findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), QStringLiteral(" 1 ze 0"));
    // With zero pages, choosing entry 6 (25 %) is ignored and zoom stays at 200 %. The paging
    // clicks and the grab after it only have to run without failing.
    Q_EMIT zoomList->activated(6);
    QCOMPARE(preview.State().Zoom(), 2.0);
    QCOMPARE(zoomList->currentText(), QStringLiteral("200 %"));
    Click(preview, QStringLiteral("Right"));
    Click(preview, QStringLiteral("Last"));
    viewport->grab();
}

void PreviewTest::windowWheelScrollsWithoutRedrawing() {
    Preview preview;
    preview.Open(PerSource(12), LayoutChoice::PerSource, DocumentSettings());
    preview.resize(800, 600);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    auto* viewport = preview.findChild<QWidget*>(QStringLiteral("Picture1"));
    auto* bar = preview.findChild<QScrollBar*>(QStringLiteral("VScroll1"));
    auto* counter = preview.findChild<QLineEdit*>(QStringLiteral("Text1"));
    QVERIFY(viewport && bar && counter);
    QVERIFY(bar->isVisibleTo(&preview));

    // Builds a vertical wheel event with the given angle delta at the widget's centre and sends it
    // straight to that widget.
    auto turn = [&](QWidget* over, int delta) {
        const QPointF at(over->width() / 2.0, over->height() / 2.0);
        QWheelEvent wheel(at, over->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &wheel);
    };

    // A positive delta scrolls up, and at value 0 there is nowhere to go.
    turn(viewport, 120); // forward at the top stays at the top
    QCOMPARE(bar->value(), 0);

    viewport->grab();
    const int rendered = preview.RenderedPages();
    const int top = preview.SurfaceRect().top();
    // Each notch of -120 moves the bar by 120. After three notches the surface has risen more than
    // 300 pixels while page 1 stays current.
    for (int notch = 1; notch <= 3; ++notch) {
        turn(viewport, -120);
        QCOMPARE(bar->value(), 120 * notch);
        viewport->grab();
    }
    QCOMPARE(counter->text(), QStringLiteral(" 1 ze 12"));
    QVERIFY(preview.SurfaceRect().top() < top - 300);
    // Moving the same pages in view draws nothing again.
    QCOMPARE(preview.RenderedPages(), rendered);

    // A turn over the scroll bar also moves by the wheel's delta.
    for (int notch = 0; notch < 8; ++notch)
        turn(bar, -120);
    // 360 from the viewport plus 8 × 120 from the bar gives 1320. That is far enough that page 2
    // becomes current, with slots 2 to 4.
    QCOMPARE(bar->value(), 1320);
    QCOMPARE(counter->text(), QStringLiteral(" 2 ze 12"));
    QCOMPARE(PagesText(preview.State()), QStringLiteral("P2 2-4"));

    for (int notch = 0; notch < 20; ++notch)
        turn(viewport, 120);
    // Twenty forward notches are more than 1320, so the bar stops at 0 and page 1 is current
    // again.
    QCOMPARE(bar->value(), 0);
    QCOMPARE(counter->text(), QStringLiteral(" 1 ze 12"));

    // The end of the bar shows the bottom of the last page.
    bar->setValue(bar->maximum());
    // The bar's maximum makes page 12 current. Its bottom sits one margin above the viewport's
    // bottom, within 2 pixels.
    QCOMPARE(counter->text(), QStringLiteral(" 12 ze 12"));
    const QRect surface = preview.SurfaceRect();
    QVERIFY(std::abs(surface.bottom() + PreviewState::kSurfaceMargin - viewport->height()) <= 2);
}

void PreviewTest::windowDrawsStandardPagesAsOneRange() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Writes three solid 60 by 20 JPG images under LOGO in a temporary folder, and the settings
    // point at that folder.
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("LOGO")));
    for (const char* name : {"logo.jpg", "logo01.jpg", "logo02.jpg"}) {
        QImage picture(60, 20, QImage::Format_RGB32);
        picture.fill(QColor(20, 60, 140));
        QVERIFY(picture.save(folder.filePath(QStringLiteral("LOGO/") + QLatin1String(name)), "JPG"));
    }
    DocumentSettings settings;
    settings.filesFolder = folder.path();
    settings.issuerLines = QStringList{QStringLiteral("Issuer"), QStringLiteral("tel. 1")};

    const Certificate certificate = SealedWithRows(45);
    Preview preview;
    preview.Open(certificate, LayoutChoice::Standard, settings);
    preview.resize(800, 600);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    // 45 rows make three standard pages.
    QCOMPARE(preview.findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), QStringLiteral(" 1 ze 3"));

    // Each slot is drawn on its own, and must look as when the three pages are drawn together
    // (the page label of page 1 depends on the range).
    PageContext context;
    // Reference: pages 1 to 3 drawn together at 100 % into one tall image. Its top sheet-sized
    // part must equal slot 0 exactly.
    context.SetZoom(1.0);
    QImage together;
    QVERIFY(context.BeginDocument(&together, false, PageContext::kSheetWidth, 3 * PageContext::kSheetHeight));
    QVERIFY(Testtext_new(context, certificate, settings, 1, 3));
    const QImage first = preview.SlotImage(0);
    QCOMPARE(first, together.copy(0, 0, first.width(), first.height()));

    QImage alone;
    QVERIFY(context.BeginDocument(&alone, false, PageContext::kSheetWidth, PageContext::kSheetHeight));
    // Page 1 drawn as the range 1 to 1 differs from that, which shows the comparison above really
    // depends on the range.
    QVERIFY(Testtext_new(context, certificate, settings, 1, 1));
    QVERIFY(alone != first); // the fixture does show the page label
}

void PreviewTest::windowActivationStartsOnPageOne() {
    Preview preview;
    preview.Open(PerSource(12), LayoutChoice::PerSource, DocumentSettings());
    preview.resize(800, 600);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    preview.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&preview));

    // The vertical bar runs from the toolbar down to 30 pixels above the viewport's bottom.
    auto* viewport = preview.findChild<QWidget*>(QStringLiteral("Picture1"));
    auto* bar = preview.findChild<QScrollBar*>(QStringLiteral("VScroll1"));
    auto* toolbar = preview.findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    QVERIFY(viewport && bar && toolbar);
    // The bar starts just below the toolbar, sits just right of the viewport, and is 30 pixels
    // shorter than the viewport.
    QCOMPARE(bar->geometry().top(), toolbar->geometry().bottom() + 1);
    QCOMPARE(bar->geometry().left(), viewport->geometry().right() + 1);
    QCOMPARE(bar->height(), viewport->height() - 30);

    Click(preview, QStringLiteral("Last"));
    QCOMPARE(PagesText(preview.State()), QStringLiteral("P12 10-12"));

    // Another window takes the focus; coming back starts again on page 1.
    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // Losing the focus alone keeps the position; only activating the preview again goes back to
    // page 1.
    QCOMPARE(PagesText(preview.State()), QStringLiteral("P12 10-12"));
    preview.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&preview));
    QCOMPARE(PagesText(preview.State()), QStringLiteral("P1 1-3"));
    QCOMPARE(preview.findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), QStringLiteral(" 1 ze 12"));
    // Coming back also resets the counter and the scroll bar to the top.
    QCOMPARE(bar->value(), 0);
}

void PreviewTest::previewDrawsPerSourcePages() {
    using namespace PerSourceBatch;
    QTemporaryDir dir;
    const DocumentSettings settings = MakeSettings(dir.filePath("files"));
    Preview preview;
    QList<TagSegmentList> told;
    // Collects every segment list the preview reports, so the last one can be compared with the
    // preview's certificate.
    preview.SetSegmentsHook([&told](const TagSegmentList& segments) { told.append(segments); });
    preview.Open(Batch(), LayoutChoice::PerSource, settings);
    preview.resize(900, 700);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    auto* zoomList = preview.findChild<QComboBox*>(QStringLiteral("Combo1"));
    QVERIFY(zoomList);
    // Entry 1 sets 200 %, which the millimetre-to-pixel factor below assumes.
    Q_EMIT zoomList->activated(1); // 200 %
    QCOMPARE(preview.State().Zoom(), 2.0);

    for (int slot = 0; slot < 3; ++slot) {
        const QImage page = preview.SlotImage(slot);
        QVERIFY(!page.isNull());
        // Pixels per millimetre at 200 %: twice kPreviewDpi divided by 25.4. The QR area is the
        // region starting at 160 mm by 27 mm, 38 by 35 mm in size, converted with it.
        const double pixelsPerMm = 2 * PageContext::kPreviewDpi / 25.4;
        const QRect qrArea(int(160 * pixelsPerMm), int(27 * pixelsPerMm), int(38 * pixelsPerMm),
                           int(35 * pixelsPerMm));
        // Slot n must carry the QR text expected for page n + 1.
        QCOMPARE(QString::fromUtf8(DecodeQr(page.copy(qrArea))), ExpectedQrText(slot + 1));
    }
    // The editor is told the segments the pages wrote; the preview's certificate keeps them.
    QVERIFY(!told.isEmpty());
    QCOMPARE(told.last(), preview.CurrentCertificate().tagSegments);
    // Segment 13 of the kept certificate starts with the order-number tag.
    QVERIFY(preview.CurrentCertificate().tagSegments[13].startsWith("|X_ORDER_NO_QTV|012324"));
}

// QTEST_MAIN supplies main(). The moc include is needed because PreviewTest is declared in this
// .cpp file.
QTEST_MAIN(PreviewTest)
#include "tst_preview.moc"
