#include "MenuBar1.h"

#include <QPointer>

MenuBar1 *MenuBar1::instance()
{
    // The window that shows the bar owns it; a new bar is made if that window is gone.
    static QPointer<MenuBar1> shared;
    if (!shared)
        shared = new MenuBar1;
    return shared;
}

MenuBar1::MenuBar1() = default;
