#pragma once

#include <QString>

// Commands and messages of "Restaurar valores anteriores…".
namespace RestoreTexts {

// Root's script. It reads Velkor's values from the installed drop-in file,
// and the values from before from the machine's record, itself: nothing about
// them travels in the command. The record counts only when its folder and the
// file are root's own, not links, writable by no one else, and the file is
// whole (its last line the closing line); only keys of the list (%1: each key
// with its form, "name" or how many numbers) with values of the kernel's form
// are taken from it. Then it removes the drop-in file and reloads
// (ApplyTexts::reloadAll goes between the two parts), and decides key by key:
// a key that still has Velkor's value gets the recorded one back, unless that
// would make the kernel load a module; a key at its recorded value is back; a
// key with neither was set by someone or by another sysctl file, and stays.
// The record goes, synced, once the drop-in file is gone and every value it
// was meant to set back is in force.
inline const QString restoreScriptStart = QStringLiteral(R"script(velkor_dropin=/etc/sysctl.d/99-velkor.conf
velkor_folder=/var/lib/velkor
velkor_record=/var/lib/velkor/valores-anteriores.conf
velkor_longest=16384
velkor_closing='# fin'
velkor_numbers='^[0-9]+( [0-9]+)*$'
velkor_name='^[A-Za-z0-9_]+$'
declare -A velkor_form velkor_own velkor_before
velkor_keys=()
for velkor_pair in %1; do
    velkor_keys+=("${velkor_pair%:*}")
    velkor_form[${velkor_pair%:*}]=${velkor_pair#*:}
done
velkor_norm() {
    local - IFS=$' \t\r'
    set -f
    set -- $1
    velkor_n="$*"
}
velkor_setting() {
    velkor_norm "$1"
    case $velkor_n in
    '' | '#'* | ';'*) return 1 ;;
    *=*) ;;
    *) return 1 ;;
    esac
    local line=$velkor_n
    velkor_norm "${line%%=*}"
    velkor_k=$velkor_n
    velkor_norm "${line#*=}"
    velkor_v=$velkor_n
    [ -n "$velkor_k" ] && [ -n "${velkor_form[$velkor_k]-}" ]
}
velkor_valid() {
    local -a words
    case ${velkor_form[$velkor_k]} in
    name) [[ $velkor_v =~ $velkor_name ]] ;;
    *) [[ $velkor_v =~ $velkor_numbers ]] && read -ra words <<<"$velkor_v" && [ "${#words[@]}" = "${velkor_form[$velkor_k]}" ] ;;
    esac
}
velkor_roots() {
    local owner mode
    [ ! -L "$1" ] && read -r owner mode velkor_size < <(/usr/bin/stat -c '%u %a %s' -- "$1" 2>/dev/null) &&
        [ "$owner" = 0 ] && [ $((8#$mode & 8#022)) = 0 ]
}
velkor_now() {
    velkor_n=
    { IFS= read -r velkor_n <"/proc/sys/${1//.//}"; } 2>/dev/null
    velkor_norm "$velkor_n"
}
velkor_loads_nothing() {
    case $velkor_k in
    net.ipv4.tcp_congestion_control)
        velkor_now net.ipv4.tcp_available_congestion_control
        [[ " $velkor_n " == *" $velkor_v "* ]] ;;
    net.core.default_qdisc) [ "$velkor_v" = pfifo_fast ] || [ -d "/sys/module/sch_$velkor_v" ] ;;
    esac
}
if [ -f "$velkor_dropin" ]; then
    while IFS= read -r velkor_line || [ -n "$velkor_line" ]; do
        velkor_setting "$velkor_line" && velkor_own[$velkor_k]=$velkor_v
    done <"$velkor_dropin"
fi
velkor_use_record=
if velkor_roots "$velkor_folder" && [ -d "$velkor_folder" ] && velkor_roots "$velkor_record" &&
    [ -f "$velkor_record" ] && [ "$velkor_size" -le "$velkor_longest" ]; then
    mapfile -t velkor_lines <"$velkor_record"
    velkor_last=
    for velkor_line in "${velkor_lines[@]}"; do
        velkor_norm "$velkor_line"
        [ -n "$velkor_n" ] && velkor_last=$velkor_n
    done
    if [ "$velkor_last" = "$velkor_closing" ]; then
        velkor_use_record=1
        for velkor_line in "${velkor_lines[@]}"; do
            if velkor_setting "$velkor_line" && velkor_valid && [ -z "${velkor_before[$velkor_k]+set}" ]; then
                velkor_before[$velkor_k]=$velkor_v
            fi
        done
    fi
fi
/usr/bin/rm -f -- "$velkor_dropin"
)script");
inline const QString restoreScriptEnd = QStringLiteral(R"script(
velkor_meant=()
for velkor_k in "${velkor_keys[@]}"; do
    [ -n "${velkor_before[$velkor_k]+set}" ] || continue
    velkor_v=${velkor_before[$velkor_k]}
    velkor_now "$velkor_k"
    if [ "$velkor_n" != "$velkor_v" ] && [ -n "${velkor_own[$velkor_k]+set}" ] && [ "$velkor_n" = "${velkor_own[$velkor_k]}" ]; then
        velkor_meant+=("$velkor_k")
        velkor_loads_nothing && /usr/sbin/sysctl -w "$velkor_k=$velkor_v" 2>&1
    fi
done
if [ -n "$velkor_use_record" ] && [ ! -e "$velkor_dropin" ] && [ ! -L "$velkor_dropin" ]; then
    velkor_back=1
    for velkor_k in "${velkor_meant[@]}"; do
        velkor_now "$velkor_k"
        [ "$velkor_n" = "${velkor_before[$velkor_k]}" ] || velkor_back=
    done
    if [ -n "$velkor_back" ]; then
        /usr/bin/rm -f -- "$velkor_record" && /usr/bin/sync -- "$velkor_folder"
    fi
fi)script");
// A key's form in the list above: a name, or how many numbers.
inline const QString nameForm = QStringLiteral("name");
inline const QString keyForm = QStringLiteral("%1:%2");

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
// Worked out before the password dialogs; root decides again after its reload.
inline const QString valuesComeBack = QStringLiteral(
    "\nDespués volverán estos valores, guardados en %1, en cada clave que tras la recarga aún tenga el valor de Velkor:\n");
inline const QString noRecord = QStringLiteral("\nNo hay registro de valores anteriores (%1).\n");
inline const QString willKeepVelkorValue = QStringLiteral(
    "\nEstas claves no tienen valor anterior guardado: conservarán el valor de Velkor hasta el próximo arranque, "
    "salvo que otro fichero de sysctl las fije:\n");
inline const QString willLeaveChanged = QStringLiteral(
    "\nEstas claves han cambiado desde que Velkor las fijó: se dejarán como están:\n");
// The record that Velkor 1.0.0 kept in the user's home (%1, and %2 as one
// shell word): named, never used, never deleted.
inline const QString oldHomeRecord = QStringLiteral(
    "\nHay un registro antiguo de Velkor en tu carpeta personal (%1): no se usa ni se borra. "
    "Para reponer sus valores a mano, revísalo y ejecuta en un terminal:\n"
    "  sudo /usr/sbin/sysctl -p %2\n");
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
inline const QString recordDeleted = QStringLiteral("Valores guardados repuestos donde hacía falta; registro borrado (%1).\n");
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
