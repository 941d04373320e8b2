#pragma once

#include "ConfEntries.h"

#include <QList>
#include <QString>

#include <optional>

class KernelValues;

// A setting beside the running kernel's value of its key.
struct ComparedValue
{
    // What setting `wanted` does to the value now.
    enum class Direction {
        Same,  // already in force
        Up,    // an amount: every field at least as large, one larger
        Down,  // an amount: every field at most as large, one smaller
        Other, // a mode or a name that differs, fields that move both ways, a value
               // that is not a number, or a key the kernel lacks
    };

    QString key;
    QString wanted;               // normalised
    std::optional<QString> now;   // nothing when the kernel lacks the key

    bool inForce() const { return now == wanted; }
    Direction direction() const;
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
    // Of those, the ones it would raise, and the ones it would lower.
    qsizetype raiseCount() const;
    qsizetype lowerCount() const;

    // One marked line per value, in order; `side` names the wanted values.
    QString lines(const QString &side) const;
};
