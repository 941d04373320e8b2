#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Calls `handler` each time the mouse pointer enters `widget`.
void onMouseEnter(QWidget *widget, std::function<void()> handler);
