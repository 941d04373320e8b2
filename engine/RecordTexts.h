#pragma once

#include <QString>

// The record of the values from before Velkor's first change, and its messages.
namespace RecordTexts {

// The machine's record: root alone writes it, every user's Velkor reads it.
inline const QString machineFolder = QStringLiteral("/var/lib/velkor");
inline const QString fileName = QStringLiteral("valores-anteriores.conf");
inline const QString machineRecord = machineFolder + QLatin1Char('/') + fileName;

// Where Velkor 1.0.0 kept a record of each user's own, in the user's state
// folder ($XDG_STATE_HOME, else ~/.local/state). Such a record is never read.
inline const QString legacyFolder = QStringLiteral("velkor");
inline const QString defaultStateHome = QStringLiteral("/.local/state");

// The record's heading; %1 is the time, %2 the kernel release.
inline const QString heading = QStringLiteral(
    "# Valores de red anteriores al primer cambio de Velkor; \"Restaurar valores anteriores\u2026\" los repone.\n"
    "# Tomados el %1 en el kernel %2.\n");
inline const QString missingKeyLine = QStringLiteral("# %1: este kernel no tiene esta clave\n");
inline const QString notBeforeLine = QStringLiteral("# %1: sin valor anterior: %2 ya fijaba esta clave\n");
// The last line of every record: a file without it (cut short) is no record.
inline const QString closingLine = QStringLiteral("# fin");

// Root's script that writes the record before the install, when there is
// none yet. It reads the values from /proc/sys and the installed drop-in file
// itself; only fixed texts travel with it: the paths and lines below (set as
// the variables velkor_dropin, velkor_folder, velkor_record, velkor_heading,
// velkor_not_before, velkor_missing, velkor_closing) and one call of
// velkor_line per key (key, the key as a pattern, its file in /proc/sys).
// The record is written under a fresh name in root's own folder, synced and
// renamed into place, so that it appears whole or not at all; a record that
// is there already is never replaced.
inline const QString writerFunctions = QStringLiteral(
    "velkor_set_by_dropin() {\n"
    "    [ -e \"$velkor_dropin\" ] || [ -L \"$velkor_dropin\" ] || return 1\n"
    "    [ -f \"$velkor_dropin\" ] || return 0\n"
    "    /usr/bin/grep -qE \"^[[:space:]]*$1[[:space:]]*=\" -- \"$velkor_dropin\" 2>/dev/null\n"
    "    [ $? -ne 1 ]\n"
    "}\n"
    "velkor_line() {\n"
    "    local velkor_value\n"
    "    if velkor_set_by_dropin \"$2\"; then\n"
    "        printf \"$velkor_not_before\" \"$1\"\n"
    "    elif velkor_value=$(/usr/bin/tr -s '[:space:]' ' ' 2>/dev/null <\"$3\") && velkor_value=${velkor_value% } &&\n"
    "        velkor_value=${velkor_value# } && [ -n \"$velkor_value\" ]; then\n"
    "        printf '%s=%s\\n' \"$1\" \"$velkor_value\"\n"
    "    else\n"
    "        printf \"$velkor_missing\" \"$1\"\n"
    "    fi\n"
    "}\n");
inline const QString textStart = QStringLiteral(
    "velkor_text() {\n"
    "    printf \"$velkor_heading\" \"$(/usr/bin/date -Iseconds)\" \"$(/usr/bin/uname -r)\"\n");
inline const QString textEnd = QStringLiteral(
    "    printf '%s\\n' \"$velkor_closing\"\n"
    "}\n");
inline const QString writeRecord = QStringLiteral(
    "velkor_write_record() {\n"
    "    local velkor_mode velkor_new\n"
    "    [ -e \"$velkor_record\" ] || [ -L \"$velkor_record\" ] && return 0\n"
    "    [ -e \"$velkor_folder\" ] || [ -L \"$velkor_folder\" ] || /usr/bin/mkdir -m 0755 -- \"$velkor_folder\" || return 1\n"
    "    [ -d \"$velkor_folder\" ] && [ ! -L \"$velkor_folder\" ] || return 1\n"
    "    velkor_mode=$(/usr/bin/stat -c %u:%a -- \"$velkor_folder\") || return 1\n"
    "    [ \"${velkor_mode%%:*}\" = 0 ] && (( (8#${velkor_mode#*:} & 8#022) == 0 )) || return 1\n"
    "    velkor_new=$(/usr/bin/mktemp -- \"$velkor_folder/.valores-anteriores.XXXXXX\") || return 1\n"
    "    velkor_text >\"$velkor_new\" && /usr/bin/chmod 0644 -- \"$velkor_new\" && /usr/bin/sync -- \"$velkor_new\" &&\n"
    "        /usr/bin/mv -n -T -- \"$velkor_new\" \"$velkor_record\" && /usr/bin/sync -- \"$velkor_folder\"\n"
    "    /usr/bin/rm -f -- \"$velkor_new\"\n"
    "}\n"
    "velkor_write_record\n");

// One line; %1 is the record, %2 the reason.
inline const QString cannotRecord = QStringLiteral(
    "No se pudo guardar el registro de valores anteriores (%1): %2. "
    "«Restaurar valores anteriores…» no tendrá valores de antes.");
inline const QString notWrittenByRoot = QStringLiteral("root no lo ha escrito");
inline const QString notRootsFolder = QStringLiteral("%1 no es una carpeta de root que solo root pueda cambiar");
inline const QString notRootsFile = QStringLiteral("%1 no es un fichero normal de root que solo root pueda cambiar");

// Lines of a record that are not used, with the line's number.
inline const QString unusedLine = QStringLiteral("línea %1 ignorada (%2): %3");
inline const QString noAssignment = QStringLiteral("no es «clave=valor»");
inline const QString unknownKey = QStringLiteral("clave que Velkor no fija");
inline const QString badValue = QStringLiteral("valor que el kernel no muestra así");
inline const QString repeatedKey = QStringLiteral("clave repetida");
inline const QString tooLong = QStringLiteral("el registro es demasiado grande");
inline const QString unfinished = QStringLiteral("el registro está incompleto (le falta la última línea, «# fin»): no se usa");
// How much of an ignored line is shown.
inline constexpr qsizetype shownLineLength = 80;

} // namespace RecordTexts
