/*
 * Gives a screen reader a notification object with no widget behind it. Accessible answers only
 * with a name, the notification role and its owner's window as parent. ResultNotice registers it,
 * sets its name and announces it with a hide event followed by a show event. Registration hands it
 * to the registry, and the destructor releases it by id, so the pointer from accessible() is
 * usable only while the ResultNotice lives.
 */
#include "ResultNotice.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QPointer>
#include <QWidget>

class ResultNotice::Accessible : public QAccessibleInterface
{
public:
    explicit Accessible(QWidget *owner)
        : m_owner(owner)
    {
    }

    void setName(const QString &name) { m_name = name; }

    // The object is valid only while the owner exists; once the owner is deleted, QPointer turns
    // null and window() and parent() return null.
    bool isValid() const override { return !m_owner.isNull(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_owner ? m_owner->window()->windowHandle() : nullptr; }
    QList<std::pair<QAccessibleInterface *, QAccessible::Relation>> relations(QAccessible::Relation) const override
    {
        return {};
    }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override
    {
        return m_owner ? QAccessible::queryAccessibleInterface(m_owner->window()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    // Only the name carries text, and show() sets it before it sends the events.
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? m_name : QString(); }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return QRect(); }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return QAccessible::State(); }

private:
    QPointer<QWidget> m_owner;
    QString m_name;
};

ResultNotice::ResultNotice(QWidget *owner)
    : QObject(owner)
    , m_accessible(new Accessible(owner))
    , m_id(QAccessible::registerAccessibleInterface(m_accessible))
{
}

ResultNotice::~ResultNotice()
{
    // The registry owns the object once registered, and deletes it here.
    QAccessible::deleteAccessibleInterface(m_id);
}

void ResultNotice::show(const QString &text)
{
    m_accessible->setName(text);
    // Hidden first: each result is a notice that appears, even the same one twice.
    QAccessibleEvent hide(m_accessible, QAccessible::ObjectHide);
    QAccessible::updateAccessibility(&hide);
    QAccessibleEvent show(m_accessible, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&show);
}

QAccessibleInterface *ResultNotice::accessible() const
{
    return m_accessible;
}
