#pragma once

#include "NetNamespace.h"

#include <QString>

#include <optional>

// A namespace's own kernel settings, read and written through its /proc/sys
// by a thread inside it: never this machine's.
namespace Sysctl {

enum class Outcome { Applied, NoSuchKey, ReadOnly, Refused };

struct Result
{
    Outcome outcome;
    QString detail; // the system's reason when it refused
};

Result write(const NetNamespace &ns, const QString &key, const QString &value);

// The value as the namespace shows it, blanks folded; nothing when it has no such key.
std::optional<QString> read(const NetNamespace &ns, const QString &key);

// What an outcome means, for the printed list of what was applied.
QString describe(const Result &result);

} // namespace Sysctl
