/*
 * Reduces an operation's output to one line to announce: the kernel line of a status report, a
 * count of conf settings, or the in-force heading of an apply check. Each falls back to the first
 * line that is not blank.
 */
#include "ResultSummary.h"

#include "AccessibleTexts.h"
#include "CompareTexts.h"
#include "ConfEntries.h"
#include "EngineTexts.h"

#include <QStringList>

namespace ResultSummary {

QString firstLine(const QString &text)
{
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return QString();
}

QString status(const QString &report)
{
    // A login profile may print before the report, even on the same line.
    for (const QString &line : report.split(QLatin1Char('\n'))) {
        const int at = line.indexOf(EngineTexts::kernelLabel);
        if (at >= 0)
            return line.mid(at).trimmed();
    }
    return firstLine(report);
}

QString conf(const QString &conf)
{
    return AccessibleTexts::confSettings.arg(confEntries(conf).size());
}

QString applied(const QString &shown, qsizetype settings)
{
    // The text ends with the check's last line end.
    const QStringList lines = shown.split(QLatin1Char('\n'));
    // For example, "H\nA\nB\n" with 2 settings splits into 4 lines, the last one empty, so the
    // heading sits at 4-2-2=0.
    const qsizetype at = lines.size() - 2 - settings;
    if (at >= 0 && lines.last().isEmpty()) {
        // Any in-force count from 0 up to settings matches.
        for (qsizetype inForce = 0; inForce <= settings; ++inForce) {
            if (lines[at] == CompareTexts::inForce.arg(inForce).arg(settings))
                return lines[at];
        }
    }
    return firstLine(shown);
}

} // namespace ResultSummary
