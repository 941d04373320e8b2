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

    // Whether the kernel lets root set `key` on this machine: its file is
    // there, a regular file with its owner's write bit, on a mount that may be
    // written. A child network namespace lacks some keys and shows others
    // read-only; a container may mount /proc/sys read-only. Judged from the
    // file's mode, so that an ordinary user's check judges as root's apply.
    bool settable(const QString &key) const;

    // A value as the kernel compares it: runs of blanks (the kernel separates
    // the three numbers of tcp_rmem with tabs) as one space, none at the ends.
    static QString normalised(const QString &value);

private:
    // The file of `key`; nothing when the key is not a dotted name of plain words.
    std::optional<QString> pathOf(const QString &key) const;

    QString m_root;
};
