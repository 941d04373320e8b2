#include "ResultSummary.h"

#include "AccessibleTexts.h"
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

} // namespace ResultSummary
