/*
 * Looks up the main window's menus and menu items by object name among the menu bar's descendants,
 * with one accessor per item, and connects four of those items to their handlers. Each accessor
 * searches again on every call and returns null when no object of that type and name lies under
 * the menu bar. AddMenuHandlers ties the triggered signals of FileComparar, FileDiagnosticar,
 * FileRestaurar and HelpAcercade to the matching action methods.
 */
#include "Window1.h"

#include "MenuTexts.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

template<typename Entry>
Entry *findItem(const QMainWindow *window, const MenuTexts::Item &item)
{
    // findChild searches recursively by default, so actions nested inside the bar's menus are
    // found by their name alone.
    return window->menuBar()->findChild<Entry *>(item.name);
}

} // namespace

QMenu *Window1::FileMenu() const { return findItem<QMenu>(this, MenuTexts::FileMenu); }
QAction *Window1::FileComparar() const { return findItem<QAction>(this, MenuTexts::FileComparar); }
QAction *Window1::FileDiagnosticar() const { return findItem<QAction>(this, MenuTexts::FileDiagnosticar); }
QAction *Window1::FileSeparator1() const { return findItem<QAction>(this, MenuTexts::FileSeparator1); }
QAction *Window1::FileRestaurar() const { return findItem<QAction>(this, MenuTexts::FileRestaurar); }
QAction *Window1::FileSeparator2() const { return findItem<QAction>(this, MenuTexts::FileSeparator2); }
QAction *Window1::FileQuit() const { return findItem<QAction>(this, MenuTexts::FileQuit); }
QMenu *Window1::EditMenu() const { return findItem<QMenu>(this, MenuTexts::EditMenu); }
QAction *Window1::EditUndo() const { return findItem<QAction>(this, MenuTexts::EditUndo); }
QAction *Window1::EditSeparator1() const { return findItem<QAction>(this, MenuTexts::EditSeparator1); }
QAction *Window1::EditCut() const { return findItem<QAction>(this, MenuTexts::EditCut); }
QAction *Window1::EditCopy() const { return findItem<QAction>(this, MenuTexts::EditCopy); }
QAction *Window1::EditPaste() const { return findItem<QAction>(this, MenuTexts::EditPaste); }
QAction *Window1::EditClear() const { return findItem<QAction>(this, MenuTexts::EditClear); }
QAction *Window1::EditSeparator2() const { return findItem<QAction>(this, MenuTexts::EditSeparator2); }
QAction *Window1::EditSelectAll() const { return findItem<QAction>(this, MenuTexts::EditSelectAll); }
QMenu *Window1::WindowMenu() const { return findItem<QMenu>(this, MenuTexts::WindowMenu); }
QMenu *Window1::HelpMenu() const { return findItem<QMenu>(this, MenuTexts::HelpMenu); }
QAction *Window1::HelpAcercade() const { return findItem<QAction>(this, MenuTexts::HelpAcercade); }

// Qt::UniqueConnection lets this method run more than once without any handler firing twice for
// one trigger. The bool each handler returns is dropped by the signal connection.
void Window1::AddMenuHandlers()
{
    connect(FileComparar(), &QAction::triggered, this, &Window1::_FileComparar_Action, Qt::UniqueConnection);
    connect(FileDiagnosticar(), &QAction::triggered, this, &Window1::_FileDiagnosticar_Action, Qt::UniqueConnection);
    connect(FileRestaurar(), &QAction::triggered, this, &Window1::_FileRestaurar_Action, Qt::UniqueConnection);
    connect(HelpAcercade(), &QAction::triggered, this, &Window1::_HelpAcercade_Action, Qt::UniqueConnection);
}
