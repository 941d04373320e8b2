#include "MenuBar1.h"

#include "EditCommands.h"
#include "MenuTexts.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>

namespace {

// An item with every property set, ready to be appended to a menu.
QAction *makeItem(QObject *parent, const MenuTexts::Item &item)
{
    auto *action = new QAction(parent);
    action->setObjectName(item.name);
    // The caption "-" marks a separator; Qt would draw a separator's text
    // beside its line, so a separator keeps none.
    const bool separator = item.caption == MenuTexts::separatorCaption;
    action->setSeparator(separator);
    if (!separator)
        action->setText(item.caption);
    action->setVisible(true);
    action->setShortcut(item.shortcut);
    return action;
}

} // namespace

MenuBar1 *MenuBar1::instance()
{
    // The window that shows the bar owns it; a new bar is made if that window is gone.
    static QPointer<MenuBar1> shared;
    if (!shared)
        shared = new MenuBar1;
    return shared;
}

MenuBar1::MenuBar1()
{
    Untitled0();
    Untitled1();
    Untitled2();
    Untitled3();
}

QMenu *MenuBar1::appendMenu(const MenuTexts::Item &item)
{
    auto *menu = new QMenu(item.caption, this);
    menu->setObjectName(item.name);
    addMenu(menu);
    return menu;
}

void MenuBar1::Untitled0()
{
    QMenu *fileMenu = appendMenu(MenuTexts::FileMenu);
    for (const MenuTexts::Item &item : {MenuTexts::FileComparar, MenuTexts::FileDiagnosticar, MenuTexts::FileSeparator1,
                                        MenuTexts::FileRestaurar, MenuTexts::FileSeparator2})
        fileMenu->addAction(makeItem(fileMenu, item));
    QAction *quit = makeItem(fileMenu, MenuTexts::FileQuit);
    quit->setMenuRole(QAction::QuitRole);
    // Queued: the request is then handled by the running event loop, after the menu has closed.
    connect(quit, &QAction::triggered, QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    fileMenu->addAction(quit);
}

void MenuBar1::Untitled1()
{
    QMenu *editMenu = appendMenu(MenuTexts::EditMenu);
    for (const MenuTexts::Item &item : {MenuTexts::EditUndo, MenuTexts::EditSeparator1, MenuTexts::EditCut,
                                        MenuTexts::EditCopy, MenuTexts::EditPaste, MenuTexts::EditClear,
                                        MenuTexts::EditSeparator2, MenuTexts::EditSelectAll})
        editMenu->addAction(makeItem(editMenu, item));
    new EditCommands(editMenu);
}

void MenuBar1::Untitled2()
{
    appendMenu(MenuTexts::WindowMenu);
}

void MenuBar1::Untitled3()
{
    QMenu *helpMenu = appendMenu(MenuTexts::HelpMenu);
    helpMenu->addAction(makeItem(helpMenu, MenuTexts::HelpAcercade));
}
