#!/usr/bin/env bash
# Measures a run of a command (a build, ./test.sh) and writes its figures into a note of docs/, as
# the block that the README facts check (tests/docs/readme-facts-check.sh) lets stand: how long it
# took on the clock and in CPU time, how many cores the machine has (and how many of them the
# command was allowed, when fewer) and how loaded it was while the command ran, how long each step
# the command reports took, how large the folders named are afterwards and, with --compilers, the
# most compilers that the command had running at once and, with --ccache, how many of its compiles
# ccache found in its cache. Nothing of it is estimated: a figure there is what this run gave, with
# its machine.
#
# For example, from the repository's top, the figures of docs/testing.md and docs/building.md:
#   tests/docs/measure.sh --note docs/testing.md --block test.sh \
#       --size build-test/ --size build-fuzz/ --size build-win/ \
#       --size "the Ardour cases' homes=build-test/tests/plugin/e2e-home/ardour-*" -- ./test.sh --jobs 4
#   git clone . /tmp/fresh && tests/docs/measure.sh --note docs/building.md --block bounded-build --in /tmp/fresh \
#       --size build/ --size "the symbol files=build/Tarvex_artefacts/Release/Symbols" --compilers \
#       -- env CCACHE_DISABLE=1 ./build.sh --jobs 2
# and, once build-test/ is built here with a cache of its own (CCACHE_DIR), in a clone at another
# place configured as ./test.sh does, with CCACHE_BASEDIR its top, how much of that cache it uses:
#   tests/docs/measure.sh --note docs/building.md --block second-clone --in /tmp/other/clone --ccache \
#       -- cmake --build build-test -j3
set -euo pipefail

usage() {
    cat <<'TEXT'
usage: tests/docs/measure.sh --note <file> --block <name> [--in <folder>] [--size [<label>=]<path>]... [--compilers]
                           [--ccache] -- <command> [arguments...]
  runs the command (in the folder given, else here), then writes into the note the block between
  "<!-- measured: <name> -->" and "<!-- end measured -->": the date, the command, its time on the
  clock and in CPU time, the machine's cores (and those the command was allowed, when fewer) and
  its load average while it ran (every 10 s), the time of each step the command reports
  ("<script>: <step> took <n>s") and the size of each path (a glob sums what it matches), from
  that folder; the command's output goes on as it comes
  --note <file>     the Markdown file whose block is written (it must hold the block's two lines)
  --block <name>    the block's name
  --in <folder>     where the command runs and the sizes are taken (default: here)
  --size <path>     a folder or file whose size is given, named by its path or by the label before =
  --compilers       also the most compilers alive at once among the command's processes (cc1,
                    cc1plus and lto1 of any GCC, the mingw-w64 one's too, and clang compiling),
                    from a look at every process about every 0.1 s
  --ccache          also how many of the command's compiles ccache found in its cache (direct or
                    after preprocessing) and how many it missed, from its statistics, which are
                    zeroed first (CCACHE_DIR names a cache of the command's own, unshared)
  -h, --help        shows this and exits
The command's exit status is this script's; a failed command writes nothing.
TEXT
}

note="" block="" folder=$PWD compilers=0 ccache=0
sizes=()
while (( $# )); do
    case "$1" in
        -h | --help) usage; exit 0 ;;
        --compilers) compilers=1; shift ;;
        --ccache) ccache=1; shift ;;
        --note | --block | --in | --size)
            [[ $# -ge 2 ]] || { echo "measure: $1 needs a value" >&2; usage >&2; exit 2; }
            case "$1" in
                --note) note=$2 ;;
                --block) block=$2 ;;
                --in) folder=$2 ;;
                --size) sizes+=("$2") ;;
            esac
            shift 2 ;;
        --) shift; break ;;
        *) echo "measure: unknown argument: $1" >&2; usage >&2; exit 2 ;;
    esac
done
(( $# )) || { echo "measure: no command" >&2; usage >&2; exit 2; }
[[ -n "$note" && -n "$block" ]] || { echo "measure: --note and --block are needed" >&2; usage >&2; exit 2; }
[[ -f "$note" ]] || { echo "measure: no file $note" >&2; exit 2; }
grep -qxF "<!-- measured: $block -->" "$note" && grep -qxF '<!-- end measured -->' "$note" \
    || { echo "measure: $note holds no block \"$block\" to write" >&2; exit 2; }
[[ -d "$folder" ]] || { echo "measure: no folder $folder" >&2; exit 2; }
note=$(cd "$(dirname "$note")" && pwd)/$(basename "$note")

work=$(mktemp -d)
counter=""
trap 'kill "$sampler" $counter 2>/dev/null || true; rm -rf "$work"' EXIT

# The load average of the last minute, every 10 s while the command runs.
( while :; do cut -d' ' -f1 /proc/loadavg >> "$work/load"; sleep 10; done ) &
sampler=$!

# count_compilers: one line, the number of compilers alive among this script's descendants (the
# command's processes; other work on the machine is not counted) and their names. A compiler is a
# process named cc1, cc1plus or lto1 (GCC 12 names the link-time stages lto1-wpa, lto1-ltrans, ...),
# whatever GCC started it, or clang compiling (-c or -cc1; a clang started by a clang is the same
# compile); a zombie has ended.
count_compilers() {
    ps -e -o pid=,ppid=,stat=,comm=,args= | awk -v top=$$ '
        $3 ~ /^Z/ { next }
        { parent[$1] = $2; name[$1] = $4; line[$1] = " " $0 " " }
        END {
            count = 0
            for (pid in name) {
                if (name[pid] ~ /^(cc1|cc1plus|lto1.*)$/) {
                } else if (name[pid] ~ /^clang/ && line[pid] ~ / -(c|cc1) / && name[parent[pid]] !~ /^clang/) {
                } else {
                    continue
                }
                for (up = parent[pid]; up > 1; up = parent[up]) {
                    if (up == top) { count++; names[name[pid]]++; break }
                }
            }
            printf "%d", count
            for (n in names) printf " %s=%d", n, names[n]
            print ""
        }'
}
if (( compilers )); then
    ( while :; do count_compilers >> "$work/compilers"; sleep 0.1; done ) &
    counter=$!
fi

# ccache_stat <name>...: the sum of those counters of ccache's statistics.
ccache_stat() { ccache --print-stats | awk -v names=" $* " 'index(names, " " $1 " ") { sum += $2 } END { print sum + 0 }'; }
if (( ccache )); then
    ccache --zero-stats > /dev/null
fi

date=$(date +%F)
started=$(date +%s)
status=0
( cd "$folder" && /usr/bin/time -f '%U %S' -o "$work/cpu" "$@" ) 2>&1 | tee "$work/output" || status=$?
ended=$(date +%s)
kill "$sampler" $counter 2>/dev/null || true
(( status == 0 )) || { echo "measure: the command failed (exit $status); nothing written" >&2; exit "$status"; }

# The command as a shell takes it: an argument with a blank, a quote or another special character in
# single quotes.
shown=""
for argument in "$@"; do
    [[ "$argument" =~ ^[A-Za-z0-9_./=:,+@%-]+$ ]] || argument="'${argument//\'/\'\\\'\'}'"
    shown+="${shown:+ }$argument"
done

# minutes <seconds>: as the block gives a time.
minutes() { awk -v s="$1" 'BEGIN { if (s < 90) printf "%d s", s; else printf "%.0f min", s / 60 }'; }
cpu=$(awk '{ print $1 + $2 }' "$work/cpu")
load=$(sort -n "$work/load" | awk '{ v[NR] = $1 } END { printf "%s at the median (%s to %s)", v[int((NR + 1) / 2)], v[1], v[NR] }')
# The machine's cores, whatever this process may use; and the ones its CPU affinity (taskset, a
# cgroup's cpuset) leaves the command, which plain nproc gives (without the OpenMP variables that
# nproc would take for a limit).
cores=$(nproc --all)
allowed=$(env -u OMP_NUM_THREADS -u OMP_THREAD_LIMIT nproc)
model=$(lscpu 2>/dev/null | sed -nE 's/^Model name: *//p' | head -n 1)

{
    echo "Measured by \`tests/docs/measure.sh\` on $date: \`$shown\` took $(minutes $((ended - started))) on the clock and"
    echo "$(minutes "${cpu%.*}") of CPU time (user and system, the command and all it started), on a machine with"
    echo "$cores cores${model:+ ($model)}$( (( allowed < cores )) && echo ", of which the command was allowed $allowed"), load average $load"
    echo "while it ran, other work included."
    if (( compilers )); then
        # The first sample with the most, and its compilers by name (awk reads every line: a reader
        # that stops early would end the writer with SIGPIPE, and the script with it).
        most=$(awk 'NR == 1 || $1 > most { most = $1; line = $0 } END { print line }' "$work/compilers")
        samples=$(wc -l < "$work/compilers")
        echo "At most ${most%% *} compilers were alive at once$( [[ "$most" == *=* ]] && echo " ($(tr ' ' '\n' <<< "${most#* }" | sort | sed 's/=/ /' | paste -sd, - | sed 's/,/, /g'))"),"
        echo "in $samples looks at its processes about $(awk -v n="$samples" -v s=$((ended - started)) 'BEGIN { printf "%.2f", n ? s / n : 0 }') s apart."
    fi
    if (( ccache )); then
        direct=$(ccache_stat direct_cache_hit) preprocessed=$(ccache_stat preprocessed_cache_hit) missed=$(ccache_stat cache_miss)
        echo "ccache found $((direct + preprocessed)) of its $((direct + preprocessed + missed)) compiles in its cache ($direct directly,"
        echo "$preprocessed after preprocessing) and missed $missed."
    fi
    steps=$(sed -nE 's/^[A-Za-z0-9_.-]+: (.+) took ([0-9]+)s$/\1\t\2/p' "$work/output")
    if [[ -n "$steps" ]]; then
        echo
        echo "| step | took |"
        echo "|---|---|"
        while IFS=$'\t' read -r step seconds; do
            echo "| $step | $(minutes "$seconds") |"
        done <<< "$steps"
    fi
    if (( ${#sizes[@]} )); then
        echo
        echo "| afterwards | size |"
        echo "|---|---|"
        for size in "${sizes[@]}"; do
            label="\`${size}\`" path=$size
            [[ "$size" == *=* ]] && label=${size%%=*} path=${size#*=}
            mebibytes=$(cd "$folder" && shopt -s nullglob && paths=($path) && (( ${#paths[@]} )) \
                        && du -scm "${paths[@]}" | tail -n 1 | cut -f1 || echo "")
            [[ -n "$mebibytes" ]] || { echo "measure: $path is not there" >&2; exit 1; }
            if (( mebibytes >= 1024 )); then
                echo "| $label | $(awk -v m="$mebibytes" 'BEGIN { printf "%.1f GiB", m / 1024 }') |"
            else
                echo "| $label | $mebibytes MiB |"
            fi
        done
    fi
} > "$work/block"

# The note with the block's old lines replaced by the new ones.
awk -v name="$block" -v figures="$work/block" '
    $0 == "<!-- measured: " name " -->" { print; while ((getline line < figures) > 0) print line; skipping = 1; next }
    skipping && $0 == "<!-- end measured -->" { skipping = 0 }
    !skipping { print }' "$note" > "$work/note"
cat "$work/note" > "$note"
echo "measure: wrote the block \"$block\" of $note"
