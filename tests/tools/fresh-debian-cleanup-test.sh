#!/usr/bin/env bash
# tools/fresh-debian.sh removes its root however the run ends, also when the run's process group is
# signalled again while the root is being removed (a Ctrl-C pressed twice, a service that repeats
# its SIGTERM): a second signal must not stop the clean-up half way. Stand-ins replace what needs
# root (fresh-debian-stand-ins.sh's, and unshare, which runs the command in the clone here), and rm,
# which holds the removal until the test has sent the second signal.
# Usage: fresh-debian-cleanup-test.sh <repository root>
set -uo pipefail
root=$(cd "${1:?usage: fresh-debian-cleanup-test.sh <repository root>}" && pwd)
source "$(dirname "$0")/stand-ins.sh"

failures=0
failed() { echo "FAILED: $*"; failures=$((failures + 1)); }

source "$(dirname "$0")/fresh-debian-stand-ins.sh"
mkdir -p "$work/rm-bin"
# unshare <options> mmdebstrap ... | unshare <options> sh -ec <clone> ... | unshare <options> bash -c <set-up> _ <root> <command>
cat > "$work/bin/unshare" <<'TEXT'
#!/bin/bash
while [[ "$1" == -* ]]; do shift; done
[[ "$1" == bash ]] || exec "$@"
cd "$5/root/project" && exec bash -ec "$6"
TEXT
fifo=$work/rm-go
mkfifo "$fifo"
cat > "$work/rm-bin/rm" <<TEXT
#!/bin/sh
echo "\$*" > "$work/rm-started"
read go < "$fifo"
exec /bin/rm "\$@"
TEXT
chmod +x "$work/bin/"* "$work/rm-bin/rm"

# A process group of its own (setsid), to be signalled as a whole.
PATH="$work/rm-bin:$work/bin:$PATH" TMPDIR=$work/tmp \
    setsid "$repo/tools/fresh-debian.sh" -- "echo \$\$ > '$work/running'; exec sleep 1000" > "$work/out" 2>&1 &
run=$!
if ! wait_for "$work/running"; then
    failed "the command never ran: $(cat "$work/out")"
    kill -KILL -- -"$run"
else
    command_pid=$(cat "$work/running")
    kill -TERM -- -"$run"
    if ! wait_for "$work/rm-started"; then
        failed "no removal of the root after SIGTERM: $(cat "$work/out")"
    else
        kill -TERM -- -"$run"
        # Open for reading as well, so that the write cannot wait for an rm that is gone.
        echo go 1<> "$fifo"
    fi
fi
wait "$run"
status=$?
left=$(find "$work/tmp" -mindepth 1 -maxdepth 1)
if (( status != 143 )); then
    failed "exit status $status after SIGTERM, not 143: $(cat "$work/out")"
fi
if [[ -n "$left" ]]; then
    failed "a second signal during the clean-up left $left behind"
fi
if [[ -n "${command_pid:-}" ]] && kill -0 "$command_pid" 2> /dev/null; then
    failed "the command ($command_pid) still runs"
    kill -KILL "$command_pid"
fi
(( failures == 0 )) && echo "passed: a second SIGTERM during the clean-up, the root removed, status 143"
exit $(( failures > 0 ))
