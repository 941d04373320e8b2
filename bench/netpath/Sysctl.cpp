/*
 * Reads and writes one namespace's kernel settings by doing the file access on a thread inside
 * that namespace. It also turns a write's outcome into the text printed beside each applied line.
 */
#include "Sysctl.h"

#include "KernelValues.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

QString procPath(QString key)
{
    // Dots become slashes: net.ipv4.tcp_rmem becomes /proc/sys/net/ipv4/tcp_rmem.
    return QStringLiteral("/proc/sys/") + key.replace(QLatin1Char('.'), QLatin1Char('/'));
}

} // namespace

namespace Sysctl {

Result write(const NetNamespace &ns, const QString &key, const QString &value)
{
    Result result {Outcome::Applied, QString()};
    QString error;
    const QByteArray path = QFile::encodeName(procPath(key));
    const QByteArray bytes = value.toUtf8() + '\n';
    const bool entered = ns.inside(
        [&] {
            const int fd = open(path.constData(), O_WRONLY | O_CLOEXEC);
            if (fd < 0) {
                // A missing file means the namespace lacks the key, and a denied open means the
                // key is read-only there. Any other error is a plain refusal, with the system's
                // reason kept.
                result.outcome = errno == ENOENT ? Outcome::NoSuchKey
                    : errno == EACCES            ? Outcome::ReadOnly
                                                 : Outcome::Refused;
                result.detail = QString::fromLocal8Bit(std::strerror(errno));
                return;
            }
            // A short or failed write counts as refused.
            if (::write(fd, bytes.constData(), bytes.size()) != bytes.size()) {
                result.outcome = Outcome::Refused;
                result.detail = QString::fromLocal8Bit(std::strerror(errno));
            }
            close(fd);
        },
        &error);
    if (!entered)
        return {Outcome::Refused, error};
    return result;
}

std::optional<QString> read(const NetNamespace &ns, const QString &key)
{
    std::optional<QString> value;
    QString error;
    // KernelValues reads /proc/sys as the thread that opens it sees it.
    ns.inside([&] { value = KernelValues().value(key); }, &error);
    // Stays empty when the namespace could not be entered, just as when the key is absent.
    return value;
}

QString describe(const Result &result)
{
    switch (result.outcome) {
    case Outcome::Applied:
        return QStringLiteral("applied");
    case Outcome::NoSuchKey:
        return QStringLiteral("not applied: a network namespace has no such key (it is global or absent)");
    case Outcome::ReadOnly:
        return QStringLiteral("not applied: read-only in a network namespace");
    case Outcome::Refused:
        break;
    }
    // Refused falls through to the stored system reason.
    return QStringLiteral("not applied: ") + result.detail;
}

} // namespace Sysctl
