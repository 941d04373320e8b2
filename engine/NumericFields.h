#pragma once

#include <QList>
#include <QString>

#include <optional>

// The numbers of a value as the kernel shows sizes and limits: decimal
// integers separated by blanks ("4096\t131072\t6291456"). Nothing when the
// value is empty or any field is not a plain decimal number that fits.
std::optional<QList<quint64>> numericFields(const QString &value);

// The fields written back as a value: decimal, one space between them.
QString fieldsText(const QList<quint64> &fields);
