# Keeps the record of the values from before Velkor's first change, once,
# before the install: the value in force of every key that Velkor can set,
# read from /proc/sys; a comment instead for the keys that an installed
# drop-in file sets (their values are Velkor's own, not the ones from before)
# and for the keys this kernel lacks; the closing line last. The record is
# written under a fresh name in root's own folder, synced and renamed into
# place, so that it appears whole or not at all; a record that is there
# already is never replaced. A failure here leaves the install to go ahead:
# the program reads from the file itself whether there is a record.

# Whether the installed drop-in file sets the key whose pattern is $1; what
# is not a regular file there counts as setting every key.
velkor_set_by_dropin() {
    [ -e "$velkor_dropin" ] || [ -L "$velkor_dropin" ] || return 1
    [ -f "$velkor_dropin" ] || return 0
    /usr/bin/grep -qE "^[[:space:]]*$1[[:space:]]*=" -- "$velkor_dropin" 2>/dev/null
    [ $? -ne 1 ]
}

# The record's line for the key $1.
velkor_line() {
    local value
    if velkor_set_by_dropin "${1//./\\.}"; then
        # shellcheck disable=SC2059 # the format is one of the program's fixed lines
        printf "$velkor_not_before" "$1"
    elif value=$(/usr/bin/tr -s '[:space:]' ' ' 2>/dev/null <"/proc/sys/${1//.//}") && value=${value% } &&
        value=${value# } && [ -n "$value" ]; then
        printf '%s=%s\n' "$1" "$value"
    else
        # shellcheck disable=SC2059 # the format is one of the program's fixed lines
        printf "$velkor_missing" "$1"
    fi
}

velkor_record_text() {
    local pair
    # shellcheck disable=SC2059 # the format is the program's fixed heading
    printf "$velkor_heading" "$(/usr/bin/date -Iseconds)" "$(/usr/bin/uname -r)"
    for pair in $velkor_keys; do
        velkor_line "${pair%:*}"
    done
    printf '%s\n' "$velkor_closing"
}

velkor_write_record() {
    local mode new
    [ -e "$velkor_record" ] || [ -L "$velkor_record" ] && return 0
    [ -e "$velkor_folder" ] || [ -L "$velkor_folder" ] || /usr/bin/mkdir -m 0755 -- "$velkor_folder" || return 1
    [ -d "$velkor_folder" ] && [ ! -L "$velkor_folder" ] || return 1
    mode=$(/usr/bin/stat -c %u:%a -- "$velkor_folder") || return 1
    [ "${mode%%:*}" = 0 ] && (((8#${mode#*:} & 8#022) == 0)) || return 1
    new=$(/usr/bin/mktemp -- "$velkor_folder/.valores-anteriores.XXXXXX") || return 1
    velkor_record_text >"$new" && /usr/bin/chmod 0644 -- "$new" && /usr/bin/sync -- "$new" &&
        /usr/bin/mv -n -T -- "$new" "$velkor_record" && /usr/bin/sync -- "$velkor_folder"
    /usr/bin/rm -f -- "$new"
}

velkor_write_record
