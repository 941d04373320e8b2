# Sourced by the suite's scripts that start services of their own.
# shellcheck shell=bash

# Runs COMMAND [ARG...] every tenth of a second until it succeeds, for ten
# seconds at most; fails when it never does.
wait_until() {
    for _ in $(seq 100); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
