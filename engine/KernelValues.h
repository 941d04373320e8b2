#pragma once

#include <QString>

#include <optional>

// The running kernel's settings, read by the program itself from /proc/sys:
// no shell runs, so nothing a login profile prints can change what is read.
class KernelValues
{
public:
    // `root` stands for /proc/sys; tests point it at a folder of their own.
    explicit KernelValues(const QString &root = QStringLiteral("/proc/sys"));

    // The value of a key such as "net.ipv4.tcp_rmem", normalised; nothing when
    // this kernel has no such key or it cannot be read.
    std::optional<QString> value(const QString &key) const;

    // A value as the kernel compares it: runs of blanks (the kernel separates
    // the three numbers of tcp_rmem with tabs) as one space, none at the ends.
    static QString normalised(const QString &value);

private:
    QString m_root;
};
