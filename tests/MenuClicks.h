#pragma once

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

// Chooses `item` the way a user does: a click on its menu's title in the bar,
// then a click on the item in the menu that opens.
inline void chooseMenuItem(QMenuBar *bar, QMenu *menu, QAction *item)
{
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    QTRY_VERIFY(menu->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}
