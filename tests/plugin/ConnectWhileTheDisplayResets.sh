#!/bin/bash
# Runs a program so that its first connection to the X display arrives in the moment the display
# resets: an X server that loses its last client resets itself (Xvfb as xvfb-run starts it does) and
# closes the connections it has accepted but not yet set up. Run it on a display of its own
# (xvfb-run -a), which no other program uses meanwhile.
#   ConnectWhileTheDisplayResets.sh <tarvex-display-holder> <program> [<argument>...]
# The holder becomes the display's only client; the server is stopped, the holder ends, the program
# starts and its connection waits in the server's queue; then the server goes on and sees both in
# the same turn: it takes the connection, the holder's end makes it reset, and the reset closes the
# connection. The exit status is the program's.
set -euo pipefail

holder=$1
shift

number=${DISPLAY#*:}
number=${number%%.*}
socket=/tmp/.X11-unix/X$number
server=$(tr -d ' ' < "/tmp/.X$number-lock")

# The connections to the display's socket (its file and its abstract name) that the kernel holds,
# including one still waiting in the server's queue.
connections() { awk -v path="$socket" '$8 == path || $8 == "@" path' /proc/net/unix | wc -l; }

work=$(mktemp -d)
trap 'kill -CONT "$server" 2>/dev/null || true; rm -rf "$work"' EXIT
mkfifo "$work/holder"

"$holder" > "$work/holder" &
holder_pid=$!
read -r line < "$work/holder"
[[ "$line" == holding ]] || { echo "the holder did not connect" >&2; exit 2; }

kill -STOP "$server"
kill "$holder_pid"
wait "$holder_pid" 2>/dev/null || true
before=$(connections)

"$@" &
program=$!

# Only a bound against a program that never connects: the count is what the run waits for.
for _ in $(seq 3000); do
    [[ $(connections) -gt $before ]] && break
    kill -0 "$program" 2>/dev/null || break
    sleep 0.01
done

[[ $(connections) -gt $before ]] || echo "the program made no connection to the stopped display" >&2
kill -CONT "$server"

status=0
wait "$program" || status=$?
exit $status
