#pragma once

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <sys/types.h>
#include <unistd.h>

// Root's answer as the engine asks for it, for the tests that stand in for pkexec.
namespace RootAnswers {

// The token that names root's answer in `command`; empty when there is none.
inline QString tokenOf(const QString &command)
{
    static const QRegularExpression answer(QStringLiteral("\nvelkor_token=([0-9a-f]{32})\n"));
    return answer.match(command).captured(1);
}

// The marker before pkexec's exit status in `command`; empty when there is none.
inline QString statusMarkerOf(const QString &command)
{
    static const QRegularExpression marker(QStringLiteral("\\A/usr/bin/pkexec /bin/bash -lc \".*\"; echo (velkor-estado-[0-9a-f]{32}:)\\$\\?\\z"),
                                           QRegularExpression::DotMatchesEverythingOption);
    return marker.match(command).captured(1);
}

// `command` without what differs from run to run: the token and the marker.
inline QString withoutRunValues(QString command)
{
    const QString token = tokenOf(command);
    const QString marker = statusMarkerOf(command);
    return command.remove(token).remove(marker);
}

// Writes `content` where the engine reads root's answer to `command`, in
// `folder` (the test's own in place of /run/velkor), and hands the file to `owner`.
inline bool answer(const QString &folder, const QString &command, const QByteArray &content, uid_t owner = 0)
{
    const QString token = tokenOf(command);
    if (token.isEmpty())
        return false;
    const QString path = folder + QLatin1Char('/') + token;
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && file.write(content) == content.size()
        && (owner == ::geteuid() || ::chown(QFile::encodeName(path).constData(), owner, owner) == 0);
}

} // namespace RootAnswers
