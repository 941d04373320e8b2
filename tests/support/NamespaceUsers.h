#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

// The users that tests/support/private-namespace.sh adds inside its namespace, with
// what polkit answers when they run pkexec.
namespace NamespaceUsers {

inline const QString allowed = QStringLiteral("velkor-allowed"); // granted without a password
inline const QString refused = QStringLiteral("velkor-refused"); // always refused
inline const QString once = QStringLiteral("velkor-once");       // granted the rights probe, refused the install
inline const QString asked = QStringLiteral("velkor-asked");     // in sudo; must type a password

struct Run
{
    QByteArray output; // standard output alone: the program's result
    QByteArray errors; // what the program (or Qt) says on the side
    int exitCode = -1;
};

// Runs `program` as `user` with only the environment given (NAME=value, plus
// USER, LOGNAME and a PATH), much as a desktop launcher with a bare
// environment would start it.
inline Run runAs(const QString &user, const QStringList &environment, const QString &program,
                 const QStringList &arguments = {})
{
    QProcess process;
    QStringList command = {QStringLiteral("--reuid=") + user, QStringLiteral("--regid=") + user,
                           QStringLiteral("--init-groups"), QStringLiteral("--"), QStringLiteral("env"),
                           QStringLiteral("-i"), QStringLiteral("PATH=/usr/local/bin:/usr/bin:/bin"),
                           QStringLiteral("USER=") + user, QStringLiteral("LOGNAME=") + user};
    command << environment << program << arguments;
    process.start(QStringLiteral("setpriv"), command);
    process.closeWriteChannel();
    process.waitForFinished(-1);
    return {process.readAllStandardOutput(), process.readAllStandardError(),
            process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1};
}

} // namespace NamespaceUsers
