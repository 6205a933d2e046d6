#!/usr/bin/env bash
# Checks these facts of a README, and only these, against the code, where the code states them
# plainly; every other figure and sentence (the controls' figures, durations, sizes, what a request
# does when it fails beyond what "failures" says, ...) it does not read, and a README passing it
# says nothing of those:
#   settings   every key a fresh global.settings holds (the list the settings-at-creation test
#              checks the product against) is named in backticks;
#   timeout    the connect timeout of a request (connectionTimeoutMs in network/) is given in seconds
#              as "after <n> seconds without a connection";
#   test.sh    every script ./test.sh runs is named in the "## Test" section, and the "## Optional
#              tools" section's first paragraph names each of those it lists;
#   options    every option ./build.sh and ./test.sh list in their usage (--windows, --jobs) is
#              named;
#   packages   an "apt-get install" in the README names no package that tools/setup-debian.sh
#              already installs (it would tell the reader that the set-up does not);
#   variables  every $VARIABLE a fenced command uses is set in that block, a common one (HOME, PATH,
#              XDG_CONFIG_HOME) or named in backticks outside the code;
#   sanitized  with a build folder whose tests are built: "<n> tests run a second time" is the number
#              of tests labelled sanitized, and each of "<n> lifecycle tests", "<n> tests of the
#              controls' base classes", "<n> test that opens and closes the editor", "<n> tests of
#              instances", "<n> tests of a raw VST2 host" and "<n> tests of the same host whose
#              output" the number of those among them of the suites (TEST, TEST_F, TEST_P) that its
#              test source defines; every test labelled sanitized is in one of these groups;
#   timing     with such a build folder, "<n> tests labelled `timing`" matches the tests labelled timing;
#   levels     every log level (foundation/logging/QRVLogLevel.cpp) is given as "<number> <NAME>";
#   crash      the crash hook's mechanisms (foundation/platform/QRVPlatformCrashHook.cpp) are named:
#              `std::terminate` for a terminate handler, "unhandled-exception filter" for Windows',
#              and, as it installs no signal handler, that a signal is not recorded, and no sentence
#              that names a signal (or a segmentation fault) and a record says that one is;
#   privacy    every usage event the session start posts, every field of an event and every header
#              of a request is named in backticks; a field that the code sets to a literal, to the
#              product's identifier or to its version, and the User-Agent (name/version), has that
#              value in the parentheses after its name; and a sentence saying that no file name is
#              sent names the event that sends one (the host program's file name);
#   log size   the log's trim threshold and the tail a trim keeps (foundation/logging/QRVLogFile.h)
#              are given as "past <n> MiB" and "last <n> MiB";
#   settings read  as only its constructor loads the settings file, an instance is said to read it
#              "once, when it is created", and nothing says that an instance reads it again;
#   failures   as a request whose instance has gone logs nothing, the sentence that says a failure
#              is written to the log gives that exception ("unless");
#   notices    every notice title the editor's settings menu queues is named in double quotes;
#   e2e home   the folder the end-to-end tests keep their homes in (tests/plugin/) is named;
#   durations  a paragraph that gives a duration ("about <n> minutes") says how busy the machine was
#              (idle, quiet, busy or loaded); the figure itself is not checked;
#   sizes      every build folder ./test.sh names is given a size ("`build-x/` ... about <n> GB"),
#              and a paragraph giving the size of the packages tools/setup-debian.sh installs says
#              what is to download and what is installed; the sizes themselves are not checked;
#   install    no fenced block copies the VST2 library into two folders (a host scanning both
#              would list it twice);
#   rooms      the Architecture section's sentence naming `tarvex_juce` names every room that does
#              not link it, and the paragraph naming "Corvane's plug-in framework" names its lowest
#              and highest rooms (the README's rooms table, up to the product's room) as folders in
#              backticks;
#   limits     a "## Limitations" section says "only <the plug-in's formats> are built", names
#              every format JUCE can build that the plug-in does not (and AAX as a stand-in), and
#              macOS when ./build.sh has no option for it;
#   patches    every patch in cmake/patches/ is named in the Architecture section, none in Build.
#
# Usage: readme-facts-check.sh <markdown file> <repository root> [<build folder>]
# Prints one line per fault and exits 1 when there is any; prints what it checked and exits 0 otherwise.
set -uo pipefail

usage="usage: readme-facts-check.sh <markdown file> <repository root> [<build folder>]"
case "${1:-}" in
    -h | --help) echo "$usage"; exit 0 ;;
    -*) echo "readme-facts-check: unknown option: $1" >&2; echo "$usage" >&2; exit 2 ;;
esac
markdown=${1:?$usage}
root=${2:?$usage}
build=${3:-}
[[ -f "$markdown" && -d "$root" ]] || { echo "readme-facts-check: no file $markdown or no folder $root"; exit 1; }

faults=0
checked=()
fault() { echo "$(basename "$markdown"): $*"; faults=$((faults + 1)); }
text=$(cat "$markdown")
# The prose: the README without its fenced blocks.
prose=$(awk '/^[[:space:]]*```/ { fenced = !fenced; next } !fenced' "$markdown")
# section <heading>: the lines from "## <heading>" to the next "## ".
section() { awk -v h="## $1" '$0 == h { inside = 1; next } /^## / { inside = 0 } inside' "$markdown"; }
sources() { grep -rE --include='*.cpp' --include='*.h' --exclude-dir='build*' --exclude-dir=.git "$@" "$root"; }

# --- settings -------------------------------------------------------------------------------------
# The list's whole initializer, from its name to the closing brace, over as many lines as it takes.
keys=$(sources -l 'managerDefaults *\{' | xargs -r awk '/managerDefaults *\{/ { inside = 1 }
                                                        inside { print } inside && /\}/ { inside = 0 }' \
       | grep -oE '"[A-Z_]+"' | tr -d '"')
if [[ -z "$keys" ]]; then
    fault "settings: the list of a fresh global.settings' keys (managerDefaults) was not found in the tests"
else
    for key in $keys; do
        grep -qF "\`$key\`" <<< "$prose" || fault "settings: a fresh global.settings holds $key, which is not named"
    done
    checked+=("$(wc -w <<< "$keys") settings keys")
fi

# --- timeout --------------------------------------------------------------------------------------
milliseconds=$(sources -ho 'connectionTimeoutMs *= *[0-9]+' | grep -oE '[0-9]+$' | sort -u)
if [[ $(wc -l <<< "$milliseconds") -ne 1 || -z "$milliseconds" ]]; then
    fault "timeout: not one connectionTimeoutMs in the sources: ${milliseconds//$'\n'/ }"
else
    seconds=$(awk -v ms="$milliseconds" 'BEGIN { printf "%g", ms / 1000 }')
    tr '\n' ' ' <<< "$prose" | grep -qE "after $seconds seconds? without a connection" \
        || fault "timeout: the code gives up after $seconds s without a connection; the README does not say so"
    checked+=("the connect timeout ($seconds s)")
fi

# --- test.sh --------------------------------------------------------------------------------------
test_section=$(section Test)
optional_first=$(section "Optional tools" | awk 'NF { started = 1 } started && !NF { exit } started')
optional=$(section "Optional tools")
mapfile -t steps < <(sed 's/#.*//' "$root/test.sh" | grep -oE '(^|[[:space:]])tools/[A-Za-z0-9_/.-]+\.sh' | sed 's/^[[:space:]]*//' | sort -u)
for step in "${steps[@]}"; do
    grep -qF "$step" <<< "$test_section" || fault "test.sh: ./test.sh runs $step, which the Test section does not name"
    if grep -qF "$step" <<< "$optional" && ! grep -qF "$step" <<< "$optional_first"; then
        fault "test.sh: the Optional tools section lists $step, which ./test.sh runs, and its first paragraph does not say so"
    fi
done
checked+=("${#steps[@]} steps of test.sh")

# --- options --------------------------------------------------------------------------------------
options=0
for script in build.sh test.sh; do
    while read -r option; do
        options=$((options + 1))
        grep -qF -- "$option" <<< "$text" || fault "options: ./$script takes $option, which is not named"
    done < <(grep -oE '^  --[a-z][a-z-]*' "$root/$script" | sed 's/^ *//' | sort -u)
done
checked+=("$options options of ./build.sh and ./test.sh")

# --- packages -------------------------------------------------------------------------------------
setup_packages=" $(sed 's/#.*//' "$root/tools/setup-debian.sh" | awk '/^packages=\(/ { inside = 1 } inside { print } inside && /\)/ { exit }' \
                   | sed 's/^packages=(//; s/).*//' | tr -s '[:space:]' ' ') "
while IFS= read -r line; do
    for word in ${line#*apt-get install}; do
        word=${word%%[\`\;]*}
        [[ "$word" == -* || -z "$word" ]] && continue
        [[ "$setup_packages" == *" $word "* ]] \
            && fault "packages: \"apt-get install ... $word\", which tools/setup-debian.sh already installs"
    done
done < <(grep -oE 'apt-get install[^`]*' <<< "$text")
checked+=("the packages it asks to install")

# --- variables ------------------------------------------------------------------------------------
variables=0
while IFS=$'\t' read -r block variable; do
    variables=$((variables + 1))
    case "$variable" in HOME | PATH | XDG_CONFIG_HOME | PWD | USER) continue ;; esac
    grep -qF "\`$variable\`" <<< "$prose" || grep -qE "\`$variable=" <<< "$prose" \
        || fault "variables: \$$variable (fenced block $block) is neither set there nor explained"
done < <(awk '/^[[:space:]]*```/ { fenced = !fenced; if (fenced) block++; next }
              fenced { line = $0; sub(/#.*/, "", line); rest = line
                       while (match(rest, /(^|[[:space:]])[A-Z_][A-Z0-9_]*=/)) {
                           name = substr(rest, RSTART, RLENGTH); gsub(/[[:space:]=]/, "", name); set[block, name] = 1
                           rest = substr(rest, RSTART + RLENGTH) }
                       while (match(line, /\$\{?[A-Z_][A-Z0-9_]*/)) {
                           name = substr(line, RSTART, RLENGTH); gsub(/[${]/, "", name)
                           if (!((block, name) in set)) print block "\t" name
                           line = substr(line, RSTART + RLENGTH) } }' "$markdown" | sort -u)
checked+=("$variables variables of its commands")

# --- sanitized ------------------------------------------------------------------------------------
if [[ -n "$build" ]]; then
    names=$(ctest --test-dir "$build" -N -L sanitized 2>/dev/null | sed -n 's/^ *Test *#[0-9]*: //p')
    if [[ -z "$names" ]]; then
        checked+=("no sanitized tests (not built in $build)")
    else
        flat=$(tr '\n' ' ' <<< "$prose")
        # stated <regex with the number as its first group>: the number the README gives, or nothing.
        stated() { grep -oE "$1" <<< "$flat" | head -n 1 | grep -oE '^[0-9]+'; }
        # claim <what> <regex with the number as its first group> <test source under tests/>...: the
        # tests labelled sanitized of every suite those sources define (TEST, TEST_F, TEST_P), with
        # or without an instantiation's prefix ("HostCallOrders/").
        grouped=0
        claim() {
            local what=$1 regex=$2 suites actual stated_number
            shift 2
            suites=$(sed -nE 's/^[[:space:]]*TEST(_F|_P)?[[:space:]]*\([[:space:]]*([A-Za-z0-9_]+).*/\2/p' \
                         "${@/#/$root/tests/}" | sort -u | paste -sd '|')
            actual=$(grep -cE "^sanitized\.([A-Za-z0-9_]+/)?(${suites:-none})\." <<< "$names")
            grouped=$((grouped + actual))
            stated_number=$(stated "$regex")
            [[ "$stated_number" == "$actual" ]] || fault "sanitized: ${stated_number:-no} $what stated, $actual labelled sanitized"
        }
        total=$(grep -c . <<< "$names")
        total_stated=$(stated '[0-9]+ tests run a second time')
        [[ "$total_stated" == "$total" ]] || fault "sanitized: ${total_stated:-no} tests in all stated, $total labelled sanitized"
        claim "lifecycle tests" "[0-9]+ lifecycle tests" processor/processing/ProcessorLifecycleTest.cpp
        claim "tests of the controls' base classes" "[0-9]+ tests of the controls' base classes" gui/controls/QRVControlBasesTest.cpp
        claim "editor lifecycle tests" "[0-9]+ tests? that opens? and closes? the editor" gui/editor/EditorLifecycleTest.cpp
        claim "teardown tests" "[0-9]+ tests of instances" network/InstanceTeardownTest.cpp
        claim "VST2 host tests" "[0-9]+ tests of a raw VST2 host" plugin/Vst2HostCallOrderTest.cpp
        claim "VST2 output buffer tests" "[0-9]+ tests of the same host whose output" plugin/Vst2SharedOutputsTest.cpp
        (( grouped == total )) \
            || fault "sanitized: $((total - grouped)) of the $total tests labelled sanitized are in none of the groups counted"
        checked+=("$(wc -l <<< "$names") sanitized tests")
    fi

    timing=$(ctest --test-dir "$build" -N -L timing 2>/dev/null | grep -cE '^ *Test *#')
    if (( timing > 0 )); then
        stated=$(tr '\n' ' ' <<< "$prose" | grep -oE '[0-9]+ tests labelled `timing`' | head -n 1 | grep -oE '^[0-9]+')
        [[ "$stated" == "$timing" ]] || fault "timing: ${stated:-no} tests labelled timing stated, $timing labelled timing"
        checked+=("$timing timing tests")
    fi
fi

# --- levels ---------------------------------------------------------------------------------------
flat=$(tr '\n' ' ' <<< "$prose" | tr -s ' ')
mapfile -t level_names < <(grep -oE 'texts\[\] *= *\{[^}]*\}' "$root/foundation/logging/QRVLogLevel.cpp" \
                           | grep -oE '"[A-Z]+ *"' | tr -d '" ')
if (( ${#level_names[@]} == 0 )); then
    fault "levels: the level names (texts in foundation/logging/QRVLogLevel.cpp) were not found"
fi
for i in "${!level_names[@]}"; do
    grep -qE "(^|[^0-9])$i ${level_names[$i]}\b" <<< "$flat" \
        || fault "levels: LOG_LEVEL $i is ${level_names[$i]}, which is not given as \"$i ${level_names[$i]}\""
done
checked+=("${#level_names[@]} log levels")

# --- crash ----------------------------------------------------------------------------------------
hook="$root/foundation/platform/QRVPlatformCrashHook.cpp"
if grep -q 'set_terminate' "$hook"; then
    grep -qF '`std::terminate`' <<< "$prose" \
        || fault "crash: on Linux the crash hook is a std::terminate handler, which is not named (\`std::terminate\`)"
fi
if grep -q 'SetUnhandledExceptionFilter' "$hook"; then
    grep -qF 'unhandled-exception filter' <<< "$flat" \
        || fault "crash: on Windows the crash hook is the unhandled-exception filter, which is not named"
fi
if ! grep -qE 'sigaction|signal *\(' "$hook"; then
    grep -qE 'signals? (is|are) not recorded' <<< "$flat" \
        || fault "crash: the crash hook installs no signal handler; the README does not say that a signal is not recorded"
    # Nor may another sentence say that one is: each that names a signal and a record denies it.
    while IFS= read -r sentence; do
        fault "crash: \"${sentence:0:60}...\" while the crash hook records no signal"
    done < <(grep -oE '[^.;]*\b(signals?|segmentation faults?|SIGSEGV|SIGABRT)\b[^.;]*' <<< "$flat" \
             | grep -E '\brecord(s|ed)?\b' | grep -vE '\b(not|never|no|without)\b' | sed 's/^ *//')
elif grep -qE 'signals? (is|are) not recorded' <<< "$flat"; then
    fault "crash: the crash hook handles signals; the README says that a signal is not recorded"
fi
checked+=("the crash hook")

# --- privacy --------------------------------------------------------------------------------------
session_start="$root/foundation/session/QRVSessionStart.cpp"
mapfile -t events < <(grep -oE 'postEvent \("[A-Z_]+"' "$session_start" | grep -oE '[A-Z_]{2,}')
file_name_events=()
for event in "${events[@]}"; do
    grep -qF "\`$event\`" <<< "$prose" || fault "privacy: the session start sends $event, which is not named"
    member=$(grep -oE "postEvent \(\"$event\", *[A-Za-z_.]+" "$session_start" | sed 's/.*, *//')
    [[ -n "$member" ]] && grep -qE "${member//./\\.} *=.*getFileName" "$session_start" && file_name_events+=("$event")
done
while read -r field; do
    grep -qF "\`$field\`" <<< "$prose" || fault "privacy: a usage event sends the field $field, which is not named"
done < <(grep -oE 'parameters\.set \("[a-z_]+"' "$root/network/QRVEventRequest.cpp" | grep -oE '"[a-z_]+"' | tr -d '"')
while read -r header; do
    grep -qF "\`$header\`" <<< "$prose" || fault "privacy: every request sends the header $header, which is not named"
done < <(grep -oE 'headers\.add \("[A-Za-z-]+:' "$root/network/QRVRequestBase.cpp" | grep -oE '"[A-Za-z-]+' | tr -d '"')
# The values the code gives plainly: a field set to a literal, to the product's identifier or to
# its version, and the User-Agent (the product's name and version), each given in parentheses
# after its name, for example "`user_identifier` (always -1)".
version=$(grep -oE '^project\([A-Za-z]+ VERSION [0-9.]+' "$root/CMakeLists.txt" | grep -oE '[0-9.]+$')
product_name=$(grep -oE 'PRODUCT_NAME "[^"]+"' "$root/CMakeLists.txt" | head -n 1 | cut -d'"' -f2)
product_identifier=$(grep -oE 'productIdentifier = "[^"]+"' "$root/foundation/settings/QRVServiceEndpoints.h" | cut -d'"' -f2)
values=0
# given <name> <value>: the README gives the value in the parentheses after the name.
given() {
    values=$((values + 1))
    grep -oE "\`$1\` \([^)]*\)" <<< "$flat" | grep -qF -- "$2" \
        || fault "privacy: $1 is sent as $2, which the README does not give in parentheses after its name"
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
    while IFS= read -r sentence; do
        grep -qF "\`$event\`" <<< "$sentence" \
            || fault "privacy: \"${sentence:0:60}...\" while $event sends a file name"
    done < <(grep -oE '[^.]*\b[Nn]o [^.]*file name[^.]*' <<< "$flat" | grep -E '\bsent\b|\bsends?\b' | sed 's/^ *//')
done
checked+=("${#events[@]} usage events and what they send, $values of its values")

# --- log size -------------------------------------------------------------------------------------
log_header="$root/foundation/logging/QRVLogFile.h"
threshold=$(sed -nE 's/.*logFileTrimThreshold = ([0-9 *]+);.*/\1/p' "$log_header")
kept=$(sed -nE 's/.*logFileKeptTail = ([0-9 *]+);.*/\1/p' "$log_header")
if [[ -z "$threshold" || -z "$kept" ]]; then
    fault "log size: the log's trim threshold and kept tail (foundation/logging/QRVLogFile.h) were not found"
else
    threshold=$((threshold / 1048576)) kept=$((kept / 1048576))
    grep -qE "past $threshold MiB" <<< "$flat" \
        || fault "log size: the log is cut once past $threshold MiB, which is not said (\"past $threshold MiB\")"
    grep -qE "last $kept MiB" <<< "$flat" \
        || fault "log size: a cut keeps the log's last $kept MiB, which is not said (\"last $kept MiB\")"
    checked+=("the log's size limits")
fi

# --- settings read --------------------------------------------------------------------------------
settings_source="$root/foundation/settings/QRVGlobalInfo.cpp"
if [[ $(grep -cE '(^|[^A-Za-z_:.>])load *\(\);' "$settings_source") -eq 1 ]] \
   && ! sources -qE 'getGlobalInfo *\(\) *-> *load *\(' ; then
    grep -qE "reads (the file|it|\`global\.settings\`) once, when it is created" <<< "$flat" \
        || fault "settings read: an instance reads global.settings only when it is created, which is not said (\"reads the file once, when it is created\")"
    grep -qE 'read(s)? it again|read(s)? the file again' <<< "$flat" \
        && fault "settings read: the README says an instance reads global.settings again; only its creation reads it"
else
    grep -qE "reads (the file|it|\`global\.settings\`) once, when it is created" <<< "$flat" \
        && fault "settings read: the README says an instance reads global.settings only when it is created; the code reads it again"
fi
checked+=("when the settings are read")

# --- failures -------------------------------------------------------------------------------------
if grep -A2 -E 'if \(! *pass\)' "$root/network/QRVRequestBase.cpp" | grep -q 'return'; then
    while IFS= read -r sentence; do
        grep -q 'unless' <<< "$sentence" \
            || fault "failures: \"${sentence:0:60}...\", while a request whose instance has gone logs nothing"
    done < <(grep -oE '[^.]*failure is written to the log[^.]*' <<< "$flat" | sed 's/^ *//')
fi
checked+=("which request failures are logged")

# --- notices --------------------------------------------------------------------------------------
mapfile -t titles < <(cat "$root"/gui/editor/*.cpp | tr '\n' ' ' \
                      | grep -oE 'Notification> *\( *processor, *QRVIssues::[A-Za-z]+, *"[^"]+"' | grep -oE '"[^"]+"$' | tr -d '"')
for title in "${titles[@]}"; do
    grep -qF "\"$title\"" <<< "$flat" || fault "notices: the settings menu queues the notice \"$title\", which is not named"
done
checked+=("the settings menu's notices (${#titles[@]})")

# --- e2e home -------------------------------------------------------------------------------------
e2e=$(grep -oE 'set\(e2e_home \$\{CMAKE_CURRENT_BINARY_DIR\}/[A-Za-z0-9_-]+\)' "$root/tests/plugin/CMakeLists.txt" \
      | sed 's/.*\///; s/)$//')
if [[ -n "$e2e" ]]; then
    grep -qF "\`build-test/tests/plugin/$e2e/\`" <<< "$prose" \
        || fault "e2e home: the end-to-end tests keep their homes in build-test/tests/plugin/$e2e/, which is not named"
    checked+=("the end-to-end tests' homes")
fi

# --- durations ------------------------------------------------------------------------------------
while IFS= read -r paragraph; do
    grep -qE '\b(idle|quiet|busy|loaded)\b' <<< "$paragraph" \
        || fault "durations: \"${paragraph:0:60}...\" gives a duration without saying how busy the machine was"
done < <(awk 'BEGIN { RS = "" } { gsub(/\n/, " "); print }' <<< "$prose" | grep -E 'about [0-9]+ minutes')
checked+=("the conditions of the durations")

# --- sizes ----------------------------------------------------------------------------------------
mapfile -t folders < <(grep -oE 'build-[a-z]+/' "$root/test.sh" | sort -u)
for folder in "${folders[@]}"; do
    grep -qE "\`$folder\`[^\`]{0,30}about [0-9.]+ [MG]B" <<< "$flat" \
        || fault "sizes: ./test.sh builds $folder, whose size is not given"
done
while IFS= read -r paragraph; do
    grep -q 'to download' <<< "$paragraph" && grep -q 'installed' <<< "$paragraph" \
        || fault "sizes: \"${paragraph:0:60}...\" sizes the packages without saying what is downloaded and what installed"
done < <(awk 'BEGIN { RS = "" } { gsub(/\n/, " "); print }' <<< "$prose" \
         | grep -F 'tools/setup-debian.sh' | grep -E '[0-9.]+ [MG]B')
checked+=("${#folders[@]} build folders' sizes")

# --- install --------------------------------------------------------------------------------------
while IFS=$'\t' read -r block count; do
    (( count > 1 )) && fault "install: fenced block $block copies the VST2 library into $count folders"
done < <(awk '/^[[:space:]]*```/ { fenced = !fenced; if (fenced) block++; next }
              fenced && /(^|[[:space:];&])cp / && /\/VST\/Tarvex\.(so|dll)/ { count[block]++ }
              END { for (b in count) print b "\t" count[b] }' "$markdown")
checked+=("the install commands")

# --- rooms ----------------------------------------------------------------------------------------
architecture=$(section Architecture)
juce_sentence=$(tr '\n' ' ' <<< "$architecture" | grep -oE '[^.]*`tarvex_juce`[^.]*' | head -n 1)
rooms=$(awk -F'|' '/^\| room \|/ { table = 1; next } table && /^\|[-|]+\|$/ { next }
                  table && !/^\|/ { exit } table { room = $2; gsub(/ /, "", room); print room }' <<< "$architecture")
for room in $rooms; do
    cmakelists="$root/$room/CMakeLists.txt"
    [[ -f "$cmakelists" ]] || continue
    grep -qE 'tarvex_add_room|tarvex_juce' "$cmakelists" && continue
    [[ "$room" == plugin ]] && continue   # the plug-in room is the shared code, which links JUCE's library
    grep -qw "$room" <<< "$juce_sentence" \
        || fault "rooms: $room does not link tarvex_juce, and the sentence naming it does not say so"
done
framework=$(awk '$0 == "product" { exit } { print }' <<< "$rooms")
if [[ -n "$framework" ]]; then
    lowest=$(head -n 1 <<< "$framework")
    highest=$(tail -n 1 <<< "$framework")
    framework_paragraph=$(awk 'BEGIN { RS = "" } { gsub(/\n/, " "); print }' <<< "$prose" | grep -F "Corvane's plug-in framework" | head -n 1)
    for room in "$lowest" "$highest"; do
        grep -qF "\`$room/\`" <<< "$framework_paragraph" \
            || fault "rooms: the paragraph naming Corvane's plug-in framework does not name its room \`$room/\`"
    done
fi
checked+=("$(wc -w <<< "$rooms") rooms")

# --- limits ---------------------------------------------------------------------------------------
limitations=$(section Limitations)
if [[ -z "$limitations" ]]; then
    fault "limits: there is no \"## Limitations\" section"
else
    # The formats JUCE 7's juce_add_plugin can build; the plug-in's own are its FORMATS.
    built=" $(grep -oE '^ *FORMATS [A-Za-z0-9 ]+' "$root/CMakeLists.txt" | sed 's/^ *FORMATS//') "
    for format in Standalone Unity VST3 AU AUv3 AAX VST LV2; do
        [[ "$built" == *" $format "* ]] && continue
        word=$format
        [[ "$format" == Standalone ]] && word=standalone
        grep -qw -- "$word" <<< "$limitations" || fault "limits: $format is not built, which the Limitations section does not say"
    done
    # "only <formats> are built" lists the built ones, VST as VST2.
    stated=$(grep -oE 'only [A-Za-z0-9, ]+ are built' <<< "$(tr '\n' ' ' <<< "$limitations")" | head -n 1 \
             | sed 's/^only //; s/ are built$//; s/,/ /g; s/ and / /g' | tr -s ' ' '\n' | sed '/^$/d' | sort)
    actual=$(tr ' ' '\n' <<< "$built" | sed '/^$/d; s/^VST$/VST2/' | sort)
    [[ "$stated" == "$actual" ]] \
        || fault "limits: the formats built are ${actual//$'\n'/ }; the Limitations section says \"only ${stated//$'\n'/ } are built\""
    if [[ -d "$root/plugin/aax" ]] && [[ "$built" != *" AAX "* ]]; then
        grep -F 'AAX' <<< "$limitations" | grep -qF 'stand-in' \
            || fault "limits: the AAX deliverable is a stand-in, which the Limitations section does not say"
    fi
    grep -qiE '^ *--mac' "$root/build.sh" || grep -qF 'macOS' <<< "$limitations" \
        || fault "limits: ./build.sh builds nothing for macOS, which the Limitations section does not say"
fi
checked+=("the limitations")

# --- patches --------------------------------------------------------------------------------------
build_section=$(section Build)
patches=0
for patch in "$root"/cmake/patches/*.patch; do
    [[ -e "$patch" ]] || continue
    patches=$((patches + 1))
    name=$(basename "$patch")
    grep -qF "\`$name\`" <<< "$architecture" || fault "patches: $name is not named in the Architecture section"
    grep -qF "$name" <<< "$build_section" && fault "patches: $name is explained in the Build section, not for maintainers"
done
checked+=("$patches patches of JUCE")

if (( faults )); then
    echo "readme-facts-check: FAILED: $faults fact(s) in $markdown differ from the code"
    exit 1
fi
printf -v list '%s, ' "${checked[@]}"
echo "readme-facts-check: ${list%, } as the code has them"
