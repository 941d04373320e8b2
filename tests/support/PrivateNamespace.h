/*
 * Gathers what the end-to-end tests need inside the private namespace: run starts a program, waits
 * for it and returns its merged output, and the sysctl helpers go through it. topMount reads
 * /proc/self/mountinfo for the mount on top at a path. whyNotPrivate checks the environment
 * variable, the network namespace and those mounts, and returns the first reason it finds, so call
 * it before anything installs or reloads.
 */
#pragma once

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

// What the end-to-end tests share inside the namespace that
// tests/support/private-namespace.sh makes: the check that it is private, and running
// sysctl there.
namespace PrivateNamespace {

// The drop-in folders sysctl reads; each one that exists must be masked.
inline const QStringList sysctlFolders = {QStringLiteral("/etc/sysctl.d"), QStringLiteral("/run/sysctl.d"),
                                          QStringLiteral("/usr/local/lib/sysctl.d"),
                                          QStringLiteral("/usr/lib/sysctl.d"), QStringLiteral("/lib/sysctl.d")};

inline QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // A timeout of -1 waits with no limit; the exit status is never checked, so callers judge by
    // the output.
    process.waitForFinished(-1);
    return QString::fromUtf8(process.readAll());
}

inline QString sysctlValue(const QString &key)
{
    // -n prints the bare value; with merged channels an error text comes back in its place.
    return run(QStringLiteral("/sbin/sysctl"), {QStringLiteral("-n"), key}).trimmed();
}

inline void setSysctlValue(const QString &key, const QString &value)
{
    // Output is dropped, so a failed write shows only when a caller reads the value again.
    run(QStringLiteral("/sbin/sysctl"), {QStringLiteral("-q"), QStringLiteral("-w"), key + QLatin1Char('=') + value});
}

// The mount on top at `path`: its file system type and source, as
// /proc/self/mountinfo lists them ("tmpfs velkor-masked").
inline QString topMount(const QString &path)
{
    // The canonical path compares with field 4, the mount point, which mountinfo gives as an
    // absolute path.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    QFile mountInfo(QStringLiteral("/proc/self/mountinfo"));
    if (!mountInfo.open(QIODevice::ReadOnly))
        return QString();
    QString found;
    for (const QString &line : QString::fromUtf8(mountInfo.readAll()).split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char(' '));
        // The optional fields vary in number, so type and source are found after the "-".
        const qsizetype separator = fields.indexOf(QStringLiteral("-"));
        // Later lines overwrite earlier ones, so the last matching mount, the top one, wins.
        if (fields.size() > 4 && fields[4] == canonical && separator > 0 && separator + 2 < fields.size())
            found = fields[separator + 1] + QLatin1Char(' ') + fields[separator + 2];
    }
    return found;
}

// Why installing and reloading here could reach the real machine; empty when
// it cannot.
inline QString whyNotPrivate()
{
    if (!qEnvironmentVariableIsSet("VELKOR_PRIVATE_NAMESPACE"))
        return QStringLiteral("run this test through tests/support/private-namespace.sh: it installs and reloads settings");
    // An unreadable link comes back empty and counts as not private.
    const QString ownNet = QFileInfo(QStringLiteral("/proc/self/ns/net")).symLinkTarget();
    if (ownNet.isEmpty() || ownNet == QFileInfo(QStringLiteral("/proc/1/ns/net")).symLinkTarget())
        return QStringLiteral("the network namespace is the machine's own");
    const QString masked = QStringLiteral("tmpfs ") + qEnvironmentVariable("VELKOR_MASK_SOURCE");
    for (const QString &folder : sysctlFolders) {
        // Folders that do not exist are skipped.
        if (QFileInfo(folder).isDir() && topMount(folder) != masked)
            return folder + QStringLiteral(" is not masked by the suite's tmpfs (") + topMount(folder) + QLatin1Char(')');
    }
    // Any mount over the file counts, whatever its type.
    if (QFileInfo::exists(QStringLiteral("/etc/sysctl.conf")) && topMount(QStringLiteral("/etc/sysctl.conf")).isEmpty())
        return QStringLiteral("/etc/sysctl.conf is not masked");
    if (topMount(QStringLiteral("/tmp")) != QStringLiteral("tmpfs velkor-tmp"))
        return QStringLiteral("/tmp is not the namespace's own");
    if (topMount(QStringLiteral("/var/lib")) != QStringLiteral("overlay velkor-var-lib"))
        return QStringLiteral("/var/lib is not the namespace's own");
    return QString();
}

} // namespace PrivateNamespace
