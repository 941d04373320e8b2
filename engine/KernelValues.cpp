/*
 * Reads kernel settings as files under a root folder, mapping a dotted key onto a path. value
 * reads a bounded prefix and collapses the blanks in it. settable judges from the file's mode and
 * its mount whether root could write the key. Both calls go through pathOf, which rejects any key
 * of the wrong form first.
 */
#include "KernelValues.h"

#include <QFile>
#include <QRegularExpression>

#include <sys/stat.h>
#include <sys/statvfs.h>

KernelValues::KernelValues(const QString &root)
    : m_root(root)
{
}

std::optional<QString> KernelValues::pathOf(const QString &key) const
{
    // Only dotted names of plain words: a key never names a path of its own.
    static const QRegularExpression keyForm(QStringLiteral("\\A[a-z0-9_]+(\\.[a-z0-9_]+)+\\z"));
    // The form allows only lowercase letters, digits and underscores, in at least two
    // dot-separated words, so no "/", ".." or empty segment can reach the path. For example,
    // "net.ipv4.tcp_rmem" becomes root + "/net/ipv4/tcp_rmem".
    if (!keyForm.match(key).hasMatch())
        return std::nullopt;
    QString relative = key;
    relative.replace(QLatin1Char('.'), QLatin1Char('/'));
    return m_root + QLatin1Char('/') + relative;
}

std::optional<QString> KernelValues::value(const QString &key) const
{
    const std::optional<QString> path = pathOf(key);
    if (!path)
        return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Settings are short; the limit keeps a stray large file from being read whole.
    constexpr qint64 longestValue = 4096;
    const QByteArray content = file.read(longestValue);
    // A read error yields nothing rather than a partial value.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return normalised(QString::fromUtf8(content));
}

QString KernelValues::normalised(const QString &value)
{
    return value.simplified();
}

bool KernelValues::settable(const QString &key) const
{
    const std::optional<QString> path = pathOf(key);
    if (!path)
        return false;
    const QByteArray name = QFile::encodeName(*path);
    struct stat info;
    // stat follows links, so the checks apply to the file a link points at. Only the owner's write
    // bit is consulted, whoever runs the check.
    if (::stat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & S_IWUSR) == 0)
        return false;
    struct statvfs mount;
    // A mount flagged ST_RDONLY refuses writes even when the file's mode allows them.
    return ::statvfs(name.constData(), &mount) == 0 && (mount.f_flag & ST_RDONLY) == 0;
}
