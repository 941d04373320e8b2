#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QMenu;
class QTextEdit;
class QWidget;

// Carries out the Edit menu's items on the text area that has the keyboard
// focus, or had it just before a menu took it, and enables each item only
// while it can do something there. With no text area focused, every item is
// disabled.
class EditCommands : public QObject
{
public:
    // Takes the items by their names from `editMenu`, which owns this object.
    explicit EditCommands(QMenu *editMenu);

private:
    void follow(QWidget *focused);
    void refresh();

    QAction *m_undo;
    QAction *m_cut;
    QAction *m_copy;
    QAction *m_paste;
    QAction *m_clear;
    QAction *m_selectAll;
    QPointer<QTextEdit> m_target;
    QList<QMetaObject::Connection> m_targetConnections;
};
