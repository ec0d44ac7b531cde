#pragma once

#include <QScrollArea>

class QMdiSubWindow;

// The scroll area between a child window of the main window and its frame: the window is never
// smaller than its minimum size, and scroll bars appear when the main window is smaller than that.
// Closing the area asks the window inside.
class ChildWindowScroller : public QScrollArea {
public:
    explicit ChildWindowScroller(QWidget* window);

protected:
    void closeEvent(QCloseEvent* event) override;
};

// The frame of a child window, also when the window sits in a ChildWindowScroller; null for a
// window that is not inside the main window.
QMdiSubWindow* EnclosingSubWindow(const QWidget* window);

// The window a frame holds (inside its ChildWindowScroller when it has one).
QWidget* WindowInFrame(const QMdiSubWindow* frame);

// Gives a frame in the normal state the size that shows `contents` (the window's own size) whole,
// but never more than the main window's area, and keeps it inside that area.
void FitSubWindowIntoArea(QMdiSubWindow* frame, const QSize& contents);

// Hides a frame and brings the window below it (the one shown last before it) to the front, as
// closing it would.
void HideSubWindow(QMdiSubWindow* frame);
