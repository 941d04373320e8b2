#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>

class QWidget;

// Where a window goes so that all of its frame, title bar included, lies in
// the screen's available area.
struct WindowPlace
{
    QPoint framePosition;
    QSize clientSize;
    // Whether the window had to be made smaller than it is, so that its
    // content must scroll.
    bool cut = false;
};

// Along each direction, a frame that fits keeps its size and its place,
// pulled inside where it sticks out; one that does not fit is made as long as
// the available area and starts where it starts. A direction that is cut
// needs a scroll bar, which takes `scrollBars` (the vertical bar's width, the
// horizontal bar's height) from the other direction: that one grows by it
// where there is room, and is cut too where there is none.
WindowPlace fitOnScreen(const QRect &frame, const QSize &client, const QRect &available, const QSize &scrollBars);

// Calls `handler` once, when `window` is first shown on the screen: by then
// the window manager has put its frame around it, so that the frame's size is
// known. Call it before the window is shown.
void onFirstExposure(QWidget *window, std::function<void()> handler);
