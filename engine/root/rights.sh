# Root tells the program that it ran: its user id, in a file named by this
# run's token, created exclusively (a name that is there already, a link
# included, fails) and readable by the user who asked.
if ! (umask 022 && set -o noclobber && /usr/bin/id -u >"$velkor_answers/$velkor_token"); then
    printf '%s\n' "$velkor_answer_taken" >&2
    exit "$velkor_stopped"
fi
