#!/usr/bin/env bash
# Checks the facts and figures of the README and of every note in the docs/ folder beside it against
# the code and, when one is given, a build folder. It reads exactly these, and nothing else:
#   settings   every key a fresh global.settings holds (the list the settings-at-creation test
#              checks the product against) is named in backticks, with the value the code gives it
#              as "`KEY`, <value> =";
#   timeout    the connect timeout of a request (connectionTimeoutMs in network/) is given in seconds
#              as "after <n> seconds without a connection";
#   test.sh    every script ./test.sh runs is named in docs/testing.md's "## Test" section, and its
#              "## Optional tools" section's first paragraph names each of those it lists; ./test.sh
#              --help names what its set-up installs (clang, mingw-w64, Wine, Ardour) and that the
#              Windows step fetches sources from Debian's archive;
#   options    every option ./build.sh and ./test.sh list in their usage (--windows, --jobs) is
#              named;
#   jobs       every script that takes its number of jobs from tools/parallel-jobs.sh says in its
#              --help that it runs "at most n compilers", and gives a number for that bound (a cap,
#              "at most 8") only when it hands parallel_jobs one;
#   packages   an "apt-get install" names no package that tools/setup-debian.sh already installs (it
#              would tell the reader that the set-up does not);
#   variables  every $VARIABLE a fenced command uses is set in that block, a common one (HOME, PATH,
#              XDG_CONFIG_HOME) or named in backticks outside the code of the same file;
#   sanitized  with a build folder whose tests are built: "<n> tests run a second time" is the number
#              of tests labelled sanitized, and each of "<n> lifecycle tests", "<n> tests of the
#              controls' base classes", "<n> test that opens and closes the editor", "<n> tests of
#              instances", "<n> tests of a raw VST2 host" and "<n> tests of the same host whose
#              output" the number of those among them of the suites (TEST, TEST_F, TEST_P) that its
#              test source defines; every test labelled sanitized is in one of these groups;
#   timing     with such a build folder, "<n> tests labelled `timing`" matches the tests labelled timing;
#   labels     with such a build folder, docs/testing.md's table of labels lists every label of the
#              build and no other;
#   tests      with such a build folder, every test name in backticks (e2e.*, deliverables.*, docs.*,
#              rooms.*, sanitized.*, a * standing for any part) names a test of the build, and every
#              ctest -R regex, ctest -L or -LE label and gtest filter (each of its positive
#              patterns), in code or prose, picks a test of the build;
#   levels     every log level (foundation/logging/QRVLogLevel.cpp) is given in docs/debugging.md as
#              "<number> <NAME>", and every copy of "<number> <NAME>" elsewhere gives that number;
#   crash      the crash hook's mechanisms (foundation/platform/QRVPlatformCrashHook.cpp) are named:
#              `std::terminate` for a terminate handler, "unhandled-exception filter" for Windows',
#              and, as it installs no signal handler, that a signal is not recorded, and no sentence
#              that names a signal (or a segmentation fault) and a record says that one is;
#   privacy    every usage event the session start posts, every field of an event and every header
#              of a request is named in backticks; a field that the code sets to a literal, to the
#              product's identifier or to its version, and the User-Agent (name/version), has that
#              value in the parentheses after its name; a sentence saying that no file name is sent
#              names the event that sends one (the host program's file name); and the ERROR records
#              of a session are counted as its usage events and the ping ("five ERROR records");
#   log size   the log's trim threshold and the tail a trim keeps (foundation/logging/QRVLogFile.h)
#              are given in docs/debugging.md as "past <n> MiB" and "last <n> MiB", and every copy
#              of either gives the code's figure; the wait for another process's lock (lockWaitMs)
#              is given as "after at most <n> ms";
#   settings read  as only its constructor loads the settings file, an instance is said to read it
#              "once, when it is created", and nothing says that an instance reads it again;
#   failures   as a request whose instance has gone logs nothing, the sentence that says a failure
#              is written to the log gives that exception ("unless");
#   notices    every notice title the editor's settings menu queues is named in double quotes;
#   e2e home   the folder the end-to-end tests keep their homes in (tests/plugin/) is named;
#   measured   a block of measurements (between "<!-- measured: <name> -->" and "<!-- end
#              measured -->") is what tests/docs/measure.sh writes: it names the script, the date,
#              the command, the machine's cores and its load; the command is the script the block
#              is named after (./test.sh for "test.sh"); the test.sh block gives a size for every
#              build folder ./test.sh names; a block that counted the compilers alive at once ("At
#              most <n> compilers") counted no more than its command's --jobs (or TARVEX_JOBS); the
#              prose gives that count as "`<command>` ran at most <n> compilers at once", as the
#              block of that command has it; a measurement the prose quotes ("`<command>`, took
#              <time> on <n> cores") is the one of the block that measured that command, and a size
#              it quotes ("leaves <size> in `<folder>`") the one a block gives for that folder;
#   install    no fenced block copies the VST2 library into two folders (a host scanning both
#              would list it twice);
#   length     the README, which is for those who want the plug-in, is at most 280 lines long
#              (readme_most_lines); the maintainers' material goes into docs/;
#   rooms      docs/architecture.md's sentence naming `tarvex_juce` names every room that does not
#              link it, and its paragraph naming "Corvane's plug-in framework" names the framework's
#              lowest and highest rooms (the rooms table, up to the product's room) as folders in
#              backticks;
#   limits     the README's "## Limitations" section says "only <the plug-in's formats> are built",
#              names every format JUCE can build that the plug-in does not (and AAX as a stand-in),
#              and macOS when ./build.sh has no option for it;
#   patches    every patch in cmake/patches/ is named in docs/architecture.md, none in the README's
#              Build section or in docs/building.md;
#   audio thread  docs/architecture.md's paragraph on what a real-time block never does (it starts
#              "A real-time block never builds") is said in the same words, backticks and line
#              breaks aside, in the comment of graph/CorvaneAudioProcessorGraph.h;
#   backtrace  docs/debugging.md's sample output of the backtrace recipe gives one frame for each
#              of the recipe's offsets, at that offset less one, and each line it names is a call:
#              the first one of backtrace in JUCE's file, each later one of the function of the
#              line before it, in our sources; the prose gives the number of frames, if at all, as
#              the sample has them;
#   figures    the figures the code states and the prose quotes, each from where the code has it:
#              the crossovers, the parameters' ranges and defaults, Depth's times, ratios and
#              threshold shift, the latencies at 2x and 4x, the editor's size and its scale steps,
#              the frame rates, the fade, the bypass crossfade and what a restore costs, how long a
#              restore waits for its fade-out, how long an offline block waits in all (in
#              docs/debugging.md) and the set-up for apt's lock, the Ardour cases' rate, bounds and
#              watchdog, the fuzzers' time in ./test.sh, the versions named (JUCE, Ardour, GCC,
#              clang-format), the README's bound on its length (in docs/testing.md), how
#              old a request is before it sets the HTTP library up, and in words the bands, the
#              builds of ./test.sh, its retries of a timing test, the editor lifecycle test's
#              openings and the shared-outputs tests' longest block; every copy of a phrase that
#              gives one of these, in any file that a rule reads it in, gives the code's value;
#              every version written out (x.y.z, code included) is the product's, with the build
#              number after an r as the log's banner has it, or JUCE's; and every other figure of
#              the prose (a number outside code, links, tables' code and blocks of measurements,
#              but for names such as VST3 or x86-64, and a number in words from two up, but for a
#              few phrases listed that count what their own sentence names) is a fault: a figure is
#              either read by one of these rules or written by tests/docs/measure.sh.
#
# Usage: readme-facts-check.sh <README> <repository root> [<build folder>]
# The notes are the *.md files of the docs/ folder beside the README.
# Prints one line per fault, "<file>: <rule>: ...", and exits 1 when there is any; prints what it
# checked and exits 0 otherwise.
set -uo pipefail
export LC_ALL=C.UTF-8

usage="usage: readme-facts-check.sh <README> <repository root> [<build folder>]"
case "${1:-}" in
    -h | --help) echo "$usage"; exit 0 ;;
    -*) echo "readme-facts-check: unknown option: $1" >&2; echo "$usage" >&2; exit 2 ;;
esac
readme=${1:?$usage}
root=${2:?$usage}
build=${3:-}
[[ -f "$readme" && -d "$root" ]] || { echo "readme-facts-check: no file $readme or no folder $root"; exit 1; }

top=$(cd "$(dirname "$readme")" && pwd)
files=("$(basename "$readme")")
for note in "$top"/docs/*.md; do
    [[ -e "$note" ]] && files+=("docs/$(basename "$note")")
done
README=${files[0]}
# The notes that some rules read by name.
architecture=docs/architecture.md
building=docs/building.md
debugging=docs/debugging.md
testing=docs/testing.md

faults=0
checked=()
# fault <file> <text>: one fault, reported against that file of the documents.
fault() { echo "$1: $2"; faults=$((faults + 1)); }

# The documents: each one's text, its prose (without fenced blocks) and its prose on one line.
declare -A text=() prose=() flat=()
for file in "${files[@]}"; do
    text[$file]=$(cat "$top/$file")
    prose[$file]=$(awk '/^[[:space:]]*```/ { fenced = !fenced; next } !fenced' "$top/$file")
    flat[$file]=$(tr '\n' ' ' <<< "${prose[$file]}" | tr -s ' ')
done
all_text=$(for file in "${files[@]}"; do echo "${text[$file]}"; done)
all_prose=$(for file in "${files[@]}"; do echo "${prose[$file]}"; done)
all_flat=$(tr '\n' ' ' <<< "$all_prose" | tr -s ' ')

# section <file> <heading>: that file's lines from "## <heading>" to the next "## ".
section() { awk -v h="## $2" '$0 == h { inside = 1; next } /^## / { inside = 0 } inside' <<< "${text[$1]:-}"; }
# has_file <file>: whether the documents hold that note.
has_file() { [[ -n "${text[$1]+set}" ]]; }
sources() { grep -rE --include='*.cpp' --include='*.h' --exclude-dir='build*' --exclude-dir=.git "$@" "$root"; }

# The figures that a rule has checked: "<file or *>\t<ERE>" each, which the figures rule takes out
# of the prose before it looks for figures that no rule read.
claims=()
claim() { claims+=("$1"$'\t'"$2"); }
# generic <ERE>: the same phrase with any number where the ERE has one.
generic() { perl -pe 's/(?<![\[\-])[0-9]+/[0-9]+/g' <<< "$1"; }
# every_copy <file or *> <ERE with the code's value in it> <what>: each copy of the phrase, with
# whatever figures, in that file (in every file, for *) must give the code's value: a second copy
# of a figure in another note is checked as the first is. The figures rule below checks them all
# at once, each file's prose in one pass.
copies=()
every_copy() { copies+=("$1"$'\t'"$(generic "$2")"$'\t'"$2"$'\t'"$3"); }
# figure <file or *> <ERE with the code's value in it> <what>: the prose of that file (of any, for
# *) must hold a match, and every copy of the phrase there must give the same figures. Its figures
# are then checked, and are not reported again as figures no rule reads.
figure() {
    local file=$1 regex=$2 what=$3 found=0
    if [[ "$file" == '*' ]]; then
        grep -qE -- "$regex" <<< "$all_flat" && found=1
    else
        has_file "$file" || { fault "$file" "figures: no such note, where $what is to be given"; return; }
        grep -qE -- "$regex" <<< "${flat[$file]}" && found=1
    fi
    if (( found )); then
        every_copy "$file" "$regex" "$what"
    else
        fault "${file/#\*/$README}" "figures: $what"
    fi
    claim "$file" "$(generic "$regex")"
}
figures=0
counted() { figures=$((figures + 1)); }

# --- settings -------------------------------------------------------------------------------------
# The list's whole initializer, from its name to the closing brace, over as many lines as it takes.
keys=$(sources -l 'managerDefaults *\{' | xargs -r awk '/managerDefaults *\{/ { inside = 1 }
                                                        inside { print } inside && /\}/ { inside = 0 }' \
       | grep -oE '"[A-Z_]+"' | tr -d '"')
# default_of <KEY>: the value the code writes for a missing key, as it reads in the file (1, 0, a number).
default_of() {
    local key=$1 line value name
    line=$(sources -h "setPropertyIfMissing *\\(\"$key\"," | head -n 1)
    if [[ -z "$line" ]]; then
        # Named by an identifier whose definition holds the key.
        name=$(sources -h "(Identifier|const juce::Identifier) [A-Za-z_:]*\\b[A-Za-z_]+ *[({] *\"$key\"" | head -n 1 \
               | grep -oE '[A-Za-z_]+ *[({] *"' | head -n 1 | grep -oE '^[A-Za-z_]+')
        [[ -n "$name" ]] && line=$(sources -h "setPropertyIfMissing *\\(([A-Za-z_]+::)?$name," | head -n 1)
    fi
    [[ -z "$line" && "$key" == LOG_LEVEL ]] && line=$(sources -h 'getProperty *\(logLevelKey, *[0-9]+\)' | head -n 1 \
                                                   | sed -E 's/.*getProperty *\(logLevelKey, *([0-9]+)\).*/setPropertyIfMissing (x, \1)/')
    value=$(sed -nE 's/.*setPropertyIfMissing *\([^,]+, *([A-Za-z0-9]+)\).*/\1/p' <<< "$line")
    case "$value" in true) echo 1 ;; false) echo 0 ;; *) echo "$value" ;; esac
}
if [[ -z "$keys" ]]; then
    fault "$README" "settings: the list of a fresh global.settings' keys (managerDefaults) was not found in the tests"
else
    for key in $keys; do
        grep -qF "\`$key\`" <<< "$all_prose" || fault "$README" "settings: a fresh global.settings holds $key, which is not named"
        value=$(default_of "$key")
        if [[ -z "$value" ]]; then
            fault "$README" "settings: the value a fresh global.settings gives $key was not found in the sources"
            continue
        fi
        counted
        figure '*' "\`$key\`, $value =" "a fresh global.settings holds $key=\"$value\", which is not given as \"\`$key\`, $value =\""
        # Where the prose sets it back, or to its other value, the figure is the default or, for a
        # switch (0 or 1), the other position.
        claim '*' "\`$key\` $value\\b"
        [[ "$value" == [01] ]] && claim '*' "\`$key\` (to|at) [01]\\b"
    done
    checked+=("$(wc -w <<< "$keys") settings keys")
fi

# --- timeout --------------------------------------------------------------------------------------
milliseconds=$(sources -ho 'connectionTimeoutMs *= *[0-9]+' | grep -oE '[0-9]+$' | sort -u)
if [[ $(wc -l <<< "$milliseconds") -ne 1 || -z "$milliseconds" ]]; then
    fault "$README" "timeout: not one connectionTimeoutMs in the sources: ${milliseconds//$'\n'/ }"
else
    seconds=$(awk -v ms="$milliseconds" 'BEGIN { printf "%g", ms / 1000 }')
    grep -qE "after $seconds seconds? without a connection" <<< "$all_flat" \
        || fault "$README" "timeout: the code gives up after $seconds s without a connection; the README does not say so"
    every_copy '*' "after ${seconds//./\\.} seconds? without a connection" "the code gives up after $seconds s without a connection"
    claim '*' "after [0-9.]+ seconds? without a connection"
    checked+=("the connect timeout ($seconds s)")
fi

# --- test.sh --------------------------------------------------------------------------------------
test_section=$(section "$testing" Test)
optional_first=$(section "$testing" "Optional tools" | awk 'NF { started = 1 } started && !NF { exit } started')
optional=$(section "$testing" "Optional tools")
mapfile -t steps < <(sed 's/#.*//' "$root/test.sh" | grep -oE '(^|[[:space:]])tools/[A-Za-z0-9_/.-]+\.sh' | sed 's/^[[:space:]]*//' | sort -u)
for step in "${steps[@]}"; do
    grep -qF "$step" <<< "$test_section" || fault "$testing" "test.sh: ./test.sh runs $step, which the Test section does not name"
    if grep -qF "$step" <<< "$optional" && ! grep -qF "$step" <<< "$optional_first"; then
        fault "$testing" "test.sh: the Optional tools section lists $step, which ./test.sh runs, and its first paragraph does not say so"
    fi
done
# What ./test.sh --help must name: for each flag its set-up is given, what that flag installs.
# (Its --help prints the usage and exits before it installs or builds anything.)
help=$("$root/test.sh" --help 2>/dev/null)
setup_flags=$(sed 's/#.*//' "$root/test.sh" | grep -oE 'tools/setup-debian\.sh( --[a-z]+)*' | head -n 1)
declare -A installs=([--fuzz]="clang" [--windows]="mingw-w64|Wine" [--daw]="Ardour")
for flag in $setup_flags; do
    [[ -n "${installs[$flag]:-}" ]] || continue
    IFS='|' read -r -a names <<< "${installs[$flag]}"
    for name in "${names[@]}"; do
        grep -qF "$name" <<< "$help" || fault "$testing" "test.sh: ./test.sh installs $name (tools/setup-debian.sh $flag), which its --help does not name"
    done
done
if grep -q 'build-windows.sh' "$root/test.sh" && grep -q 'apt-get source' "$root/tools/windows/build-windows.sh"; then
    tr '\n' ' ' <<< "$help" | tr -s ' ' | grep -qE "Debian's archive" \
        || fault "$testing" "test.sh: the Windows step fetches sources from Debian's archive, which ./test.sh --help does not say"
fi
fuzz_seconds=$(sed 's/#.*//' "$root/test.sh" | grep -oE 'tools/fuzz/run-fuzzer\.sh [0-9]+' | grep -oE '[0-9]+$' | head -n 1)
if [[ -n "$fuzz_seconds" ]]; then
    counted
    figure "$testing" "for $fuzz_seconds s\\b" "./test.sh runs each fuzzer for $fuzz_seconds s, which is not given as \"for $fuzz_seconds s\""
fi
checked+=("${#steps[@]} steps of test.sh and its usage")

# --- options --------------------------------------------------------------------------------------
options=0
for script in build.sh test.sh; do
    # A script that is not there lists no option: that must not read as every option named.
    [[ -f "$root/$script" ]] || { fault "$README" "options: ./$script, whose options the README names, is missing"; continue; }
    while read -r option; do
        options=$((options + 1))
        grep -qF -- "$option" <<< "$all_text" || fault "$README" "options: ./$script takes $option, which is not named"
    done < <(grep -oE '^  --[a-z][a-z-]*' "$root/$script" | sed 's/^ *//' | sort -u)
done
checked+=("$options options of ./build.sh and ./test.sh")

# --- jobs -----------------------------------------------------------------------------------------
# A script's --help prints its usage and exits before it installs or builds anything.
job_scripts=0
while read -r script; do
    job_scripts=$((job_scripts + 1))
    usage_text=$("$root/$script" --help 2>/dev/null | tr '\n' ' ' | tr -s ' ')
    grep -qE '\bat most [nN] compilers\b' <<< "$usage_text" \
        || fault "$README" "jobs: $script takes its number of jobs from parallel_jobs, which its --help does not give as \"at most n compilers\""
    cap=$(sed 's/#.*//' "$root/$script" | grep -oE '\bparallel_jobs +[0-9]+' | grep -oE '[0-9]+$' | head -n 1)
    while read -r stated; do
        [[ "$stated" == "$cap" ]] \
            || fault "$README" "jobs: $script --help says \"at most $stated\", while it hands parallel_jobs ${cap:-no cap}"
    done < <(grep -oE '\bat most [0-9]+' <<< "$usage_text" | grep -oE '[0-9]+$')
done < <(cd "$root" && grep -lE '^[^#]*\bparallel_jobs\b' build.sh test.sh tools/*.sh tools/*/*.sh 2>/dev/null | grep -vx 'tools/parallel-jobs.sh')
checked+=("the --help of $job_scripts scripts that take a number of jobs")

# --- packages -------------------------------------------------------------------------------------
setup_packages=" $(sed 's/#.*//' "$root/tools/setup-debian.sh" | awk '/^packages=\(/ { inside = 1 } inside { print } inside && /\)/ { exit }' \
                   | sed 's/^packages=(//; s/).*//' | tr -s '[:space:]' ' ') "
for file in "${files[@]}"; do
    while IFS= read -r line; do
        for word in ${line#*apt-get install}; do
            word=${word%%[\`\;]*}
            [[ "$word" == -* || -z "$word" ]] && continue
            [[ "$setup_packages" == *" $word "* ]] \
                && fault "$file" "packages: \"apt-get install ... $word\", which tools/setup-debian.sh already installs"
        done
    done < <(grep -oE 'apt-get install[^`]*' <<< "${text[$file]}")
done
checked+=("the packages they ask to install")

# --- variables ------------------------------------------------------------------------------------
variables=0
for file in "${files[@]}"; do
    while IFS=$'\t' read -r block variable; do
        [[ -n "$variable" ]] || continue
        variables=$((variables + 1))
        case "$variable" in HOME | PATH | XDG_CONFIG_HOME | PWD | USER) continue ;; esac
        grep -qF "\`$variable\`" <<< "${prose[$file]}" || grep -qE "\`$variable=" <<< "${prose[$file]}" \
            || fault "$file" "variables: \$$variable (fenced block $block) is neither set there nor explained"
    done < <(awk '/^[[:space:]]*```/ { fenced = !fenced; if (fenced) block++; next }
                  fenced { line = $0; sub(/#.*/, "", line); rest = line
                           while (match(rest, /(^|[[:space:]])[A-Z_][A-Z0-9_]*=/)) {
                               name = substr(rest, RSTART, RLENGTH); gsub(/[[:space:]=]/, "", name); set[block, name] = 1
                               rest = substr(rest, RSTART + RLENGTH) }
                           while (match(line, /\$\{?[A-Z_][A-Z0-9_]*/)) {
                               name = substr(line, RSTART, RLENGTH); gsub(/[${]/, "", name)
                               if (!((block, name) in set)) print block "\t" name
                               line = substr(line, RSTART + RLENGTH) } }' <<< "${text[$file]}" | sort -u)
done
checked+=("$variables variables of their commands")

# --- sanitized, timing, labels, tests -------------------------------------------------------------
# Without a build folder the counts below are not read, and their figures are left as they stand.
if [[ -z "$build" ]]; then
    for regex in '[0-9]+ tests run a second time' '[0-9]+ lifecycle tests' "[0-9]+ tests of the controls' base classes" \
                 '[0-9]+ tests? that opens? and closes? the editor' '[0-9]+ tests of instances' '[0-9]+ tests of a raw VST2 host' \
                 '[0-9]+ tests of the same host whose output' '[0-9]+ tests labelled `timing`'; do
        claim '*' "$regex"
    done
fi
if [[ -n "$build" ]]; then
    # The build's tests with their labels, "<name>\t<label> <label>..." each, from one listing (each
    # listing runs the test programs to list their tests).
    listing=$(ctest --test-dir "$build" --show-only=json-v1 2>/dev/null | python3 -c '
import json, sys
for test in json.load(sys.stdin).get("tests", []):
    labels = [p["value"] for p in test.get("properties", []) if p.get("name") == "LABELS"]
    print(test["name"] + "\t" + " ".join(labels[0] if labels else []))' 2>/dev/null)
    # labelled <label>: the names of the tests that carry it.
    labelled() { awk -F'\t' -v label="$1" '(" " $2 " ") ~ (" " label " ") { print $1 }' <<< "$listing"; }
    names=$(labelled sanitized)
    if [[ -z "$names" ]]; then
        checked+=("no sanitized tests (not built in $build)")
    else
        # stated <regex with the number as its first group>: the number the documents give, or nothing.
        # Every copy of the phrase must give the same number: a second copy that differs is
        # reported as the number stated.
        stated() { grep -oE "$1" <<< "$all_flat" | grep -oE '^[0-9]+' | sort -u | paste -sd ' '; }
        # claim_count <what> <regex with the number as its first group> <test source under tests/>...:
        # the tests labelled sanitized of every suite those sources define (TEST, TEST_F, TEST_P),
        # with or without an instantiation's prefix ("HostCallOrders/").
        grouped=0
        claim_count() {
            local what=$1 regex=$2 suites actual stated_number
            shift 2
            suites=$(sed -nE 's/^[[:space:]]*TEST(_F|_P)?[[:space:]]*\([[:space:]]*([A-Za-z0-9_]+).*/\2/p' \
                         "${@/#/$root/tests/}" | sort -u | paste -sd '|')
            actual=$(grep -cE "^sanitized\.([A-Za-z0-9_]+/)?(${suites:-none})\." <<< "$names")
            grouped=$((grouped + actual))
            stated_number=$(stated "$regex")
            [[ "$stated_number" == "$actual" ]] || fault "$testing" "sanitized: ${stated_number:-no} $what stated, $actual labelled sanitized"
            claim '*' "$regex"
        }
        total=$(grep -c . <<< "$names")
        total_stated=$(stated '[0-9]+ tests run a second time')
        [[ "$total_stated" == "$total" ]] || fault "$testing" "sanitized: ${total_stated:-no} tests in all stated, $total labelled sanitized"
        claim '*' '[0-9]+ tests run a second time'
        claim_count "lifecycle tests" "[0-9]+ lifecycle tests" processor/processing/ProcessorLifecycleTest.cpp
        claim_count "tests of the controls' base classes" "[0-9]+ tests of the controls' base classes" gui/controls/QRVControlBasesTest.cpp
        claim_count "editor lifecycle tests" "[0-9]+ tests? that opens? and closes? the editor" gui/editor/EditorLifecycleTest.cpp
        claim_count "teardown tests" "[0-9]+ tests of instances" network/InstanceTeardownTest.cpp
        claim_count "VST2 host tests" "[0-9]+ tests of a raw VST2 host" plugin/Vst2HostCallOrderTest.cpp
        claim_count "VST2 output buffer tests" "[0-9]+ tests of the same host whose output" plugin/Vst2SharedOutputsTest.cpp
        (( grouped == total )) \
            || fault "$testing" "sanitized: $((total - grouped)) of the $total tests labelled sanitized are in none of the groups counted"
        checked+=("$(wc -l <<< "$names") sanitized tests")
    fi

    timing=$(labelled timing | grep -c .)
    if (( timing > 0 )); then
        stated=$(grep -oE '[0-9]+ tests labelled `timing`' <<< "$all_flat" | grep -oE '^[0-9]+' | sort -u | paste -sd ' ')
        [[ "$stated" == "$timing" ]] || fault "$testing" "timing: ${stated:-no} tests labelled timing stated, $timing labelled timing"
        claim '*' '[0-9]+ tests labelled `timing`'
        checked+=("$timing timing tests")
    fi

    # The labels table: its first column, each label in backticks.
    build_labels=$(cut -f2 <<< "$listing" | tr ' ' '\n' | sed '/^$/d' | sort -u)
    if [[ -n "$build_labels" ]]; then
        table_labels=$(awk -F'|' '/^\| label \|/ { table = 1; next } table && /^\|[-|]+\|$/ { next }
                                  table && !/^\|/ { exit } table { label = $2; gsub(/[ `]/, "", label); print label }' \
                                  <<< "${text[$testing]:-}" | sort -u)
        while read -r label; do
            grep -qxF "$label" <<< "$table_labels" || fault "$testing" "labels: the build's tests carry the label $label, which the table of labels does not list"
        done <<< "$build_labels"
        while read -r label; do
            [[ -z "$label" ]] && continue
            grep -qxF "$label" <<< "$build_labels" || fault "$testing" "labels: the table of labels lists $label, which no test of the build carries"
        done <<< "$table_labels"
        checked+=("$(wc -l <<< "$build_labels") labels")
    fi

    all_tests=$(cut -f1 <<< "$listing")
    if [[ -n "$all_tests" ]]; then
        named=0
        while IFS=$'\t' read -r file name; do
            named=$((named + 1))
            pattern=$(sed 's/[.^$+?(){}|[\]/\\&/g; s/\*/.*/g' <<< "$name")
            grep -qE "^$pattern\$" <<< "$all_tests" || fault "$file" "tests: \`$name\` names no test of the build"
        done < <(for file in "${files[@]}"; do
                     grep -oE '`(e2e|deliverables|docs|rooms|sanitized)\.[A-Za-z0-9_.*/]+`' <<< "${prose[$file]}" \
                         | tr -d '`' | sed "s|^|$file\t|"
                 done | sort -u)
        checked+=("$named test names")

        # The commands that pick tests: a ctest -R regex, a gtest filter (its positive patterns)
        # and a ctest -L or -LE label, in code or prose, each must pick a test of the build; a
        # placeholder (<label>) picks nothing and is left alone.
        selections=0
        while IFS=$'\t' read -r file kind value; do
            [[ -z "$value" || "$value" == *'<'* ]] && continue
            selections=$((selections + 1))
            case "$kind" in
                R) grep -qE -- "$value" <<< "$all_tests" \
                       || fault "$file" "tests: \"ctest -R '$value'\" picks no test of the build" ;;
                L) grep -qxF -- "$value" <<< "$(cut -f2 <<< "$listing" | tr ' ' '\n')" \
                       || fault "$file" "tests: \"ctest -L $value\" names no label of the build" ;;
                gtest)
                    positive=${value%%-*}
                    IFS=':' read -r -a patterns <<< "$positive"
                    for glob in "${patterns[@]}"; do
                        [[ -n "$glob" ]] || continue
                        pattern=$(sed 's/[.^$+(){}|[\]/\\&/g; s/\*/.*/g; s/?/./g' <<< "$glob")
                        grep -qE "(^|[./])$pattern\$" <<< "$all_tests" \
                            || fault "$file" "tests: \"--gtest_filter='$value'\" picks no test of the build with '$glob'"
                    done ;;
            esac
        done < <(for file in "${files[@]}"; do
                     FILE=$file perl -ne '
                         if (/\bctest\b/) {
                             while (/(?:^|\s)-R\s+(?:\x27([^\x27]*)\x27|"([^"]*)"|([^\s`]+))/g) { print "$ENV{FILE}\tR\t", ($1 // $2 // $3), "\n" }
                             while (/(?:^|\s)-LE?\s+(?:\x27([^\x27]*)\x27|"([^"]*)"|([^\s`]+))/g) { print "$ENV{FILE}\tL\t", ($1 // $2 // $3), "\n" }
                         }
                         while (/--gtest_filter=(?:\x27([^\x27]*)\x27|"([^"]*)"|([^\s`]+))/g) { print "$ENV{FILE}\tgtest\t", ($1 // $2 // $3), "\n" }' \
                         <<< "${text[$file]}"
                 done | sort -u)
        checked+=("$selections test selections of ctest and gtest")
    fi
fi

# --- levels ---------------------------------------------------------------------------------------
# docs/debugging.md, where the log is, gives them all; the README gives those a user sets, and
# each copy gives the code's number ("<n> ERROR records" counts records, not a level).
mapfile -t level_names < <(grep -oE 'texts\[\] *= *\{[^}]*\}' "$root/foundation/logging/QRVLogLevel.cpp" \
                           | grep -oE '"[A-Z]+ *"' | tr -d '" ')
if (( ${#level_names[@]} == 0 )); then
    fault "$debugging" "levels: the level names (texts in foundation/logging/QRVLogLevel.cpp) were not found"
fi
for i in "${!level_names[@]}"; do
    grep -qE "(^|[^0-9])$i ${level_names[$i]}\b" <<< "${flat[$debugging]:-}" \
        || fault "$debugging" "levels: LOG_LEVEL $i is ${level_names[$i]}, which is not given as \"$i ${level_names[$i]}\""
    every_copy '*' "\\b$i ${level_names[$i]}\\b(?! records?\\b)" "LOG_LEVEL $i is ${level_names[$i]}"
    claim '*' "\\b[0-9]+ ${level_names[$i]}\\b"
    # The level set to see every record, and the banner line that shows it.
    [[ $i == 0 ]] && claim '*' '`LOG_LEVEL` to 0\b' && claim '*' '"Log Level: 0"'
done
checked+=("${#level_names[@]} log levels")

# --- crash ----------------------------------------------------------------------------------------
hook="$root/foundation/platform/QRVPlatformCrashHook.cpp"
if grep -q 'set_terminate' "$hook"; then
    grep -qF '`std::terminate`' <<< "$all_prose" \
        || fault "$README" "crash: on Linux the crash hook is a std::terminate handler, which is not named (\`std::terminate\`)"
fi
if grep -q 'SetUnhandledExceptionFilter' "$hook"; then
    grep -qF 'unhandled-exception filter' <<< "$all_flat" \
        || fault "$README" "crash: on Windows the crash hook is the unhandled-exception filter, which is not named"
fi
if ! grep -qE 'sigaction|signal *\(' "$hook"; then
    grep -qE 'signals? (is|are) not recorded' <<< "$all_flat" \
        || fault "$README" "crash: the crash hook installs no signal handler; the README does not say that a signal is not recorded"
    # Nor may another sentence say that one is: each that names a signal and a record denies it.
    for file in "${files[@]}"; do
        while IFS= read -r sentence; do
            fault "$file" "crash: \"${sentence:0:60}...\" while the crash hook records no signal"
        done < <(grep -oE '[^.;]*\b(signals?|segmentation faults?|SIGSEGV|SIGABRT)\b[^.;]*' <<< "${flat[$file]}" \
                 | grep -E '\brecord(s|ed)?\b' | grep -vE '\b(not|never|no|without)\b' | sed 's/^ *//')
    done
elif grep -qE 'signals? (is|are) not recorded' <<< "$all_flat"; then
    fault "$README" "crash: the crash hook handles signals; the README says that a signal is not recorded"
fi
checked+=("the crash hook")

# --- privacy --------------------------------------------------------------------------------------
session_start="$root/foundation/session/QRVSessionStart.cpp"
mapfile -t events < <(grep -oE 'postEvent \("[A-Z_]+"' "$session_start" | grep -oE '[A-Z_]{2,}')
file_name_events=()
for event in "${events[@]}"; do
    grep -qF "\`$event\`" <<< "$all_prose" || fault "$README" "privacy: the session start sends $event, which is not named"
    member=$(grep -oE "postEvent \(\"$event\", *[A-Za-z_.]+" "$session_start" | sed 's/.*, *//')
    [[ -n "$member" ]] && grep -qE "${member//./\\.} *=.*getFileName" "$session_start" && file_name_events+=("$event")
done
while read -r field; do
    grep -qF "\`$field\`" <<< "$all_prose" || fault "$README" "privacy: a usage event sends the field $field, which is not named"
done < <(grep -oE 'parameters\.set \("[a-z_]+"' "$root/network/QRVEventRequest.cpp" | grep -oE '"[a-z_]+"' | tr -d '"')
while read -r header; do
    grep -qF "\`$header\`" <<< "$all_prose" || fault "$README" "privacy: every request sends the header $header, which is not named"
done < <(grep -oE 'headers\.add \("[A-Za-z-]+:' "$root/network/QRVRequestBase.cpp" | grep -oE '"[A-Za-z-]+' | tr -d '"')
# The values the code gives plainly: a field set to a literal, to the product's identifier or to
# its version, and the User-Agent (the product's name and version), each given in parentheses
# after its name, for example "`user_identifier` (always -1)".
version=$(grep -oE '^project\([A-Za-z]+ VERSION [0-9.]+' "$root/CMakeLists.txt" | grep -oE '[0-9.]+$')
product_name=$(grep -oE 'PRODUCT_NAME "[^"]+"' "$root/CMakeLists.txt" | head -n 1 | cut -d'"' -f2)
product_identifier=$(grep -oE 'productIdentifier = "[^"]+"' "$root/foundation/settings/QRVServiceEndpoints.h" | cut -d'"' -f2)
values=0
# given <name> <value>: the documents give the value in the parentheses after the name.
given() {
    values=$((values + 1))
    grep -oE "\`$1\` \([^)]*\)" <<< "$all_flat" | grep -qF -- "$2" \
        || fault "$README" "privacy: $1 is sent as $2, which the README does not give in parentheses after its name"
    claim '*' "\`$1\` \\([^)]*\\)"
}
while IFS=$'\t' read -r field value; do
    case "$value" in
        '"'*) given "$field" "${value//\"/}" ;;
        QRVServiceEndpoints::productIdentifier) given "$field" "$product_identifier" ;;
        JucePlugin_VersionString) given "$field" "$version" ;;
    esac
done < <(sed -nE 's/.*parameters\.set \("([a-z_]+)", *("[^"]*"|[A-Za-z_:]+)\);.*/\1\t\2/p' "$root/network/QRVEventRequest.cpp")
grep -qE 'headers\.add \("User-Agent: " *\+ *juce::String \(JucePlugin_Name\) *\+ *"/" *\+ *JucePlugin_VersionString' \
     "$root/network/QRVRequestBase.cpp" && given User-Agent "$product_name/$version"
for event in "${file_name_events[@]}"; do
    for file in "${files[@]}"; do
        while IFS= read -r sentence; do
            grep -qF "\`$event\`" <<< "$sentence" \
                || fault "$file" "privacy: \"${sentence:0:60}...\" while $event sends a file name"
        done < <(grep -oE '[^.]*\b[Nn]o [^.]*file name[^.]*' <<< "${flat[$file]}" | grep -E '\bsent\b|\bsends?\b' | sed 's/^ *//')
    done
done
# A session's first instance logs one ERROR record per request that fails: the ping and the events.
words=(none one two three four five six seven eight nine ten)
if grep -q 'api/v1/health' "$root/network/QRVPingTestRequest.cpp" 2>/dev/null && (( ${#events[@]} + 1 < ${#words[@]} )); then
    records=$(( ${#events[@]} + 1 ))
    spelled=$(IFS='|'; echo "${words[*]}")
    for file in "${files[@]}"; do
        while read -r stated_records; do
            [[ "$stated_records" == "${words[$records]}" || "$stated_records" == "$records" ]] \
                || fault "$file" "privacy: \"$stated_records ERROR records\" of a session, while it sends ${#events[@]} usage events and a ping"
        done < <(grep -oE '\b[a-z0-9]+ ERROR records' <<< "${flat[$file]}" | grep -oE '^[a-z0-9]+' | grep -E "^([0-9]+|$spelled)\$")
        while read -r stated_events; do
            [[ "$stated_events" == "${words[${#events[@]}]}" || "$stated_events" == "${#events[@]}" ]] \
                || fault "$file" "privacy: \"$stated_events (usage) events\", while the session start posts ${#events[@]}"
        done < <(grep -oE '\b[a-z0-9]+ (usage )?events' <<< "${flat[$file]}" | grep -oE '^[a-z0-9]+' | grep -E "^([0-9]+|$spelled)\$")
    done
    # Each copy is checked above, in figures or in words.
    claim '*' "\\b[a-z0-9]+ ERROR records"
    claim '*' "\\b[a-z0-9]+ (usage )?events"
fi
if [[ -n "$version" ]]; then
    claim '*' "\\($version\\)"
fi
checked+=("${#events[@]} usage events and what they send, $values of its values")

# --- log size -------------------------------------------------------------------------------------
log_header="$root/foundation/logging/QRVLogFile.h"
threshold=$(sed -nE 's/.*logFileTrimThreshold = ([0-9 *]+);.*/\1/p' "$log_header")
kept=$(sed -nE 's/.*logFileKeptTail = ([0-9 *]+);.*/\1/p' "$log_header")
if [[ -z "$threshold" || -z "$kept" ]]; then
    fault "$debugging" "log size: the log's trim threshold and kept tail (foundation/logging/QRVLogFile.h) were not found"
else
    threshold=$((threshold / 1048576)) kept=$((kept / 1048576))
    grep -qE "past $threshold MiB" <<< "${flat[$debugging]:-}" \
        || fault "$debugging" "log size: the log is cut once past $threshold MiB, which is not said (\"past $threshold MiB\")"
    grep -qE "last $kept MiB" <<< "${flat[$debugging]:-}" \
        || fault "$debugging" "log size: a cut keeps the log's last $kept MiB, which is not said (\"last $kept MiB\")"
    every_copy '*' "past $threshold MiB" "the log is cut once past $threshold MiB"
    every_copy '*' "last $kept MiB" "a cut keeps the log's last $kept MiB"
    claim '*' "(past|last) [0-9]+ MiB"
    checked+=("the log's size limits")
fi
lock_wait=$(sed -nE 's/.*lockWaitMs = ([0-9]+);.*/\1/p' "$root/foundation/platform/QRVPlatformLogAppend.h" 2>/dev/null)
if [[ -n "$lock_wait" ]]; then
    counted
    claim '*' "[Aa]fter at most [0-9]+ ms"
    for file in "${files[@]}"; do
        grep -qE '[Aa]fter at most [0-9]+ ms' <<< "${flat[$file]}" && ! grep -qE "[Aa]fter at most $lock_wait ms" <<< "${flat[$file]}" \
            && fault "$file" "log size: the log waits $lock_wait ms for another process's lock, which is not given as \"after at most $lock_wait ms\""
    done
fi

# --- settings read --------------------------------------------------------------------------------
settings_source="$root/foundation/settings/QRVGlobalInfo.cpp"
if [[ $(grep -cE '(^|[^A-Za-z_:.>])load *\(\);' "$settings_source") -eq 1 ]] \
   && ! sources -qE 'getGlobalInfo *\(\) *-> *load *\(' ; then
    grep -qE "reads (the file|it|\`global\.settings\`) once, when it is created|read by an instance once, when it is created" <<< "$all_flat" \
        || fault "$README" "settings read: an instance reads global.settings only when it is created, which is not said (\"reads the file once, when it is created\")"
    for file in "${files[@]}"; do
        grep -qE 'read(s)? it again|read(s)? the file again' <<< "${flat[$file]}" \
            && fault "$file" "settings read: it says an instance reads global.settings again; only its creation reads it"
    done
else
    grep -qE "reads (the file|it|\`global\.settings\`) once, when it is created" <<< "$all_flat" \
        && fault "$README" "settings read: the README says an instance reads global.settings only when it is created; the code reads it again"
fi
checked+=("when the settings are read")

# --- failures -------------------------------------------------------------------------------------
if grep -A2 -E 'if \(! *pass\)' "$root/network/QRVRequestBase.cpp" | grep -q 'return'; then
    for file in "${files[@]}"; do
        while IFS= read -r sentence; do
            grep -q 'unless' <<< "$sentence" \
                || fault "$file" "failures: \"${sentence:0:60}...\", while a request whose instance has gone logs nothing"
        done < <(grep -oE '[^.]*failure is written to the log[^.]*' <<< "${flat[$file]}" | sed 's/^ *//')
    done
fi
checked+=("which request failures are logged")

# --- notices --------------------------------------------------------------------------------------
mapfile -t titles < <(cat "$root"/gui/editor/*.cpp | tr '\n' ' ' \
                      | grep -oE 'Notification> *\( *processor, *QRVIssues::[A-Za-z]+, *"[^"]+"' | grep -oE '"[^"]+"$' | tr -d '"')
for title in "${titles[@]}"; do
    grep -qF "\"$title\"" <<< "$all_flat" || fault "$README" "notices: the settings menu queues the notice \"$title\", which is not named"
done
checked+=("the settings menu's notices (${#titles[@]})")

# --- e2e home -------------------------------------------------------------------------------------
e2e=$(grep -oE 'set\(e2e_home \$\{CMAKE_CURRENT_BINARY_DIR\}/[A-Za-z0-9_-]+\)' "$root/tests/plugin/CMakeLists.txt" \
      | sed 's/.*\///; s/)$//')
if [[ -n "$e2e" ]]; then
    grep -qF "\`build-test/tests/plugin/$e2e/\`" <<< "$all_prose" \
        || fault "$testing" "e2e home: the end-to-end tests keep their homes in build-test/tests/plugin/$e2e/, which is not named"
    checked+=("the end-to-end tests' homes")
fi

# --- measured -------------------------------------------------------------------------------------
# measured_blocks <file>: "<name>\t<the block on one line>" for each block of measurements.
measured_blocks() {
    awk '/^<!-- measured: [^ ]+ -->$/ { name = $3; body = ""; inside = 1; next }
         /^<!-- end measured -->$/ { if (inside) print name "\t" body; inside = 0; next }
         inside { body = body " " $0 }' <<< "${text[$1]}"
}
blocks=0
declare -A measured_took=() measured_size=() measured_compilers=()
for file in "${files[@]}"; do
    while IFS=$'\t' read -r name body; do
        blocks=$((blocks + 1))
        lacks=()
        grep -qF '`tests/docs/measure.sh`' <<< "$body" || lacks+=("the script")
        grep -qE '\bon [0-9]{4}-[0-9]{2}-[0-9]{2}:' <<< "$body" || lacks+=("the date")
        grep -qE ': `[^`]+` took ' <<< "$body" || lacks+=("the command")
        grep -qE '\b[0-9]+ cores\b' <<< "$body" || lacks+=("the cores")
        grep -qE 'load average [0-9.]+ at the median' <<< "$body" || lacks+=("the load")
        if (( ${#lacks[@]} )); then
            printf -v lacking '%s, ' "${lacks[@]}"
            fault "$file" "measured: the block \"$name\" lacks what tests/docs/measure.sh writes: ${lacking%, }"
        fi
        # The command measured is the one the block is named after (./test.sh for "test.sh").
        command=$(grep -oE ': `[^`]+` took ' <<< "$body" | head -n 1 | sed -E 's/^: `//; s/` took $//')
        if [[ -n "$command" && "$name" == *.sh ]] && ! grep -qE "(^|[ /])${name//./\\.}( |\$)" <<< "$command"; then
            fault "$file" "measured: the block \"$name\" measured \`$command\`, which does not run ./$name"
        fi
        if [[ -n "$command" ]]; then
            took=$(grep -oE '` took [0-9]+ (s|min) on the clock' <<< "$body" | head -n 1 | grep -oE '[0-9]+ (s|min)')
            cores=$(grep -oE '\b[0-9]+ cores\b' <<< "$body" | head -n 1 | grep -oE '^[0-9]+')
            measured_took[$command]="$took on $cores cores"
            most=$(grep -oE '\bAt most [0-9]+ compilers\b' <<< "$body" | head -n 1 | grep -oE '[0-9]+')
            if [[ -n "$most" ]]; then
                measured_compilers[$command]=$most
                # The bound that the command asked for: its --jobs, else TARVEX_JOBS.
                jobs=$(grep -oE '(--jobs[ =]|TARVEX_JOBS=)[0-9]+' <<< "$command" | head -n 1 | grep -oE '[0-9]+$')
                if [[ -n "$jobs" ]] && (( most > jobs )); then
                    fault "$file" "measured: the block \"$name\" counted $most compilers alive at once, more than the $jobs that \`$command\` allows"
                fi
            fi
        fi
        while IFS=$'\t' read -r folder size; do
            measured_size[$folder]=$size
        done < <(perl -ne 'while (/\|\s*`([^`]+\/)`\s*\|\s*([0-9.]+ [MG]iB)\s*\|/g) { print "$1\t$2\n" }' <<< "$body")
        if [[ "$name" == test.sh ]]; then
            while read -r folder; do
                grep -qE "\`$folder\`[^\`]{0,40}[0-9.]+ [MG]i?B" <<< "$body" \
                    || fault "$file" "measured: ./test.sh builds $folder, whose size the block \"$name\" does not give"
            done < <(grep -oE 'build-[a-z]+/' "$root/test.sh" | sort -u)
        fi
    done < <(measured_blocks "$file")
done
# quoted_measurements <map> <perl program> <when no block has it> <when the block differs>: every
# measurement that the prose quotes, which the perl program prints as "<key>\t<value>\t<quote>", is
# the one that the map holds for its key (a command or a folder).
quoted_measurements() {
    local -n measured=$1
    local program=$2 unmeasured=$3 differs=$4 file key value quote
    for file in "${files[@]}"; do
        while IFS=$'\t' read -r key value quote; do
            if [[ -z "${measured[$key]+set}" ]]; then
                fault "$file" "measured: $quote, $unmeasured"
            elif [[ "$value" != "${measured[$key]}" ]]; then
                fault "$file" "measured: $quote, $differs ${measured[$key]}"
            fi
        done < <(perl -ne "$program" <<< "${flat[$file]}")
    done
}
# "`<command>`, took <time> on <n> cores": the time and cores of the block that measured the command.
quoted_measurements measured_took 'while (/`([^`]+)`, took ([0-9]+ (?:s|min)) on ([0-9]+) cores/g) { print "$1\t$2 on $3 cores\t`$1` took $2 on $3 cores\n" }' \
    "which no block of measurements measured" "while its block gives"
claim '*' "took [0-9]+ (s|min) on [0-9]+ cores"
# "`<command>` ran at most <n> compilers at once": the count of the block that measured the command.
quoted_measurements measured_compilers 'while (/`([^`]+)` ran at most ([0-9]+) compilers at once/g) { print "$1\t$2\t`$1` ran at most $2 compilers at once\n" }' \
    "which no block of measurements counted" "while its block counted"
claim '*' "ran at most [0-9]+ compilers at once"
# "leaves <size> in `<folder>`": the size a block of measurements gives for that folder.
quoted_measurements measured_size 'while (/leaves ([0-9.]+ [MG]iB) in `([^`]+)`/g) { print "$2\t$1\t\"leaves $1 in `$2`\"\n" }' \
    "a size that no block of measurements gives" "while the block of measurements gives"
claim '*' "leaves [0-9.]+ [MG]iB in"
checked+=("$blocks blocks of measurements")

# --- install --------------------------------------------------------------------------------------
for file in "${files[@]}"; do
    while IFS=$'\t' read -r block count; do
        (( count > 1 )) && fault "$file" "install: fenced block $block copies the VST2 library into $count folders"
    done < <(awk '/^[[:space:]]*```/ { fenced = !fenced; if (fenced) block++; next }
                  fenced && /(^|[[:space:];&])cp / && /\/VST\/Tarvex\.(so|dll)/ { count[block]++ }
                  END { for (b in count) print b "\t" count[b] }' <<< "${text[$file]}")
done
checked+=("the install commands")

# --- length ---------------------------------------------------------------------------------------
# The README is for those who want the plug-in, and read in a few minutes: a bound that a paragraph
# at a time can drift past unseen. docs/testing.md gives it.
readme_most_lines=280
readme_lines=$(wc -l < "$top/$README")
(( readme_lines <= readme_most_lines )) \
    || fault "$README" "length: $README has $readme_lines lines, more than $readme_most_lines: the maintainers' material belongs in docs/"
counted
figure "$testing" "at most $readme_most_lines lines" "the README may have at most $readme_most_lines lines, which is not given as \"at most $readme_most_lines lines\""
checked+=("the README's length ($readme_lines of at most $readme_most_lines lines)")

# --- rooms ----------------------------------------------------------------------------------------
juce_sentence=$(tr '\n' ' ' <<< "${text[$architecture]:-}" | grep -oE '[^.]*`tarvex_juce`[^.]*' | head -n 1)
rooms=$(awk -F'|' '/^\| room \|/ { table = 1; next } table && /^\|[-|]+\|$/ { next }
                  table && !/^\|/ { exit } table { room = $2; gsub(/ /, "", room); print room }' <<< "${text[$architecture]:-}")
[[ -n "$rooms" ]] || fault "$architecture" "rooms: there is no table of the rooms"
for room in $rooms; do
    cmakelists="$root/$room/CMakeLists.txt"
    [[ -f "$cmakelists" ]] || continue
    grep -qE 'tarvex_add_room|tarvex_juce' "$cmakelists" && continue
    [[ "$room" == plugin ]] && continue   # the plug-in room is the shared code, which links JUCE's library
    grep -qw "$room" <<< "$juce_sentence" \
        || fault "$architecture" "rooms: $room does not link tarvex_juce, and the sentence naming it does not say so"
done
framework=$(awk '$0 == "product" { exit } { print }' <<< "$rooms")
if [[ -n "$framework" ]]; then
    lowest=$(head -n 1 <<< "$framework")
    highest=$(tail -n 1 <<< "$framework")
    framework_paragraph=$(awk 'BEGIN { RS = "" } { gsub(/\n/, " "); print }' <<< "${prose[$architecture]:-}" | grep -F "Corvane's plug-in framework" | head -n 1)
    for room in "$lowest" "$highest"; do
        grep -qF "\`$room/\`" <<< "$framework_paragraph" \
            || fault "$architecture" "rooms: the paragraph naming Corvane's plug-in framework does not name its room \`$room/\`"
    done
fi
checked+=("$(wc -w <<< "$rooms") rooms")

# --- limits ---------------------------------------------------------------------------------------
limitations=$(section "$README" Limitations)
if [[ -z "$limitations" ]]; then
    fault "$README" "limits: there is no \"## Limitations\" section"
else
    # The formats JUCE 7's juce_add_plugin can build; the plug-in's own are its FORMATS.
    built=" $(grep -oE '^ *FORMATS [A-Za-z0-9 ]+' "$root/CMakeLists.txt" | sed 's/^ *FORMATS//') "
    for format in Standalone Unity VST3 AU AUv3 AAX VST LV2; do
        [[ "$built" == *" $format "* ]] && continue
        word=$format
        [[ "$format" == Standalone ]] && word=standalone
        grep -qw -- "$word" <<< "$limitations" || fault "$README" "limits: $format is not built, which the Limitations section does not say"
    done
    # "only <formats> are built" lists the built ones, VST as VST2.
    stated=$(grep -oE 'only [A-Za-z0-9, ]+ are built' <<< "$(tr '\n' ' ' <<< "$limitations")" | head -n 1 \
             | sed 's/^only //; s/ are built$//; s/,/ /g; s/ and / /g' | tr -s ' ' '\n' | sed '/^$/d' | sort)
    actual=$(tr ' ' '\n' <<< "$built" | sed '/^$/d; s/^VST$/VST2/' | sort)
    [[ "$stated" == "$actual" ]] \
        || fault "$README" "limits: the formats built are ${actual//$'\n'/ }; the Limitations section says \"only ${stated//$'\n'/ } are built\""
    if [[ -d "$root/plugin/aax" ]] && [[ "$built" != *" AAX "* ]]; then
        grep -F 'AAX' <<< "$limitations" | grep -qF 'stand-in' \
            || fault "$README" "limits: the AAX deliverable is a stand-in, which the Limitations section does not say"
    fi
    grep -qiE '^ *--mac' "$root/build.sh" || grep -qF 'macOS' <<< "$limitations" \
        || fault "$README" "limits: ./build.sh builds nothing for macOS, which the Limitations section does not say"
fi
checked+=("the limitations")

# --- patches --------------------------------------------------------------------------------------
build_texts=$(section "$README" Build; echo "${text[docs/building.md]:-}")
patches=0
for patch in "$root"/cmake/patches/*.patch; do
    [[ -e "$patch" ]] || continue
    patches=$((patches + 1))
    name=$(basename "$patch")
    grep -qF "\`$name\`" <<< "${text[$architecture]:-}" || fault "$architecture" "patches: $name is not named"
    grep -qF "$name" <<< "$build_texts" && fault "$README" "patches: $name is explained where the build is, not among the architecture's patches"
done
checked+=("$patches patches of JUCE")

# --- audio thread ---------------------------------------------------------------------------------
# What a real-time block never does is a rule of the code: the graph's header states it, and the
# note says it in the same words, so that neither drifts from the other unseen.
graph_header=graph/CorvaneAudioProcessorGraph.h
words() { tr '\n' ' ' | tr -d '`' | tr -s ' ' | sed 's/^ //; s/ $//'; }
rules_said=$(awk '/^A real-time block never builds/ { inside = 1 } inside && /^$/ { exit } inside' \
             <<< "${text[$architecture]:-}" | words)
if [[ -z "$rules_said" ]]; then
    fault "$architecture" "audio thread: no paragraph starting \"A real-time block never builds\""
elif [[ ! -f "$root/$graph_header" ]]; then
    fault "$architecture" "audio thread: $graph_header, which states the rules, was not found"
else
    rules_coded=$(sed -E 's@^[[:space:]]*(/\*\*|\*/|\*|//)?[[:space:]]*@@' "$root/$graph_header" | words)
    grep -qF -- "$rules_said" <<< "$rules_coded" \
        || fault "$architecture" "audio thread: what a real-time block never does is not said as $graph_header says it"
fi
checked+=("what a real-time block never does, as the graph's header says it")

# --- backtrace ------------------------------------------------------------------------------------
if has_file "$debugging"; then
    # The recipe's block and the first text block after it, its sample output.
    recipe=$(awk '/^```sh$/ { fenced = 1; body = ""; next } fenced && /^```$/ { fenced = 0; if (body ~ /addr2line/) { print body; exit } next }
                  fenced { body = body $0 "\n" }' <<< "${text[$debugging]}")
    sample=$(awk '/^```sh$/ { sh = 1; next } sh && /^```$/ { sh = 0; if (seen_recipe) {} next } sh && /addr2line/ { seen_recipe = 1 }
                  seen_recipe && !sh && /^```text$/ { inside = 1; next } inside && /^```$/ { exit } inside { print }' <<< "${text[$debugging]}")
    offsets=$(sed -nE 's/^offsets="([^"]*)".*/\1/p' <<< "$recipe")
    if [[ -z "$recipe" || -z "$offsets" || -z "$sample" ]]; then
        fault "$debugging" "backtrace: the recipe (a sh block running addr2line, with offsets=) or its sample output (the text block after it) was not found"
    else
        read -r -a offset_list <<< "$offsets"
        frames=$(grep -cE '^0x[0-9a-f]+: ' <<< "$sample")
        (( frames == ${#offset_list[@]} )) \
            || fault "$debugging" "backtrace: the recipe gives ${#offset_list[@]} offsets and its sample output $frames frames"
        index=0
        previous=""
        while IFS= read -r line; do
            if [[ "$line" =~ ^(0x[0-9a-f]+):\ (.+)\ at\ ([^ ]+):([0-9]+)( \(discriminator [0-9]+\))?$ ]]; then
                address=${BASH_REMATCH[1]}
                if (( index < ${#offset_list[@]} )) && (( address != ${offset_list[$index]} - 1 )); then
                    fault "$debugging" "backtrace: frame $((index + 1)) is given at $address, not at its offset ${offset_list[$index]} less one"
                fi
                index=$((index + 1))
            elif [[ "$line" =~ ^\ \(inlined\ by\)\ (.+)\ at\ ([^ ]+):([0-9]+)( \(discriminator [0-9]+\))?$ ]]; then
                :
            else
                fault "$debugging" "backtrace: a line of the sample output is not addr2line's: \"$line\""
                continue
            fi
            [[ "$line" =~ ^(0x[0-9a-f]+:|\ \(inlined\ by\))\ (.+)\ at\ ([^ ]+):([0-9]+) ]]
            function=${BASH_REMATCH[2]} path=${BASH_REMATCH[3]} number=${BASH_REMATCH[4]}
            # The source: JUCE's where Debian installs it, ours under the repository's top.
            # The compiler's own headers (std::thread's frames) call through pointers: only their
            # file is checked.
            case "$path" in
                /usr/share/juce/*) source_file=$path ;;
                /home/you/tarvex/*) source_file=$root/${path#/home/you/tarvex/} ;;
                /usr/include/*) source_file=""; [[ -f "$path" ]] || fault "$debugging" "backtrace: no file $path" ;;
                *) fault "$debugging" "backtrace: $path is neither Debian's JUCE, the compiler's headers nor the repository in /home/you/tarvex"; source_file="" ;;
            esac
            if [[ -n "$source_file" && -f "$source_file" ]]; then
                called=${previous:-backtrace}
                source_line=$(sed -n "${number}p" "$source_file" | tr -d '\r')
                grep -qE "\\b$called *\\(" <<< "$source_line" \
                    || fault "$debugging" "backtrace: ${path##*/}:$number is not a call of $called but \"$(sed 's/^ *//' <<< "$source_line")\""
            elif [[ -n "$source_file" && "$path" != /usr/share/juce/* ]]; then
                fault "$debugging" "backtrace: ${path#/home/you/tarvex/} is not a file of the repository"
            fi
            # The function's own name, without its class, arguments and clone suffixes.
            previous=$(sed -E 's/ \[clone [^]]*\]//g; s/\(.*//; s/.*:://' <<< "$function")
        done <<< "$sample"
        claim "$debugging" "[0-9]+ frames"
        stated_frames=$(grep -oE '\b[0-9]+ frames' <<< "${flat[$debugging]}" | grep -oE '^[0-9]+' | sort -u | paste -sd ' ')
        [[ -z "$stated_frames" || "$stated_frames" == "$frames" ]] \
            || fault "$debugging" "backtrace: \"$stated_frames frames\" stated, the sample output has $frames"
        checked+=("the backtrace sample's $frames frames")
    fi
fi

# --- figures --------------------------------------------------------------------------------------
# figure_number <value>: as the prose writes it (no trailing zeros).
figure_number() { awk -v v="$1" 'BEGIN { printf "%g", v }'; }

# The crossovers, in Hz below 1 kHz, in kHz above.
compressor="$root/product/dsp/QRVTarvexCompressor.cpp"
crossovers=$(sed -nE 's/.*crossoverFrequencies\.addArray \(\{ *([0-9.f, ]+)\}.*/\1/p' "$compressor" | tr -d 'f ' | tr ',' ' ')
read -r -a crossover_list <<< "$crossovers"
if (( ${#crossover_list[@]} >= 3 )); then
    spoken=()
    for f in "${crossover_list[@]:0:3}"; do
        if awk -v f="$f" 'BEGIN { exit !(f < 1000) }'; then spoken+=("$(figure_number "$f") Hz"); else spoken+=("$(figure_number "$(awk -v f="$f" 'BEGIN { print f / 1000 }')") kHz"); fi
    done
    counted
    figure "$README" "split at ${spoken[0]}, ${spoken[1]} and ${spoken[2]//./\\.}" "the crossovers are ${spoken[*]}, which \"split at ...\" does not give"
else
    fault "$README" "figures: the crossovers (crossoverFrequencies in product/dsp/QRVTarvexCompressor.cpp) were not found"
fi

# The parameters: Depth and Tone from -100 % to +100 %, Mix from 0 % to 100 %, with the defaults
# the host lists (the end-to-end test of the parameters' texts).
bipolar=$(sed -nE 's/.*x < -([0-9.]+)f.*/\1/p' "$root/parameters/QRVTextToValue_PercentScaledBipolar.cpp" | head -n 1)
percent=$(grep -cE 'value \* 100\.0f' "$root/parameters/QRVTextToValue_Percent.cpp")
defaults_test=$(grep -oE 'name=(Depth|Tone|Mix) +value=[0-9.]+ +text=-?[0-9]+%' "$root/tests/plugin/CMakeLists.txt")
for parameter in Depth Tone Mix; do
    default=$(grep -E "name=$parameter " <<< "$defaults_test" | sed -E 's/.*text=(-?[0-9]+)%.*/\1/')
    if [[ -z "$default" ]]; then
        fault "$README" "figures: $parameter's default (the end-to-end test of the parameters' texts) was not found"
        continue
    fi
    counted
    if [[ "$parameter" == Mix ]]; then
        (( percent > 0 )) && figure "$README" "\\*\\*$parameter\\*\\* \\(0 % to 100 %, default $default %\\)" "$parameter runs from 0 % to 100 % with the default $default %"
    else
        [[ -n "$bipolar" ]] && figure "$README" "\\*\\*$parameter\\*\\* \\(−$(figure_number "$bipolar") % to \\+$(figure_number "$bipolar") %, default $default %\\)" \
                                      "$parameter runs from −$(figure_number "$bipolar") % to +$(figure_number "$bipolar") % with the default $default %"
    fi
done
# The ends of Depth and Tone, and the defaults, where the prose names them again.
[[ -n "$bipolar" ]] && claim '*' "[−+]$(figure_number "$bipolar") %"
claim '*' '(Depth and Tone|both) to 0 %|0 % on both'
claim '*' 'Mix to 100 %|for 100 %'

# Depth's ends: the attack and release ranges, the downward and upward ratios, the threshold shift.
range_of() { sed -nE "s/.*ranges\\[$1\\] = makeRange \\(([-0-9.]+)f, ([-0-9.]+)f.*/\\1 \\2/p" "$compressor" | head -n 1; }
read -r attack_slow attack_fast <<< "$(range_of attackRange)"
read -r release_slow release_fast <<< "$(range_of releaseRange)"
downward_starts=$(sed -nE 's/.*firstDownwardRatioRange \+ [0-9]\] = makeRange \(([0-9.]+)f, ([0-9.]+)f.*/\1 \2/p' "$compressor")
upward_end=$(sed -nE 's/.*firstUpwardRatioRange \+ b\)\] = makeRange \(([0-9.]+)f, ([0-9.]+)f.*/\2/p' "$compressor")
shift_db=$(sed -nE 's/.*thresholdShift = ([0-9.]+)f \* d.*/\1/p' "$compressor")
if [[ -n "$attack_slow" && -n "$release_slow" && -n "$downward_starts" && -n "$upward_end" && -n "$shift_db" ]]; then
    gentle=$(awk '{ s += $1; n++ } END { printf "%d", s / n + 0.5 }' <<< "$downward_starts")
    dense=$(awk 'NR == 1 || $2 < m { m = $2 } END { printf "%d", m }' <<< "$downward_starts")
    counted
    figure "$README" "about $gentle:1 downward, no upward compression, left and right linked, $(figure_number "$(awk -v s="$attack_slow" 'BEGIN { print s * 1000 }')") ms attack and $(figure_number "$(awk -v s="$release_slow" 'BEGIN { print s * 1000 }')") ms release" \
           "Depth at its low end compresses about $gentle:1 with a $(awk -v s="$attack_slow" 'BEGIN { print s * 1000 }') ms attack and a $(awk -v s="$release_slow" 'BEGIN { print s * 1000 }') ms release, which is not given"
    over=$(( dense / 100 * 100 ))
    attack_word=$([[ $(figure_number "$attack_fast") == 0 ]] && echo "an instant attack" || echo "a $(awk -v s="$attack_fast" 'BEGIN { print s * 1000 }') ms attack")
    counted
    figure "$README" "over $over:1 downward and $(figure_number "$upward_end"):1 upward, $attack_word, a $(figure_number "$(awk -v s="$release_fast" 'BEGIN { print s * 1000 }')") ms release" \
           "Depth at its high end compresses over $over:1 downward and $(figure_number "$upward_end"):1 upward, with $attack_word and a $(awk -v s="$release_fast" 'BEGIN { print s * 1000 }') ms release, which is not given"
    counted
    figure "$README" "thresholds rise by $(figure_number "$shift_db") dB" "the downward thresholds rise by $(figure_number "$shift_db") dB over Depth's range, which is not given"
else
    fault "$README" "figures: Depth's ranges (product/dsp/QRVTarvexCompressor.cpp) were not found"
fi

# The latencies of 2x and 4x at 48 kHz, as the processor's latency test has them.
latency_test="$root/tests/processor/processing/ProcessingPathTest.cpp"
latency_rate=$(grep -A6 'ReportsTheDelayOfItsOutput' "$latency_test" | sed -nE 's/.*prepare \(([0-9]+)\.0, .*/\1/p' | head -n 1)
latency_2x=$(grep -oE 'LatencyCase \{ 1, [0-9]+ \}' "$latency_test" | grep -oE '[0-9]+ \}' | tr -d ' }')
latency_4x=$(grep -oE 'LatencyCase \{ 2, [0-9]+ \}' "$latency_test" | grep -oE '[0-9]+ \}' | tr -d ' }')
if [[ -n "$latency_rate" && -n "$latency_2x" && -n "$latency_4x" ]]; then
    counted
    figure "$README" "\\($latency_2x samples at 2x, $latency_4x at 4x, at $((latency_rate / 1000)) kHz\\)" \
           "the latency is $latency_2x samples at 2x and $latency_4x at 4x at $((latency_rate / 1000)) kHz, which is not given so"
else
    fault "$README" "figures: the latencies (the processor's latency test) were not found"
fi

# The editor: its size at 100 %, the settings menu's window sizes and the sizes its corner allows.
editor_header="$root/product/editor/TarvexAudioProcessorEditor.h"
scale_header="$root/gui/editor/QRVEditorScale.h"
width=$(sed -nE 's/.*logicalWidth = ([0-9]+), logicalHeight = ([0-9]+);.*/\1/p' "$editor_header")
height=$(sed -nE 's/.*logicalWidth = ([0-9]+), logicalHeight = ([0-9]+);.*/\2/p' "$editor_header")
steps_list=$(sed -nE 's/.*steps \{ *([0-9., ]+)\}.*/\1/p' "$scale_header" | tr -d ' ' | tr ',' ' ')
smallest=$(awk '{ print $1 * 100 }' <<< "$steps_list")
largest=$(awk '{ print $NF * 100 }' <<< "$steps_list")
least=$(sed -nE 's/.*minimum = ([0-9.]+), maximum = ([0-9.]+);.*/\1/p' "$scale_header" | awk '{ print $1 * 100 }')
most=$(sed -nE 's/.*minimum = ([0-9.]+), maximum = ([0-9.]+);.*/\2/p' "$scale_header" | awk '{ print $1 * 100 }')
if [[ -n "$width" && -n "$height" && -n "$smallest" && -n "$least" ]]; then
    counted
    figure "$README" "\\*\\*Window Size\\*\\* $smallest % to $largest % scales the editor \\($width x $height at 100 %\\)" \
           "the settings menu's window sizes run from $smallest % to $largest % of $width x $height, which is not given so"
    counted
    figure "$README" "corner allows $least % to $most %" "the editor's corner scales it from $least % to $most %, which is not given so"
else
    fault "$README" "figures: the editor's size or scale steps were not found"
fi

# The frame rates.
rates=$(sed -nE 's/.*frameRates\[\] = \{ *([0-9., ]+)\}.*/\1/p' "$root/foundation/settings/QRVGlobalInfo.h" | tr -d ' ' | tr ',' '\n' \
        | awk '{ printf "%s%g", (NR > 1 ? " " : ""), $1 }')
read -r -a rate_list <<< "$rates"
if (( ${#rate_list[@]} == 3 )); then
    counted
    figure "$README" "at ${rate_list[0]}, ${rate_list[1]} or ${rate_list[2]} frames a second" "the frame rates are ${rates// /, }, which are not given so"
else
    fault "$README" "figures: the three frame rates (foundation/settings/QRVGlobalInfo.h) were not found"
fi

# The fade, the bypass crossfade (the ramp down of a cut too) and what a restore costs: the fade
# out, the settling (one fade long) and the fade in.
fade_ms=$(sed -nE 's/.*float fadeSeconds = ([0-9.]+)f;.*/\1/p' "$root/dsp/QRVFunctionalFadeOut.h" | awk '{ printf "%g", $1 * 1000 }')
crossfade_ms=$(sed -nE 's/.*crossfadeSeconds = ([0-9.]+);.*/\1/p' "$root/dsp/QRVBypassCrossfade.h" | awk '{ printf "%g", $1 * 1000 }')
if [[ -n "$fade_ms" && -n "$crossfade_ms" ]]; then
    counted
    figure "$README" "out over $fade_ms ms" "the fade lasts $fade_ms ms, which \"out over ... ms\" does not give"
    figure "$README" "about $((2 * fade_ms)) ms" "a restore costs the fade-out (or the cut and the settling) and the fade-in, about $((2 * fade_ms)) ms, which is not given so"
    figure "$README" "crossfades over $crossfade_ms ms" "the bypass's switch crossfades over $crossfade_ms ms, which is not given so"
    figure "$architecture" "over $fade_ms ms, from full level" "the fade-out lasts $fade_ms ms, which is not given so"
    figure "$architecture" "over $fade_ms ms, back to running" "the fade-in lasts $fade_ms ms, which is not given so"
    figure "$architecture" "about $((2 * fade_ms)) ms of the processed sound" "a restore costs the fade-out (or the cut and the settling) and the fade-in, about $((2 * fade_ms)) ms, which is not given so"
    figure '*' "down to silence over $crossfade_ms ms" "a cut takes the output down to silence over $crossfade_ms ms, which is not given so"
    figure "$architecture" "$fade_ms ms from the cut, the ramp included" "the output settles for $fade_ms ms after a cut, which is not given so"
    figure '*' "in a $crossfade_ms ms crossfade" "a bypassed track moves to a new latency in a $crossfade_ms ms crossfade, which is not given so"
    claim '*' "(over|in a) $fade_ms ms\\b"
    claim '*' "(over|in a) $crossfade_ms ms\\b"
    claim '*' "about $((2 * fade_ms)) ms"
else
    fault "$README" "figures: the fade (dsp/QRVFunctionalFadeOut.h) or the crossfade (dsp/QRVBypassCrossfade.h) was not found"
fi

# How long a restore waits for its fade-out: blocks due within 1.5 periods of the longest block
# since the prepare plus a margin, for no longer than the fade and that.
output_life_source="$root/processor/processing/QRVOutputLife.cpp"
margin=$(sed -nE 's/.*allowedGap = period \+ period \/ 2 \+ std::chrono::milliseconds \(([0-9]+)\);.*/\1/p' "$output_life_source")
if [[ -n "$margin" ]] && grep -qE 'fadeLength \+ allowedGap' "$output_life_source" && grep -q 'longestBlockSincePrepare' "$output_life_source"; then
    counted
    figure "$architecture" "within 1\\.5 periods of the longest block the host sent since it prepared, plus $margin ms" \
           "a restore waits while blocks come within 1.5 periods of the longest block since the prepare plus $margin ms, which is not given so"
    grep -qF 'never longer than the fade plus that' <<< "${flat[$architecture]:-}" \
        || fault "$architecture" "figures: a restore waits no longer than the fade plus that allowance, which \"never longer than the fade plus that\" does not say"
else
    fault "$architecture" "figures: how long a restore waits for its fade-out (allowedGap in processor/processing/QRVOutputLife.cpp) was not found"
fi

# How long the set-up waits for another apt's lock, in all (tools/apt-get-waiting.sh).
apt_wait_s=$(sed -nE 's/.*apt_lock_deadline=\$\(\(EPOCHSECONDS \+ ([0-9]+)\)\).*/\1/p' "$root/tools/apt-get-waiting.sh")
if [[ -n "$apt_wait_s" ]] && (( apt_wait_s % 60 == 0 )); then
    counted
    figure "$building" "up to $((apt_wait_s / 60)) min in all, while" \
           "the set-up waits for another apt's lock up to $((apt_wait_s / 60)) min in all, which is not given so"
else
    fault "$building" "figures: how long the set-up waits for apt's lock (apt_lock_deadline in tools/apt-get-waiting.sh, in whole minutes) was not found"
fi

# How long an offline block waits in all, for a restore or anything else (the budget's default).
budget_ms=$(sed -nE 's/.*static constexpr int defaultMilliseconds = ([0-9]+);.*/\1/p' "$root/graph/QRVOfflineWaitBudget.h")
if [[ -n "$budget_ms" ]] && (( budget_ms % 1000 == 0 )) \
   && grep -q 'offlineWaitMs = QRVOfflineWaitBudget::defaultMilliseconds' "$root/processor/processing/QRVProcessorBase.h"; then
    counted
    figure "$debugging" "waits for it, at most $((budget_ms / 1000)) s in all" \
           "an offline block waits at most $((budget_ms / 1000)) s in all (QRVOfflineWaitBudget), which is not given so"
else
    fault "$debugging" "figures: how long an offline block waits in all (defaultMilliseconds in graph/QRVOfflineWaitBudget.h, in whole seconds) was not found"
fi

# The Ardour cases: their rate, the bound on a preset load, the step bound and the watchdog.
ardour_case="$root/tests/plugin/ardour/ardour-case.py"
if [[ -f "$ardour_case" ]]; then
    constant() { sed -nE "s/^$1 = ([0-9.]+).*/\\1/p" "$ardour_case" | head -n 1; }
    ardour_rate=$(constant RATE) load_bound=$(constant LOAD_BOUND_MS) step_bound=$(constant STEP_BOUND) watchdog=$(constant WATCHDOG_SECONDS)
    if [[ -n "$ardour_rate" && -n "$load_bound" && -n "$step_bound" && -n "$watchdog" ]]; then
        counted
        figure "$testing" "Dummy backend at $((ardour_rate / 1000)) kHz" "the Ardour cases run at $((ardour_rate / 1000)) kHz, which is not given so"
        figure "$testing" "\\($(figure_number "$load_bound") ms\\)" "the Ardour cases bound a preset load at $(figure_number "$load_bound") ms, which is not given so"
        figure "$testing" "no step above $(figure_number "$step_bound") times" "the Ardour cases allow no step above $(figure_number "$step_bound") times the steady one, which is not given so"
        figure "$testing" "watchdog's $(figure_number "$watchdog") s" "the Ardour cases' watchdog stops a session after $(figure_number "$watchdog") s, which is not given so"
    else
        fault "$testing" "figures: the Ardour cases' rate, bounds or watchdog (tests/plugin/ardour/ardour-case.py) were not found"
    fi
fi

# The versions named: JUCE (its patches are made for it), Ardour (what Debian installs), GCC (the
# compiler) and clang-format (what tools/format.sh asks for); 12 is Debian's release.
# other_versions <program> <ERE of its versions> <version> <whose>: each "<program> <version>" of
# a file's prose that is not the version given is reported against that file, with the version
# given; so all of them are checked, and none is left as a figure that no rule reads.
other_versions() {
    local program=$1 versions=$2 version=$3 whose=$4 file other
    for file in "${files[@]}"; do
        while read -r other; do
            [[ -n "$other" ]] && fault "$file" "figures: \"$other\", while $whose is $version"
        done < <(grep -oE "$program $versions" <<< "${flat[$file]}" | grep -vxF "$program $version" | sort -u)
    done
    claim '*' "$program $versions"
}
juce_version=$(ls "$root"/cmake/patches/ 2>/dev/null | sed -nE 's/^juce-([0-9.]+)-.*\.patch$/\1/p' | sort -u)
if [[ $(wc -l <<< "$juce_version") -eq 1 && -n "$juce_version" ]]; then
    counted
    grep -qE "JUCE ${juce_version//./\\.}\\b" <<< "$all_flat" \
        || fault "$README" "figures: the patches are made for JUCE $juce_version, which is not named"
    other_versions JUCE '[0-9]+\.[0-9.]*[0-9]' "$juce_version" "the build's JUCE"
fi
ardour_version=$(dpkg-query -W -f='${Version}' ardour 2>/dev/null | sed -nE 's/^([0-9]+:)?([0-9]+\.[0-9]+).*/\2/p')
[[ -z "$ardour_version" ]] && ardour_version=$(sed -nE "s/.*Debian 12's Ardour ([0-9]+\.[0-9]+).*/\1/p" "$root/tools/setup-debian.sh" | head -n 1)
if [[ -n "$ardour_version" ]]; then
    counted
    other_versions Ardour '[0-9]+(\.[0-9]+)*' "$ardour_version" "Debian's Ardour"
fi
gcc_version=$(g++ -dumpversion 2>/dev/null | cut -d. -f1)
[[ -n "$gcc_version" ]] && claim '*' "GCC $gcc_version's"
format_version=$(sed -nE 's/.*needs clang-format ([0-9]+).*/\1/p' "$root/tools/format.sh" | head -n 1)
[[ -n "$format_version" ]] && claim '*' "clang-format $format_version\\b"
# A block of thread-local storage placed 16 bytes into a page, as the test puts it.
tls_offset=$(grep -oE '[0-9]+ bytes into a page' "$root/tests/sanitized/DynamicTlsAtExit.cpp" 2>/dev/null | head -n 1)
[[ -n "$tls_offset" ]] && claim '*' "$tls_offset"

# A restore's first instances: a request waits until it is firstSetUpAgeMs old before it sets the
# HTTP library up.
set_up_age=$(sed -nE 's/.*firstSetUpAgeMs = ([0-9]+);.*/\1/p' "$root/network/QRVRequestBase.h")
if [[ -n "$set_up_age" ]]; then
    counted
    figure "$debugging" "until it is $set_up_age ms old" "a request waits until it is $set_up_age ms old before it sets the HTTP library up, which is not given so"
fi

# The versions written out anywhere, code included: the product's (with the build number after an
# r, as the log's banner writes it) or JUCE's, which the patches are made for.
build_number=$(sed -nE 's/.*BuildNumber \{ *"([^"]+)" *\}.*/\1/p' "$root/constants/BuildNumber.cpp")
for file in "${files[@]}"; do
    while read -r stated_version; do
        [[ -z "$stated_version" ]] && continue
        case "$stated_version" in
            "$version" | "${version}r$build_number" | "$juce_version") ;;
            *) fault "$file" "figures: the version \"$stated_version\" is neither the product's ($version, ${version}r$build_number in the log's banner) nor JUCE's ($juce_version)" ;;
        esac
    done < <(grep -oE '(^|[^0-9.])[0-9]+\.[0-9]+\.[0-9]+(r[0-9]+)?' <<< "${text[$file]}" | sed -E 's/^[^0-9]//' | sort -u)
done

# Figures in words: from two up (one is as often a pronoun as a figure).
number_words='two|three|four|five|six|seven|eight|nine|ten|eleven|twelve|twenty|thirty|forty|fifty|sixty|seventy|eighty|ninety|hundred|thousand|twice'
# in_words <n>: the number as the prose spells it.
in_words() {
    local small=(zero one two three four five six seven eight nine ten eleven twelve)
    local tens=([2]=twenty [3]=thirty [4]=forty [5]=fifty [6]=sixty [7]=seventy [8]=eighty [9]=ninety)
    if (( $1 <= 12 )); then echo "${small[$1]}"
    elif (( $1 < 100 && $1 % 10 == 0 )); then echo "${tens[$(($1 / 10))]}"
    elif (( $1 == 100 )); then echo "a hundred"
    elif (( $1 == 1000 )); then echo "a thousand"
    else echo "$1"
    fi
}
# The bands the compressor uses (the first crossovers split them).
bands=$(sed -nE 's/.*numProductBands = ([0-9]+);.*/\1/p' "$root/product/dsp/QRVTarvexCompressor.h")
if [[ -n "$bands" ]]; then
    counted
    figure "$README" "into $(in_words "$bands") bands" "the compressor splits the signal into $bands bands (numProductBands), which \"into ... bands\" does not give"
else
    fault "$README" "figures: the number of bands (numProductBands in product/dsp/QRVTarvexCompressor.h) was not found"
fi
# The oversampling factors, whose latencies the processor's latency test gives: 2x and 4x.
if [[ -n "${latency_2x:-}" && -n "${latency_4x:-}" ]]; then
    claim "$README" "(at|about) two or four times"
fi
# The builds of ./test.sh, one per build folder it names.
test_builds=$(sed 's/#.*//' "$root/test.sh" | grep -oE 'build-[a-z]+/' | sort -u | grep -c .)
counted
for file in "${files[@]}"; do
    while read -r stated_builds; do
        [[ -n "$stated_builds" && "${stated_builds,,}" != "$(in_words "$test_builds")" ]] \
            && fault "$file" "figures: \"$stated_builds builds\" of ./test.sh, which builds $test_builds folders"
    done < <(grep -oE '\b[A-Za-z]+ build(s|s, each| folders)\b' <<< "${flat[$file]}" | grep -oiE '^(two|three|four|five|six)\b')
done
builds_word=$(in_words "$test_builds")
claim '*' "\\b($builds_word|${builds_word^}) build(s| folders)\\b"
# The retries of a timing test that fails (ctest's --repeat until-pass:<n>).
retries=$(grep -oE 'until-pass:[0-9]+' "$root/test.sh" | head -n 1 | cut -d: -f2)
if [[ -n "$retries" ]]; then
    counted
    figure "$testing" "up to $(in_words "$retries") more tries" "a timing test that fails is tried up to $retries more times, which \"up to ... more tries\" does not give"
fi
# The editor lifecycle test's openings, and the longest block of the shared-outputs tests.
openings=$(sed -nE 's/.*for \(int i = 0; i < ([0-9]+); \+\+i\).*/\1/p' "$root/tests/gui/editor/EditorLifecycleTest.cpp" | head -n 1)
if [[ -n "$openings" ]]; then
    counted
    figure "$testing" "opens and closes the editor $(in_words "$openings") times" "the editor lifecycle test opens and closes the editor $openings times, which is not given so"
    # The count of that test (sanitized) takes the first part of the phrase out before this.
    claim "$testing" "\\b$(in_words "$openings") times\\b"
fi
longest=$(grep -oE '\b[0-9]+ \* announcedBlock' "$root/tests/plugin/Vst2SharedOutputsTest.cpp" | grep -oE '^[0-9]+' | sort -n | tail -n 1)
if [[ -n "$longest" ]]; then
    counted
    figure "$testing" "up to $(in_words "$longest") times the announced size" "the shared-outputs tests' longest block is $longest times the announced size, which is not given so"
fi
# Number words that count what their own sentence names, or a fact of another program that no
# file here states: each phrase as it stands, so that another word there is still a figure no
# rule reads.
while IFS=$'\t' read -r scope phrase; do
    claim "$scope" "$phrase"
done <<'PHRASES'
README.md	Three controls shape it: Depth
README.md	the first two together on an XY pad
README.md	in one of the two only, or a host that scans both lists it twice
docs/architecture.md	Two holders whose changes overlap
docs/architecture.md	more than twice as long as the size announced
docs/architecture.md	woke it a thousand times a second
docs/architecture.md	through two counts kept apart\. Two host threads
docs/benchmarks.md	two cores that nothing else on the machine is using
docs/benchmarks.md	and at twice it
docs/benchmarks.md	ZaMultiCompX2 \(three bands, downward only\)
docs/testing.md	it fetches two library sources, libpng and libjpeg-turbo
docs/testing.md	builds the two libFuzzer targets \(the state blob and the preset file\)
docs/testing.md	about one run in a hundred
PHRASES

# Every other figure: a number left in the prose once code, links, blocks of measurements, the
# figures the rules checked and names (VST3, x86-64, Debian 12, ...) are taken out of it; and a
# number in words from two up.
names='\b(VST[23]|AUv3|x86[-_]64|64-bit|mingw-w64|Win(32|64)|GPL-3\.0|UTF-8|Debian 12|[124]x|C\+\+)\b'
for file in "${files[@]}"; do
    remaining=$(awk '/^[[:space:]]*```/ { fenced = !fenced; next } fenced { next }
                     /^<!-- measured: / { measured = 1 } /^<!-- end measured -->/ { measured = 0; next } measured { next }
                     { sub(/^[0-9]+\. /, ""); print }' <<< "${text[$file]}" \
                | tr '\n' ' ' | tr -s ' ')
    # Every copy of a figure a rule checked gives the code's value (every_copy above).
    copy_rules=$(for entry in "${copies[@]}"; do
                     scope=${entry%%$'\t'*}
                     [[ "$scope" == '*' || "$scope" == "$file" ]] && printf '%s\n' "${entry#*$'\t'}"
                 done)
    while IFS=$'\t' read -r copy what; do
        [[ -n "$copy" ]] && fault "$file" "figures: \"$copy\" differs from the code: $what"
    done < <(RULES="$copy_rules" perl -ne '
        BEGIN { @rules = map { [split /\t/] } grep { length } split /\n/, $ENV{RULES} }
        foreach my $rule (@rules) {
            my ($generic, $exact, $what) = @$rule;
            while (/($generic)/g) { my $copy = $1; print "$copy\t$what\n" unless $copy =~ /$exact/ }
        }' <<< "$remaining")
    # The claims of this file and of every file, one a line, taken out in one pass.
    regexes=$(for entry in "${claims[@]}"; do
                  scope=${entry%%$'\t'*}
                  [[ "$scope" == '*' || "$scope" == "$file" ]] && printf '%s\n' "${entry#*$'\t'}"
              done)
    remaining=$(REGEXES="$regexes" NAMES="$names" perl -pe '
        BEGIN { @claimed = grep { length } split /\n/, $ENV{REGEXES} }
        foreach my $regex (@claimed) { s/$regex/ /g }
        s/`[^`]*`/ /g; s/\]\([^)]*\)/]/g; s/<!--.*?-->/ /g; s/$ENV{NAMES}/ /g' <<< "$remaining")
    # A figure starts with a digit (or a sign before one) that no letter or digit comes before:
    # VST3, python3 or e2e are names.
    while IFS= read -r context; do
        [[ -n "$context" ]] && fault "$file" "figures: \"$context\" gives a figure that no rule checks"
    done < <(grep -oE '.{0,30}(^|[^A-Za-z0-9_.])[-+−]?[0-9][^ ]*.{0,10}' <<< "$remaining" | sed 's/^ *//; s/ *$//')
    while IFS= read -r context; do
        [[ -n "$context" ]] && fault "$file" "figures: \"$context\" gives a figure in words that no rule checks"
    done < <(grep -oiE ".{0,30}\\b($number_words)\\b.{0,10}" <<< "$remaining" | sed 's/^ *//; s/ *$//')
done
checked+=("$figures figures and the figures no rule checks")

if (( faults )); then
    echo "readme-facts-check: FAILED: $faults fact(s) in $README and docs/ differ from the code"
    exit 1
fi
printf -v list '%s, ' "${checked[@]}"
echo "readme-facts-check: ${list%, } as the code has them"
