/*
 * Drives the Edit menu from the focused text area. The constructor finds the items by object name
 * and wires each one to whichever area is the target. follow() swaps the target and its signal
 * connections whenever focus moves outside the menus. refresh() recomputes every item's enabled
 * state after a change of focus, selection, text, undo or clipboard. The target is a QPointer, and
 * each handler checks it before use, so an area destroyed while followed is simply skipped.
 */
#include "EditCommands.h"

#include "MenuTexts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <utility>

namespace {

// Only the menu's direct children are searched, by the object name each item was given.
QAction *itemNamed(QMenu *menu, const MenuTexts::Item &item)
{
    return menu->findChild<QAction *>(item.name, Qt::FindDirectChildrenOnly);
}

// Unlike cut, this removes the selected text without touching the clipboard.
void deleteSelection(QTextEdit *area)
{
    QTextCursor cursor = area->textCursor();
    cursor.removeSelectedText();
    area->setTextCursor(cursor);
}

} // namespace

EditCommands::EditCommands(QMenu *editMenu)
    : QObject(editMenu)
    , m_undo(itemNamed(editMenu, MenuTexts::EditUndo))
    , m_cut(itemNamed(editMenu, MenuTexts::EditCut))
    , m_copy(itemNamed(editMenu, MenuTexts::EditCopy))
    , m_paste(itemNamed(editMenu, MenuTexts::EditPaste))
    , m_clear(itemNamed(editMenu, MenuTexts::EditClear))
    , m_selectAll(itemNamed(editMenu, MenuTexts::EditSelectAll))
{
    connect(m_undo, &QAction::triggered, this, [this] { if (m_target) m_target->undo(); });
    connect(m_cut, &QAction::triggered, this, [this] { if (m_target) m_target->cut(); });
    connect(m_copy, &QAction::triggered, this, [this] { if (m_target) m_target->copy(); });
    connect(m_paste, &QAction::triggered, this, [this] { if (m_target) m_target->paste(); });
    connect(m_clear, &QAction::triggered, this, [this] { if (m_target) deleteSelection(m_target); });
    connect(m_selectAll, &QAction::triggered, this, [this] { if (m_target) m_target->selectAll(); });

    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // A menu opened by keyboard takes the focus into the menu bar; the
        // items go on following the text area that had it before.
        if (qobject_cast<QMenuBar *>(now) || qobject_cast<QMenu *>(now))
            return;
        follow(now);
    });
    // Paste depends on the clipboard, which can change while the focus stays put.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &EditCommands::refresh);
    follow(QApplication::focusWidget());
}

void EditCommands::follow(QWidget *focused)
{
    // Connections to the previous area are dropped first, so that area no longer triggers
    // refreshes after the focus has left it.
    for (const QMetaObject::Connection &connection : std::as_const(m_targetConnections))
        disconnect(connection);
    m_targetConnections.clear();

    m_target = qobject_cast<QTextEdit *>(focused);
    if (m_target) {
        m_targetConnections = {
            connect(m_target, &QTextEdit::selectionChanged, this, &EditCommands::refresh),
            connect(m_target, &QTextEdit::textChanged, this, &EditCommands::refresh),
            connect(m_target, &QTextEdit::undoAvailable, this, &EditCommands::refresh),
        };
    }
    // This also runs with no target, so leaving every text area disables all the items.
    refresh();
}

void EditCommands::refresh()
{
    const bool editable = m_target && !m_target->isReadOnly();
    const bool selected = m_target && m_target->textCursor().hasSelection();
    m_undo->setEnabled(editable && m_target->document()->isUndoAvailable());
    m_cut->setEnabled(editable && selected);
    // Copy needs only a selection, so it stays enabled in read-only areas, where cut, paste and
    // clear are off.
    m_copy->setEnabled(selected);
    m_paste->setEnabled(editable && m_target->canPaste());
    m_clear->setEnabled(editable && selected);
    m_selectAll->setEnabled(m_target && !m_target->document()->isEmpty());
}
