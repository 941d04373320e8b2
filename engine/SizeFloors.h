#pragma once

#include "ConfEntries.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The file is meant to raise limits and buffer sizes, yet kernels since 5.4
// have larger defaults than some of its values (somaxconn 4096 against 1024,
// tcp_rmem's 131072 against 87380). So no size is written below what the
// system had before Velkor changed it.
namespace SizeDefaults {

// Linux's defaults since 5.4: a floor when Velkor's file is installed and
// nothing recorded the value from before (the kernel may show Velkor's own).
inline const QString rmemMax = QStringLiteral("212992");
inline const QString wmemMax = QStringLiteral("212992");
inline const QString tcpRmem = QStringLiteral("4096 131072 6291456");
inline const QString tcpWmem = QStringLiteral("4096 16384 4194304");
inline const QString netdevMaxBacklog = QStringLiteral("1000");
inline const QString somaxconn = QStringLiteral("4096");

} // namespace SizeDefaults

// What the system had before Velkor, for the six keys that set a limit or a
// buffer size: the recorded value; else, while Velkor's file is not
// installed, the running kernel's; else Linux's default, or the value in
// force where that is larger. The last case is a file installed before the
// machine kept a record (Velkor 1.0.0 kept one in each user's home, which is
// not read): whatever is in force then may be the system's own, and stays.
class SizeFloors
{
public:
    using KernelRead = std::function<std::optional<QString>(const QString &key)>;

    // `kernel` is asked only for a size with no recorded value, once for
    // each line that sets it.
    SizeFloors(const QList<ConfEntry> &recorded, bool dropInInstalled, KernelRead kernel);

    // Each "key=value" line, with a size's numbers raised to the value from
    // before where that is larger; every other line as it is.
    QStringList raised(const QStringList &lines) const;

    // The six size keys, each with Linux's default since 5.4.
    static const QList<ConfEntry> &linuxDefaults();

private:
    std::optional<QString> before(const QString &key) const;

    QList<ConfEntry> m_recorded;
    bool m_dropInInstalled;
    KernelRead m_kernel;
};

// `value` with each field raised to the same field of `floor` where that is
// larger. `value` exactly as it is when either cannot be read as decimal
// numbers, when their numbers of fields differ, or when no field is larger.
QString raisedValue(const QString &value, const QString &floor);
