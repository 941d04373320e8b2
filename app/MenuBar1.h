#pragma once

#include <QMenuBar>

// The window's menu bar, one shared instance.
class MenuBar1 : public QMenuBar
{
    Q_OBJECT

public:
    static MenuBar1 *instance();

private:
    MenuBar1();
};
