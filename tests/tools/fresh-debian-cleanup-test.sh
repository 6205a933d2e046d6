#!/usr/bin/env bash
# tools/fresh-debian.sh removes its root however the run ends, also when the run's process group is
# signalled again while the root is being removed (a Ctrl-C pressed twice, a service that repeats
# its SIGTERM): a second signal must not stop the clean-up half way. Stand-ins replace what needs
# root (id answers 0, mmdebstrap makes an empty root, unshare runs the command in the clone here),
# git, and rm, which holds the removal until the test has sent the second signal.
# Usage: fresh-debian-cleanup-test.sh <repository root>
set -uo pipefail
root=$(cd "${1:?usage: fresh-debian-cleanup-test.sh <repository root>}" && pwd)
source "$(dirname "$0")/stand-ins.sh"

# The script reads this machine's apt sources before it makes anything: Debian's, or the one
# sources file there is (a root made by mmdebstrap, where CI runs the tests, has 0000debian.sources).
shopt -s nullglob
others=(/etc/apt/sources.list.d/*.sources)
shopt -u nullglob
if [[ ! -s /etc/apt/sources.list.d/debian.sources && ! -s /etc/apt/sources.list ]] && (( ${#others[@]} != 1 )); then
    echo "skipped: no apt sources that tools/fresh-debian.sh would take"
    exit 77
fi

failures=0
failed() { echo "FAILED: $*"; failures=$((failures + 1)); }

# A project of the script alone. git is a stand-in too: a fresh Debian 12 has none, and the
# clone's content does not matter here.
repo=$work/repo
mkdir -p "$repo/tools" "$work/tmp" "$work/bin" "$work/rm-bin"
cp "$root/tools/fresh-debian.sh" "$repo/tools/"

printf '#!/bin/sh\necho 0\n' > "$work/bin/id"
# git [-C <folder>] rev-parse ... | init -q <clone> | anything else: does nothing
cat > "$work/bin/git" <<'TEXT'
#!/bin/bash
[[ "$1" == -C ]] && shift 2
case "$1" in
    rev-parse) echo 0123456789abcdef0123456789abcdef01234567 ;;
    init) mkdir -p "${@: -1}" ;;
esac
TEXT
# mmdebstrap ... <root> <sources>
printf '#!/bin/bash\nargs=("$@")\nmkdir -p "${args[-2]}/etc" "${args[-2]}/root"\n' > "$work/bin/mmdebstrap"
# unshare <options> mmdebstrap ... | unshare <options> bash -c <set-up> _ <root> <command>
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

# wait_for <file>: whether it appeared. The time-out only keeps a broken script from hanging the
# test; it judges nothing.
wait_for() {
    local i
    for ((i = 0; i < 1200; i++)); do
        [[ -e "$1" ]] && return 0
        sleep 0.1
    done
    return 1
}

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
