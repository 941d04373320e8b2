#include "ValueComparison.h"

#include "CompareTexts.h"
#include "KernelValues.h"

#include <algorithm>

ValueComparison ValueComparison::of(const QList<ConfEntry> &entries, const KernelValues &kernel)
{
    ValueComparison comparison;
    for (const ConfEntry &entry : entries)
        comparison.values.append({entry.key, KernelValues::normalised(entry.value), kernel.value(entry.key)});
    return comparison;
}

qsizetype ValueComparison::inForceCount() const
{
    return std::count_if(values.begin(), values.end(), [](const ComparedValue &v) { return v.inForce(); });
}

qsizetype ValueComparison::missingCount() const
{
    return std::count_if(values.begin(), values.end(), [](const ComparedValue &v) { return !v.now; });
}

qsizetype ValueComparison::changeCount() const
{
    return values.size() - inForceCount() - missingCount();
}

QString ValueComparison::lines(const QString &side) const
{
    QString text;
    for (const ComparedValue &v : values) {
        const QString &mark = v.inForce() ? CompareTexts::sameMark : CompareTexts::differentMark;
        text += CompareTexts::valueLine.arg(mark, v.key, v.now.value_or(CompareTexts::keyMissing), side, v.wanted)
            + QLatin1Char('\n');
    }
    return text;
}
