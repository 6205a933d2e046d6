#!/usr/bin/env bash
# A SIGKILL of tools/fresh-debian.sh, which no trap of it sees, still ends every process of its run
# at once, whichever step it comes in: the root's making, the user's (--user), the clone, the
# command. At each, the step
# starts a few processes, one of them left to another parent as a daemon would; the script is then
# killed, and none may be left. Stand-ins (fresh-debian-stand-ins.sh's) replace mmdebstrap, git and
# the root's set-up, but the namespaces are real: the stand-in unshare hands its options to the
# real one. So the test needs root, as the script does: a user's run is root of a user namespace of
# its own, in which it may make the others, and is skipped only where there is no such namespace.
# Usage: fresh-debian-sigkill-test.sh <repository root>
set -uo pipefail
root=$(cd "${1:?usage: fresh-debian-sigkill-test.sh <repository root>}" && pwd)

# Before stand-ins.sh: its work folder would outlive the exec, whose EXIT trap never runs.
if (( EUID != 0 )); then
    if why=$(unshare --map-root-user true 2>&1); then
        exec unshare --map-root-user "$0" "$@"
    fi
    echo "skipped: needs root, or a user namespace, for the mount and PID namespaces that end the run's processes: $why"
    exit 77
fi
real_unshare=$(command -v unshare) || { echo "skipped: no unshare"; exit 77; }
source "$(dirname "$0")/stand-ins.sh"

failures=0
failed() { echo "FAILED: $*"; failures=$((failures + 1)); }

source "$(dirname "$0")/fresh-debian-stand-ins.sh"
# unshare <options> <program...>: the real one, but for the user's making (chroot <root> ...),
# which the hook replaces, and the root's set-up (bash -c <set-up> _ <root> <command> <home> ...),
# which the command in the clone replaces.
cat > "$work/bin/unshare" <<TEXT
#!/bin/bash
options=()
while [[ "\$1" == -* ]]; do options+=("\$1"); shift; done
[[ "\$1" == chroot ]] && set -- "$work/hook" user
[[ "\$1" == bash ]] && set -- bash -c 'cd "\$1\$3/project" && exec bash -ec "\$2"' _ "\$5" "\$6" "\$7"
exec "$real_unshare" "\${options[@]}" "\$@"
TEXT
# hook <step>: at the step the test stops in ($STOP_IN), starts two processes, one of them left to
# another parent, says so and waits.
cat > "$work/hook" <<TEXT
#!/bin/bash
[[ "\$1" == "\$STOP_IN" ]] || exit 0
(sleep 1000 &)
sleep 1000 &
echo > "$work/ready"
wait
TEXT
chmod +x "$work/bin/unshare" "$work/hook"

# The run's processes, this one's included: those whose environment has the run's mark, which
# every process of the run inherits (the stand-in set-up keeps the environment). A process that has
# ended and waits to be reaped shows none.
mark=TARVEX_FRESH_DEBIAN_RUN=$work
run_processes() { grep -lzx -- "$mark" /proc/[0-9]*/environ 2> /dev/null | cut -d/ -f3; }

for step in mmdebstrap user push command; do
    rm -f "$work/ready"
    user=()
    [[ "$step" != user ]] || user=(--user)
    env "$mark" STOP_IN="$step" PATH="$work/bin:$PATH" TMPDIR=$work/tmp \
        "$repo/tools/fresh-debian.sh" "${user[@]}" -- "'$work/hook' command" > "$work/out" 2>&1 &
    run=$!
    if ! wait_for "$work/ready"; then
        failed "$step: the step never started: $(cat "$work/out")"
        kill -KILL "$run"
        wait "$run" 2> /dev/null
        continue
    fi
    # The step's processes and the script's, seen by the mark, or the test would see nothing left
    # whatever is left.
    before=$(run_processes | wc -l)
    kill -KILL "$run"
    wait "$run" 2> /dev/null
    if (( before < 4 )); then
        failed "$step: only $before processes of the run are seen by their mark"
        continue
    fi
    # The kernel ends them when the script goes; the bound only tells that from never, which is
    # what a run left under init would take, and is far beyond it on a loaded machine.
    for ((i = 0; i < 100; i++)); do
        left=$(run_processes)
        [[ -z "$left" ]] && break
        sleep 0.1
    done
    if [[ -n "$left" ]]; then
        failed "$step: a SIGKILL of the script left $(ps -o pid=,args= -p "$(tr '\n' , <<< "$left" | sed 's/,$//')" | tr '\n' ';')"
        kill -KILL $left 2> /dev/null
    else
        echo "passed: a SIGKILL during $step ended the $before processes of the run, within $((i / 10)).$((i % 10)) s"
    fi
done

(( failures == 0 )) || { echo "fresh-debian-sigkill-test: $failures failure(s)"; exit 1; }
