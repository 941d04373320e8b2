#pragma once

#include <QString>

// The five lines shown when root rights were not obtained, spelled out here
// byte for byte rather than taken from the program.
inline QString privilegesMessage(const QString &user, const QString &tempFile)
{
    return QStringLiteral("No se pudieron obtener privilegios de administrador.\n"
                          "\u2022 En el diálogo de autenticación escribe la contraseña de tu usuario (")
        + user
        + QStringLiteral("), no la de root.\n"
                         "\u2022 Comprueba que tu usuario pertenece a 'sudo' (ya lo está).\n"
                         "Si prefieres, ejecuta manualmente:\n"
                         "  sudo install -m 0644 ")
        + tempFile + QStringLiteral(" /etc/sysctl.d/99-velkor.conf && sudo /usr/sbin/sysctl --system");
}
