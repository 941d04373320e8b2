#pragma once

#include <QObject>
#include <QString>

class QAccessibleInterface;
class QWidget;

// A notice that a screen reader speaks when it appears, wherever the focus
// is: an accessible object of the notification role, with no widget behind
// it, so it takes no place on screen and no Tab stop, and no control's name
// or description changes for it. It is not among the window's accessible
// children: a screen reader finds it only through the event that shows it.
//
// For Qt before 6.8, which has no announcements: Orca 43 speaks a
// notification that is shown ("notification" and its name), but drops a
// change of any object other than the focused one.
class ResultNotice : public QObject
{
    Q_OBJECT

public:
    // The notice belongs to `owner`'s window and ends with `owner`.
    explicit ResultNotice(QWidget *owner);
    ~ResultNotice() override;

    // Shows the notice anew with `text` as its name.
    void show(const QString &text);

    // What a screen reader finds when the notice is shown.
    QAccessibleInterface *accessible() const;

private:
    class Accessible;
    Accessible *m_accessible;
    unsigned m_id;
};
