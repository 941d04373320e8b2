#pragma once

#include "ConfEntries.h"
#include "ValueComparison.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>

class KernelValues;

// Settings judged against the running kernel. Keys that the kernel does not
// let this machine set count neither as a difference nor as a change.
struct Judgement
{
    QList<ComparedValue> differences; // settable keys whose value is not in force
    QStringList notSettable;          // keys absent here or read-only

    static Judgement of(const QList<ConfEntry> &entries, const KernelValues &kernel);

    bool inForce() const { return differences.isEmpty(); }
    // in_force, differences and not_settable.
    QJsonObject json() const;
    // What the text output adds below a report: the keys not in force, and
    // those that do not count; empty lines are left out.
    QStringList notes() const;
};

// The values that Velkor's files can set, as the kernel has them now, each
// "key=value": two of these differ when something changed in force.
QStringList settableKeyValues(const KernelValues &kernel);
