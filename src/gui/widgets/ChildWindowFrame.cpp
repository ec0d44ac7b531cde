/*
 * Helpers for child windows inside the main window's QMdiArea. The scroll area wraps a child
 * window and copies its name, title and icon once. The free functions find the frame around a
 * child, unwrap the window a frame holds, size a frame to its contents within the area, and hide a
 * frame while passing activation on.
 */
#include "gui/widgets/ChildWindowFrame.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>

ChildWindowScroller::ChildWindowScroller(QWidget* window) {
    // Title and icon are taken once here; later changes to the window are not followed.
    setObjectName(QStringLiteral("scroller_") + window->objectName());
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setWidget(window);
    setWindowTitle(window->windowTitle());
    setWindowIcon(window->windowIcon());
}

void ChildWindowScroller::closeEvent(QCloseEvent* event) {
    QWidget* window = widget();
    // A window that refuses to close keeps its scroll area, and with it its frame, open.
    if (window && !window->close()) {
        event->ignore();
        return;
    }
    event->accept();
}

QMdiSubWindow* EnclosingSubWindow(const QWidget* window) {
    for (QWidget* parent = window ? window->parentWidget() : nullptr; parent;
         parent = parent->parentWidget()) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parent))
            return frame;
        // Stops at the first top-level widget, so a window outside the MDI area gets null.
        if (parent->isWindow())
            break;
    }
    return nullptr;
}

QWidget* WindowInFrame(const QMdiSubWindow* frame) {
    QWidget* inside = frame ? frame->widget() : nullptr;
    if (auto* scroller = dynamic_cast<ChildWindowScroller*>(inside))
        return scroller->widget();
    return inside;
}

void FitSubWindowIntoArea(QMdiSubWindow* frame, const QSize& contents) {
    if (!frame || !frame->mdiArea() || frame->isMinimized() || frame->isMaximized())
        return;
    const QRect area = frame->mdiArea()->viewport()->rect();
    // What the frame adds around its window: borders and the title bar.
    QSize extra = frame->size() - (frame->widget() ? frame->widget()->size() : frame->size());
    if (extra.width() <= 0 || extra.height() <= 0)
        extra = QSize(8, frame->fontMetrics().height() + 16);
    const QSize wanted = (contents + extra).boundedTo(area.size());
    // The size never goes below the frame's minimum size hint, but that hint is itself capped at
    // the area.
    frame->resize(wanted.expandedTo(frame->minimumSizeHint().boundedTo(area.size())));
    QPoint topLeft = frame->pos();
    // Example: an area 800 wide and a frame 300 wide allow x from 0 to 500; a frame wider than the
    // area sits at 0.
    topLeft.setX(qBound(0, topLeft.x(), qMax(0, area.width() - frame->width())));
    topLeft.setY(qBound(0, topLeft.y(), qMax(0, area.height() - frame->height())));
    frame->move(topLeft);
}

void HideSubWindow(QMdiSubWindow* frame) {
    if (!frame)
        return;
    QMdiArea* area = frame->mdiArea();
    const bool wasActive = area && area->activeSubWindow() == frame;
    frame->hide();
    if (!area || !wasActive)
        return;
    // StackingOrder runs bottom to top, so walking it backwards finds the topmost other frame that
    // is shown and not minimized.
    const QList<QMdiSubWindow*> stacked = area->subWindowList(QMdiArea::StackingOrder);
    for (auto it = stacked.crbegin(); it != stacked.crend(); ++it) {
        if (*it != frame && (*it)->isVisible() && !(*it)->isMinimized()) {
            area->setActiveSubWindow(*it);
            return;
        }
    }
    // With no such frame left, no sub-window stays active.
    area->setActiveSubWindow(nullptr);
}
