/*
 * Parses a kernel value of blank-separated decimal numbers into a list, and writes a list back in
 * the kernel's normalised spacing. For example, "4096\t131072\t6291456" parses to three numbers
 * and writes back as "4096 131072 6291456".
 */
#include "NumericFields.h"

#include "KernelValues.h"

#include <QStringList>

#include <algorithm>

std::optional<QList<quint64>> numericFields(const QString &value)
{
    const QString normalised = KernelValues::normalised(value);
    // Blank or empty input yields nothing rather than an empty list.
    if (normalised.isEmpty())
        return std::nullopt;
    QList<quint64> fields;
    // After normalising, fields are separated by exactly one space, so no empty field comes out of
    // the split.
    for (const QString &field : normalised.split(QLatin1Char(' '))) {
        // toULongLong alone would take a sign or a "0x".
        const bool digitsOnly = std::all_of(field.begin(), field.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
        bool fits = false;
        const quint64 number = field.toULongLong(&fits, 10);
        // fits is false on overflow, so "18446744073709551616", one past the largest quint64,
        // rejects the whole value.
        if (!digitsOnly || !fits)
            return std::nullopt;
        fields.append(number);
    }
    return fields;
}

QString fieldsText(const QList<quint64> &fields)
{
    QStringList parts;
    for (quint64 field : fields)
        parts << QString::number(field);
    return parts.join(QLatin1Char(' '));
}
