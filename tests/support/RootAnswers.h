#pragma once

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <sys/types.h>
#include <unistd.h>

// Root's answer as the engine asks for it, for the tests that stand in for pkexec.
namespace RootAnswers {

// What every root command begins with, as it stands between pkexec's double
// quotes; %1 is the run's token.
inline const QString answerPart = QStringLiteral(
    "/usr/bin/mkdir -p -m 0755 /run/velkor 2>/dev/null; "
    "[ \\\"\\$(/usr/bin/stat -c '%u %f' /run/velkor 2>/dev/null)\\\" = '0 41ed' ] || "
    "{ echo 'Velkor: /run/velkor no es una carpeta de root con modo 0755; no se ha hecho nada.' >&2; exit 1; }\n"
    "/usr/bin/find /run/velkor -maxdepth 1 -type f -mmin +10 -delete\n"
    "( umask 022; set -o noclobber; /usr/bin/id -u > /run/velkor/%1 ) || exit 1");

// The token that names root's answer in `command`; empty when there is none.
inline QString tokenOf(const QString &command)
{
    static const QRegularExpression answer(QStringLiteral("/usr/bin/id -u > /run/velkor/([0-9a-f]{32}) \\) \\|\\| exit 1"));
    return answer.match(command).captured(1);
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
