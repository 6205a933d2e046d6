# Sourced by the script tests: a work folder removed at exit ($work), a calls file in it ($calls),
# and stand-ins for programs that would install or build, first on PATH.
work=$(mktemp -d "${TMPDIR:-/tmp}/tarvex-scripts.XXXXXX")
trap 'rm -rf "$work"' EXIT
calls="$work/calls"

#   stand_in <folder> <calls file> <exit status> <program>...
# Each stand-in appends "<program> <arguments>" to the calls file and exits with the status.
stand_in() {
    local folder=$1 calls=$2 status=$3 program
    shift 3
    mkdir -p "$folder"
    for program in "$@"; do
        printf '#!/bin/sh\necho "%s $*" >> "%s"\nexit %s\n' "$program" "$calls" "$status" > "$folder/$program"
        chmod +x "$folder/$program"
    done
    [[ ":$PATH:" == *":$folder:"* ]] || export PATH="$folder:$PATH"
}
