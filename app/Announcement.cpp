#include "Announcement.h"

#include "ResultSummary.h"

#include <QAccessible>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QAccessibleAnnouncementEvent>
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
    output->setAccessibleDescription(summary);
#endif
}

void describeByFirstLine(QTextEdit *area)
{
    const auto describe = [area] { area->setAccessibleDescription(ResultSummary::firstLine(area->toPlainText())); };
    describe();
    QObject::connect(area, &QTextEdit::textChanged, area, describe);
}
