#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Calls `handler` each time the mouse pointer enters `widget`.
void onMouseEnter(QWidget *widget, std::function<void()> handler);

// Calls `handler` each time the keyboard focus reaches `widget` by Tab or
// Shift+Tab; focus given by the window itself (on opening, after a dialog)
// does not count.
void onTabFocus(QWidget *widget, std::function<void()> handler);
