#pragma once

#include <QProcess>
#include <QString>

// Whether `account` is in the group sudo, as id(1) finds it in the group
// database; the test process's own account when none is named.
inline bool accountIsInSudo(const QString &account = QString())
{
    QProcess id;
    QString name = account;
    if (name.isEmpty()) {
        id.start(QStringLiteral("id"), {QStringLiteral("-un")});
        id.waitForFinished(-1);
        name = QString::fromLocal8Bit(id.readAllStandardOutput()).trimmed();
    }
    id.start(QStringLiteral("id"), {QStringLiteral("-nG"), name});
    id.waitForFinished(-1);
    return QString::fromLocal8Bit(id.readAllStandardOutput()).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts)
        .contains(QStringLiteral("sudo"));
}

// The five lines shown when root rights were not obtained, spelled out here
// byte for byte rather than taken from the program. `account` is the account
// whose groups line 3 speaks of: the test process's own when none is named.
inline QString privilegesMessage(const QString &user, const QString &tempFile, const QString &account = QString())
{
    return QStringLiteral("No se pudieron obtener privilegios de administrador.\n"
                          "\u2022 En el diálogo de autenticación escribe la contraseña de tu usuario (")
        + user
        + QStringLiteral("), no la de root.\n"
                         "\u2022 Comprueba que tu usuario pertenece a 'sudo' (")
        + (accountIsInSudo(account) ? QStringLiteral("ya lo está") : QStringLiteral("no lo está"))
        + QStringLiteral(").\n"
                         "Si prefieres, ejecuta manualmente:\n"
                         "  sudo install -m 0644 ")
        + tempFile + QStringLiteral(" /etc/sysctl.d/99-velkor.conf && sudo /usr/sbin/sysctl --system");
}
