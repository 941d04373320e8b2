#pragma once

#include <QString>

// Commands and messages of "Restaurar valores anteriores…".
namespace RestoreTexts {

// Root's script: remove the drop-in file, reload (ApplyTexts::reloadAll), set the recorded values.
inline const QString removeDropIn = QStringLiteral("/usr/bin/rm -f -- %1");
inline const QString setValues = QStringLiteral("/usr/sbin/sysctl -w %1 2>&1");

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
inline const QString willReload = QStringLiteral(
    "%1 no está instalado. Se recargarán todos los ajustes (sysctl --system), con una sola autenticación de administrador.\n");
inline const QString valuesComeBack = QStringLiteral("\nDespués volverán estos valores, guardados en %1:\n");
inline const QString noRecord = QStringLiteral("\nNo hay registro de valores anteriores (%1).\n");
inline const QString willKeepVelkorValue = QStringLiteral(
    "\nEstas claves no tienen valor anterior guardado: conservarán el valor de Velkor hasta el próximo arranque, "
    "salvo que otro fichero de sysctl las fije:\n");
inline const QString willLeaveChanged = QStringLiteral(
    "\nEstas claves han cambiado desde que Velkor las fijó: se dejarán como están:\n");
inline const QString changedSinceLine = QStringLiteral("  %1: ahora %2, antes %3\n");
inline const QString recordProblems = QStringLiteral("\nDel registro se ignora:\n");
// A hostile record may have thousands of bad lines: only the first few are named.
inline constexpr qsizetype shownProblems = 5;
inline const QString moreProblems = QStringLiteral("  … y %1 líneas más\n");
inline const QString confirmQuestion = QStringLiteral("\n¿Continuar?");
inline const QString listedValue = QStringLiteral("  %1 = %2\n");
inline const QString listedLine = QStringLiteral("  %1\n");

// The result.
inline const QString cancelled = QStringLiteral("Restauración cancelada: no se ha cambiado nada.\n");
inline const QString restored = QStringLiteral("Restaurado: %1 ya no está y se han recargado los ajustes.\n");
inline const QString recordDeleted = QStringLiteral("Todos los valores guardados están en vigor; registro borrado (%1).\n");
inline const QString recordNotDeleted = QStringLiteral("No se pudo borrar el registro %1: %2\n");
inline const QString unchanged = QStringLiteral(
    "No se ha cambiado nada: no se obtuvieron privilegios de administrador (autenticación rechazada o cancelada).\n");
inline const QString incomplete = QStringLiteral("La restauración no se completó.\n");
inline const QString stillInstalled = QStringLiteral("%1 sigue instalado.\n");
inline const QString recordKept = QStringLiteral("El registro se conserva (%1).\n");
inline const QString rootOutput = QStringLiteral("\nSalida de la recarga:\n%1");
inline const QString againstRecord = QStringLiteral("\nValores anteriores en vigor: %1 de %2.\n");
inline const QString leftChanged = QStringLiteral(
    "\nSe han dejado como están (han cambiado desde que Velkor las fijó):\n");
inline const QString keepVelkorValue = QStringLiteral(
    "\nConservan el valor de Velkor hasta el próximo arranque:\n");

} // namespace RestoreTexts
