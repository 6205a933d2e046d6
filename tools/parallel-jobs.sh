# Sourced by the scripts that build or test in parallel. TARVEX_JOBS in the environment, a whole
# number of 1 or more, caps how many compilers and tests run at once (./build.sh and ./test.sh set it
# from their --jobs option and hand it to the scripts they call); without it they use every core.
#   jobs=$(parallel_jobs)
# prints TARVEX_JOBS when it is set, otherwise the number of cores; a TARVEX_JOBS that is not such a
# number is refused with exit status 2.
parallel_jobs() {
    if [[ -v TARVEX_JOBS ]]; then
        [[ "$TARVEX_JOBS" =~ ^[1-9][0-9]*$ ]] \
            || { echo "$(basename "$0"): the number of jobs (--jobs or TARVEX_JOBS) is not a whole number of 1 or more: '$TARVEX_JOBS'" >&2
                 exit 2; }
        echo "$TARVEX_JOBS"
        return
    fi
    nproc
}
