#pragma once

#include <QString>

// Commands and messages of "Restaurar valores anteriores…".
namespace RestoreTexts {

// The same by hand, for a terminal.
inline const QString byHand = QStringLiteral("Para hacerlo a mano en un terminal:\n");
inline const QString removeByHand = QStringLiteral("  sudo rm -f -- %1 && sudo /usr/sbin/sysctl --system\n");
inline const QString setByHand = QStringLiteral("  sudo /usr/sbin/sysctl -w %1\n");

inline const QString nothingToRestore = QStringLiteral(
    "No hay nada que restaurar: %1 no está instalado y no hay registro de valores anteriores (%2).\n");

// The confirmation box.
inline const QString confirmTitle = QStringLiteral("Restaurar valores anteriores");
inline const QString confirmYes = QStringLiteral("Restaurar");
inline const QString confirmNo = QStringLiteral("Cancelar");
inline const QString willRemove = QStringLiteral(
    "Se borrará %1 y se recargarán todos los ajustes (sysctl --system), con una sola autenticación de administrador.\n");
inline const QString dropInUnreadable = QStringLiteral("Atención: %1 existe, pero no se puede leer: %2.\n");
inline const QString willReload = QStringLiteral(
    "%1 no está instalado. Se recargarán todos los ajustes (sysctl --system), con una sola autenticación de administrador.\n");
// Worked out before the password dialogs; root decides again after its reload.
inline const QString valuesComeBack = QStringLiteral(
    "\nDespués volverán estos valores, guardados en %1, en cada clave que tras la recarga aún tenga el valor de Velkor:\n");
inline const QString noRecord = QStringLiteral("\nNo hay registro de valores anteriores (%1).\n");
inline const QString recordNotUsed = QStringLiteral("\nEl registro de valores anteriores (%1) no se usa.\n");
inline const QString willKeepVelkorValue = QStringLiteral(
    "\nEstas claves no tienen valor anterior guardado: conservarán el valor de Velkor hasta el próximo arranque, "
    "salvo que otro fichero de sysctl las fije:\n");
inline const QString willLeaveChanged = QStringLiteral(
    "\nEstas claves han cambiado desde que Velkor las fijó: se dejarán como están:\n");
// The record that Velkor 1.0.0 kept in the user's home (%1): named, never
// used, never deleted. Its values by hand are set from the command line (%2,
// each "key=value" one shell word), never by having root read the file.
inline const QString oldHomeRecord = QStringLiteral(
    "\nHay un registro antiguo de Velkor en tu carpeta personal (%1): no se usa ni se borra. "
    "Para reponer sus valores a mano, revísalo y ejecuta en un terminal:\n"
    "  sudo /usr/sbin/sysctl -w %2\n");
// When it has no values, or does not follow the record's grammar (%2, why).
inline const QString oldHomeRecordUnusable = QStringLiteral(
    "\nHay un registro antiguo de Velkor en tu carpeta personal (%1): no se usa ni se borra, "
    "y no tiene valores que reponer a mano: %2.\n");
inline const QString noValues = QStringLiteral("no guarda ningún valor");
inline const QString changedSinceLine = QStringLiteral("  %1: ahora %2, antes %3\n");
inline const QString recordProblems = QStringLiteral("\nDel registro se ignora:\n");
inline const QString confirmQuestion = QStringLiteral("\n¿Continuar?");
inline const QString listedValue = QStringLiteral("  %1 = %2\n");
inline const QString listedLine = QStringLiteral("  %1\n");

// The result.
inline const QString cancelled = QStringLiteral("Restauración cancelada: no se ha cambiado nada.\n");
inline const QString restored = QStringLiteral("Restaurado: %1 ya no está y se han recargado los ajustes.\n");
inline const QString recordDeleted = QStringLiteral("Valores guardados repuestos donde hacía falta; registro borrado (%1).\n");
// After root's own line, when its script stopped by design.
inline const QString stoppedUnchanged = QStringLiteral("No se ha cambiado nada.\n");
// The recorded values the kernel refused (each of root's lines: the key, then
// sysctl's complaint); the record goes all the same once the rest is back.
inline const QString refusedByKernel = QStringLiteral("\nEl kernel rechazó estos valores guardados:\n");
inline const QString unchanged = QStringLiteral(
    "No se ha cambiado nada: no se obtuvieron privilegios de administrador (autenticación rechazada o cancelada).\n");
inline const QString incomplete = QStringLiteral("La restauración no se completó.\n");
inline const QString stillInstalled = QStringLiteral("%1 sigue instalado.\n");
inline const QString recordKept = QStringLiteral("El registro se conserva (%1).\n");
inline const QString rootOutput = QStringLiteral("\nSalida de la recarga:\n%1");
inline const QString againstRecord = QStringLiteral("\nValores anteriores en vigor: %1 de %2.\n");
inline const QString leftChanged = QStringLiteral(
    "\nSe han dejado como están (tras la recarga no tenían ni el valor de Velkor ni el guardado: "
    "los fijó otro fichero de sysctl o alguien):\n");
inline const QString keepVelkorValue = QStringLiteral(
    "\nConservan el valor de Velkor hasta el próximo arranque:\n");

} // namespace RestoreTexts
