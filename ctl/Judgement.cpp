/*
 * Splits compared values into differences and keys the kernel cannot set, and renders that split
 * as JSON or as note lines.
 */
#include "Judgement.h"

#include "CtlTexts.h"
#include "KernelValues.h"

#include <QJsonArray>

Judgement Judgement::of(const QList<ConfEntry> &entries, const KernelValues &kernel)
{
    Judgement judgement;
    for (const ComparedValue &value : ValueComparison::of(entries, kernel).values) {
        // A key that cannot be set goes to notSettable whether or not it matches, so it is never a
        // difference; three entries with one read-only and one mismatched give one of each.
        if (!kernel.settable(value.key))
            judgement.notSettable.append(value.key);
        else if (!value.inForce())
            judgement.differences.append(value);
    }
    return judgement;
}

QJsonObject Judgement::json() const
{
    QJsonArray differing;
    for (const ComparedValue &value : differences) {
        differing.append(QJsonObject{
            {CtlTexts::keyKey, value.key},
            {CtlTexts::nowKey, value.now ? QJsonValue(*value.now) : QJsonValue()},
            {CtlTexts::wantedKey, value.wanted},
        });
    }
    return {
        {CtlTexts::inForceKey, inForce()},
        {CtlTexts::differencesKey, differing},
        {CtlTexts::notSettableKey, QJsonArray::fromStringList(notSettable)},
    };
}

QStringList Judgement::notes() const
{
    QStringList lines;
    QStringList differing;
    for (const ComparedValue &value : differences)
        differing.append(value.key);
    if (!differing.isEmpty())
        lines.append(CtlTexts::notInForce.arg(differing.join(CtlTexts::listSeparator)));
    if (!notSettable.isEmpty())
        lines.append(CtlTexts::notSettableHere.arg(notSettable.join(CtlTexts::listSeparator)));
    return lines;
}

QStringList settableKeyValues(const KernelValues &kernel)
{
    QStringList values;
    for (const QString &key : settableKeys())
        values.append(key + QLatin1Char('=') + kernel.value(key).value_or(QString()));
    return values;
}
