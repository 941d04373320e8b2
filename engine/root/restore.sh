# "Restaurar valores anteriores…". Root reads Velkor's values from the
# installed drop-in file, and the values from before from the machine's
# record, itself: nothing about them travels in the command. Then it removes
# the drop-in file and reloads, and decides key by key: a key that still has
# Velkor's value gets the recorded one back, unless that would make the kernel
# load a module; a key at its recorded value is back; a key with neither was
# set by someone or by another sysctl file, and stays. The record goes,
# synced, once the drop-in file is gone and every value it was meant to set
# back is in force, but for those the kernel refused, which are named in a
# file beside root's answer.

declare -A velkor_form velkor_own velkor_before
velkor_keys_in_order=()
for velkor_pair in $velkor_keys; do
    velkor_keys_in_order+=("${velkor_pair%:*}")
    velkor_form[${velkor_pair%:*}]=${velkor_pair#*:}
done

# $1 with runs of blanks as one space and none at the ends, in velkor_n.
velkor_norm() {
    local - IFS=$' \t\r'
    set -f
    # shellcheck disable=SC2086 # split on purpose, globbing off
    set -- $1
    velkor_n="$*"
}

# A "key = value" line of a sysctl file for one of Velkor's keys, read as
# sysctl reads it: velkor_k and velkor_v.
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

# Whether $1 is root's and writable by no one else, not a link; its size in velkor_size.
velkor_roots() {
    local owner mode
    [ ! -L "$1" ] && read -r owner mode velkor_size < <(/usr/bin/stat -c '%u %a %s' -- "$1" 2>/dev/null) &&
        [ "$owner" = 0 ] && [ $((8#$mode & 8#022)) = 0 ]
}

# Whether the value $2 has the record's form for the key $1.
velkor_recorded_form() {
    local spaces
    case ${velkor_form[$1]-} in
    '') return 1 ;;
    name) [[ $2 =~ ^($velkor_name)$ ]] ;;
    *)
        [[ $2 =~ ^($velkor_numbers)$ ]] || return 1
        spaces=${2//[^ ]/}
        [ $((${#spaces} + 1)) = "${velkor_form[$1]}" ]
        ;;
    esac
}

# The record, read by its grammar, the program's own: root's whole file in
# root's folder, nothing but printable ASCII and line feeds, comments and
# "key=value" lines of Velkor's keys, each once, with values of the record's
# form, and the closing line last. Anything else and no value of it is used.
velkor_read_record() {
    local -x LC_ALL=C
    local line key value
    local -a lines
    local -A found
    velkor_roots "$velkor_folder" && [ -d "$velkor_folder" ] || return 1
    velkor_roots "$velkor_record" && [ -f "$velkor_record" ] && [ "$velkor_size" -le "$velkor_longest" ] || return 1
    [ "$(/usr/bin/tr -d '\n -~' <"$velkor_record" | /usr/bin/wc -c)" = 0 ] || return 1
    [ -z "$(/usr/bin/tail -c 1 -- "$velkor_record")" ] || return 1
    mapfile -t lines <"$velkor_record"
    [ "${#lines[@]}" -gt 0 ] && [ "${lines[-1]}" = "$velkor_closing" ] || return 1
    for line in "${lines[@]}"; do
        [ "${line:0:1}" = '#' ] && continue
        [[ $line =~ ^([^=]*)=(.*)$ ]] || return 1
        key=${BASH_REMATCH[1]}
        value=${BASH_REMATCH[2]}
        velkor_recorded_form "$key" "$value" && [ -z "${found[$key]+set}" ] || return 1
        found[$key]=$value
    done
    for key in "${!found[@]}"; do
        velkor_before[$key]=${found[$key]}
    done
}

# The value in force of the key $1, normalised, in velkor_n.
velkor_now() {
    velkor_n=
    { IFS= read -r velkor_n <"/proc/sys/${1//.//}"; } 2>/dev/null
    velkor_norm "$velkor_n"
}

# Whether setting velkor_v on velkor_k loads no module.
velkor_loads_nothing() {
    case $velkor_k in
    net.ipv4.tcp_congestion_control)
        velkor_now net.ipv4.tcp_available_congestion_control
        [[ " $velkor_n " == *" $velkor_v "* ]]
        ;;
    net.core.default_qdisc) [ "$velkor_v" = pfifo_fast ] || [ -d "/sys/module/sch_$velkor_v" ] ;;
    esac
}

if [ -f "$velkor_dropin" ]; then
    while IFS= read -r velkor_line || [ -n "$velkor_line" ]; do
        velkor_setting "$velkor_line" && velkor_own[$velkor_k]=$velkor_v
    done <"$velkor_dropin"
fi
velkor_use_record=
velkor_read_record && velkor_use_record=1
/usr/bin/rm -f -- "$velkor_dropin"
velkor_reload

velkor_meant=()
velkor_refusals=
for velkor_k in "${velkor_keys_in_order[@]}"; do
    [ -n "${velkor_before[$velkor_k]+set}" ] || continue
    velkor_v=${velkor_before[$velkor_k]}
    velkor_now "$velkor_k"
    if [ "$velkor_n" != "$velkor_v" ] && [ -n "${velkor_own[$velkor_k]+set}" ] && [ "$velkor_n" = "${velkor_own[$velkor_k]}" ]; then
        velkor_loads_nothing || { velkor_meant+=("$velkor_k") && continue; }
        # sysctl's own line goes to the output; its complaint is kept as well.
        if { velkor_error=$(/usr/sbin/sysctl -w "$velkor_k=$velkor_v" 2>&1 1>&3); } 3>&1; then
            velkor_meant+=("$velkor_k")
        else
            printf '%s\n' "$velkor_error"
            velkor_refusals+="$velkor_k ${velkor_error//$'\n'/ }"$'\n'
        fi
    fi
done
if [ -n "$velkor_refusals" ]; then
    (umask 022 && set -o noclobber && printf %s "$velkor_refusals" >"$velkor_answers/$velkor_token$velkor_refused_suffix")
fi
if [ -n "$velkor_use_record" ] && [ ! -e "$velkor_dropin" ] && [ ! -L "$velkor_dropin" ]; then
    velkor_back=1
    for velkor_k in "${velkor_meant[@]}"; do
        velkor_now "$velkor_k"
        [ "$velkor_n" = "${velkor_before[$velkor_k]}" ] || velkor_back=
    done
    if [ -n "$velkor_back" ]; then
        /usr/bin/rm -f -- "$velkor_record" && /usr/bin/sync -- "$velkor_folder"
    fi
fi
