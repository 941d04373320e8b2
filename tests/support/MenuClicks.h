#pragma once

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <QWindow>
#include <QtTest>

// Mouse input as the window system hands it to Qt: the pointer moves onto
// `pos` of `widget`, then the left button is pressed and released there. The
// events go to the top-level window that holds the widget, and Qt routes them
// from there the way it routes real ones (to an open menu first), which is
// what decides whether a menu item fires.
inline void userClick(QWidget *widget, QPoint pos)
{
    QWindow *window = widget->window()->windowHandle();
    QVERIFY(window);
    const QPoint inWindow = window->mapFromGlobal(widget->mapToGlobal(pos));
    QTest::mouseMove(window, inWindow);
    QTest::mouseClick(window, Qt::LeftButton, {}, inWindow);
}

// Opens `menu` the way a user does: a click on its title in the bar.
inline void clickMenuTitle(QMenuBar *bar, QMenu *menu)
{
    userClick(bar, bar->actionGeometry(menu->menuAction()).center());
}

// Chooses `item` of `menu` the way a user does: a click on the menu's title,
// then a click on the item in the menu that opens.
inline void chooseMenuItem(QMenuBar *bar, QMenu *menu, QAction *item)
{
    clickMenuTitle(bar, menu);
    QTRY_VERIFY(menu->isVisible());
    userClick(menu, menu->actionGeometry(item).center());
}
