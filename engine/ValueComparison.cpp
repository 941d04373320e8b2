/*
 * Pairs each wanted setting with the running kernel's value of its key, tells how setting it would
 * move that value, and sums up the result as counts and marked text lines. of() builds the list
 * and normalises each wanted value, so inForce() can compare the texts directly. The counts and
 * lines() all recompute inForce() or direction() value by value.
 */
#include "ValueComparison.h"

#include "CompareTexts.h"
#include "ConfText.h"
#include "KernelValues.h"
#include "NumericFields.h"

#include <algorithm>

namespace {

// Other, and any value outside the listed cases, falls through to differentMark.
const QString &markOf(ComparedValue::Direction direction)
{
    switch (direction) {
    case ComparedValue::Direction::Same:
        return CompareTexts::sameMark;
    case ComparedValue::Direction::Up:
        return CompareTexts::upMark;
    case ComparedValue::Direction::Down:
        return CompareTexts::downMark;
    case ComparedValue::Direction::Other:
        break;
    }
    return CompareTexts::differentMark;
}

} // namespace

ComparedValue::Direction ComparedValue::direction() const
{
    if (inForce())
        return Direction::Same;
    // Only keys listed as amounts are compared by number; any other differing value is Other.
    if (!ConfText::amountKeys.contains(key))
        return Direction::Other;
    const std::optional<QList<quint64>> from = now ? numericFields(*now) : std::nullopt;
    const std::optional<QList<quint64>> to = numericFields(wanted);
    // A missing kernel value, a value that is not a number, or a different count of fields gives
    // Other; for example "4096 87380" against "4096".
    if (!from || !to || from->size() != to->size())
        return Direction::Other;
    bool up = false;
    bool down = false;
    // For example, now "4096 87380 6291456" and wanted "4096 131072 6291456": only the middle
    // field is larger, so up is true, down stays false, and the result is Up.
    for (qsizetype i = 0; i < to->size(); ++i) {
        up = up || (*to)[i] > (*from)[i];
        down = down || (*to)[i] < (*from)[i];
    }
    // Neither way: the same numbers written otherwise ("08" for "8"), not in force either.
    return up == down ? Direction::Other : (up ? Direction::Up : Direction::Down);
}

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
    // A missing value is never in force, since an empty optional never equals a text, so the two
    // subtracted counts never overlap.
    return values.size() - inForceCount() - missingCount();
}

qsizetype ValueComparison::raiseCount() const
{
    return std::count_if(values.begin(), values.end(),
                         [](const ComparedValue &v) { return v.direction() == ComparedValue::Direction::Up; });
}

qsizetype ValueComparison::lowerCount() const
{
    return std::count_if(values.begin(), values.end(),
                         [](const ComparedValue &v) { return v.direction() == ComparedValue::Direction::Down; });
}

QString ValueComparison::lines(const QString &side) const
{
    QString text;
    for (const ComparedValue &v : values) {
        // A key the kernel lacks is shown with the keyMissing text in place of its value.
        const QString now = v.now.value_or(CompareTexts::keyMissing);
        text += CompareTexts::valueLine.arg(markOf(v.direction()), v.key, now, side, v.wanted) + QLatin1Char('\n');
    }
    return text;
}
