#pragma once

#include "ConfEntries.h"

#include <QList>
#include <QString>

#include <optional>

class KernelValues;

// A setting beside the running kernel's value of its key.
struct ComparedValue
{
    QString key;
    QString wanted;               // normalised
    std::optional<QString> now;   // nothing when the kernel lacks the key

    bool inForce() const { return now == wanted; }
};

struct ValueComparison
{
    QList<ComparedValue> values;

    // Compares `entries` with `kernel`, as the kernel normalises values.
    static ValueComparison of(const QList<ConfEntry> &entries, const KernelValues &kernel);

    qsizetype inForceCount() const;
    qsizetype missingCount() const;
    // Values that setting the entries would change: the key exists and differs.
    qsizetype changeCount() const;

    // One marked line per value, in order; `side` names the wanted values.
    QString lines(const QString &side) const;
};
