# Numeric values as the kernel shows sizes and limits: decimal fields
# separated by blanks. Sourced by the checks of "Generar conf" and
# "Comparar con el sistema".

# The value of KEY in /proc/sys with its blanks and tabs as one blank; fails
# when this kernel has no such key.
kernel_value() {
    local file=/proc/sys/${1//.//}
    [ -r "$file" ] || return 1
    tr -s ' \t\n' '   ' <"$file" | sed 's/^ //; s/ $//'
}

# Keys whose number is an amount (a size, a count or a time); every other
# key's value picks a mode or names something.
amount_keys=" net.core.rmem_max net.core.wmem_max net.ipv4.tcp_rmem net.ipv4.tcp_wmem net.core.netdev_max_backlog net.core.somaxconn net.ipv4.tcp_fin_timeout net.ipv4.tcp_keepalive_time "

# What VALUE does to KEY's value NOW: "=", for an amount "↑" (no field lower,
# one higher) or "↓" (no field higher, one lower), otherwise "≠" (a mode or a
# name that differs, fields that move both ways, or not numbers of the same
# count).
direction() {
    case $amount_keys in
    *" $1 "*) ;;
    *)
        if [ "$2" = "$3" ]; then echo "="; else echo "≠"; fi
        return
        ;;
    esac
    awk -v now="$2" -v wanted="$3" 'BEGIN {
        if (now == wanted) { print "="; exit }
        n = split(now, a, " "); m = split(wanted, b, " ")
        if (n != m) { print "≠"; exit }
        up = 0; down = 0
        for (i = 1; i <= n; i++) {
            if (a[i] !~ /^[0-9]+$/ || b[i] !~ /^[0-9]+$/) { print "≠"; exit }
            if (b[i] + 0 > a[i] + 0) up = 1
            if (b[i] + 0 < a[i] + 0) down = 1
        }
        print (up && !down) ? "↑" : (down && !up) ? "↓" : "≠"
    }'
}

# VALUE with each field raised to FLOOR's where that is larger; VALUE as it
# is when either is not numbers of the same count.
raised() {
    awk -v value="$1" -v floor="$2" 'BEGIN {
        n = split(value, a, " "); m = split(floor, b, " ")
        if (n != m || n == 0) { print value; exit }
        for (i = 1; i <= n; i++)
            if (a[i] !~ /^[0-9]+$/ || b[i] !~ /^[0-9]+$/) { print value; exit }
        out = ""
        for (i = 1; i <= n; i++) out = out (i > 1 ? " " : "") ((b[i] + 0 > a[i] + 0) ? b[i] : a[i])
        print out
    }'
}
