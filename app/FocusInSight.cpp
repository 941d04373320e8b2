#include "FocusInSight.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// The scroll bar's value that brings [start, start + length) into the view
// [value, value + page), moving it as little as possible; the start wins
// when both cannot be in view.
int valueShowing(int value, int page, int start, int length)
{
    if (start + length > value + page)
        value = start + length - page;
    if (start < value)
        value = start;
    return value;
}

} // namespace

void keepFocusInSight(QScrollArea *scroller)
{
    QObject::connect(qApp, &QApplication::focusChanged, scroller, [scroller](QWidget *, QWidget *now) {
        QWidget *content = scroller->widget();
        if (!now || !content || !content->isAncestorOf(now))
            return;
        const QRect control(now->mapTo(content, QPoint(0, 0)), now->size());
        const QSize view = scroller->viewport()->size();
        QScrollBar *across = scroller->horizontalScrollBar();
        QScrollBar *down = scroller->verticalScrollBar();
        across->setValue(valueShowing(across->value(), view.width(), control.left(), control.width()));
        down->setValue(valueShowing(down->value(), view.height(), control.top(), control.height()));
    });
}
