#pragma once

#include <QMenuBar>

namespace MenuTexts {
struct Item;
}

// The window's menu bar, one shared instance: File, Edit, Window and Help.
class MenuBar1 : public QMenuBar
{
    Q_OBJECT

public:
    static MenuBar1 *instance();

    void Untitled0();
    void Untitled1();
    void Untitled2();
    void Untitled3();

private:
    MenuBar1();

    QMenu *appendMenu(const MenuTexts::Item &item);
};
