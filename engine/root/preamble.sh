# Every run as root starts here, after the program's fixed values. Root's
# answers go into one folder of root's alone, mode 0755 (stat's "%f" in hex:
# 41ed, which no link or file has); anything else at its place stops the run
# before anything is done, with a line of its own and the stop status.
/usr/bin/mkdir -m 0755 -- "$velkor_answers" 2>/dev/null
if [ "$(/usr/bin/stat -c '%u %f' -- "$velkor_answers" 2>/dev/null)" != '0 41ed' ]; then
    printf '%s\n' "$velkor_answers_not_roots" >&2
    exit "$velkor_stopped"
fi
# One root run at a time on this machine (the window, the command line, two
# runs of a configuration manager): the lock is held until this shell ends.
if ! { exec 9>>"$velkor_lock" && /usr/bin/flock 9; }; then
    printf '%s\n' "$velkor_lock_not_taken" >&2
    exit "$velkor_stopped"
fi
# Answers of runs long over go, never the lock; another run may be reading
# its own answer right now.
/usr/bin/find "$velkor_answers" -maxdepth 1 -type f ! -name "${velkor_lock##*/}" -mmin +10 -delete

# Reloads every sysctl file, leaving out the complaints about keys that root
# may not set here (in a container, say).
velkor_reload() {
    /usr/sbin/sysctl --system 2>&1 | /usr/bin/grep -v 'permission denied on key'
}
