/*
 * Tells screen readers about text areas and the results they show. Qt 6.8 and later use
 * announcement events and refill on focus at once; older versions work through descriptions, a
 * reused ResultNotice child and a queued refill.
 */
#include "Announcement.h"

#include "EnterWatcher.h"
#include "ResultSummary.h"

#include <QAccessible>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QAccessibleAnnouncementEvent>
#else
#include "ResultNotice.h"
#endif
#include <QTextEdit>
#include <QWidget>

void announceResult(QWidget *output, const QString &summary)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (summary.isEmpty())
        return;
    QAccessibleAnnouncementEvent announcement(output, summary);
    announcement.setPoliteness(QAccessible::AnnouncementPoliteness::Polite);
    QAccessible::updateAccessibility(&announcement);
#else
    // This is set before the empty check, so an empty summary also clears an earlier one.
    output->setAccessibleDescription(summary);
    if (summary.isEmpty())
        return;
    // An existing direct child is reused, so repeated results never stack several notices on one
    // output.
    auto *notice = output->findChild<ResultNotice *>(QString(), Qt::FindDirectChildrenOnly);
    if (!notice)
        notice = new ResultNotice(output);
    notice->show(summary);
#endif
}

void describeByFirstLine(QTextEdit *area)
{
    const auto describe = [area] { area->setAccessibleDescription(ResultSummary::firstLine(area->toPlainText())); };
    // This runs once now for text already there, and then after every change.
    describe();
    QObject::connect(area, &QTextEdit::textChanged, area, describe);
}

void writeOnTabFocus(QTextEdit *area, const std::function<void()> &write)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    onTabFocus(area, write);
#else
    // Qt makes the focus known once the focus-in event has been handled.
    onTabFocus(area, [area, write] { QMetaObject::invokeMethod(area, write, Qt::QueuedConnection); });
#endif
}
