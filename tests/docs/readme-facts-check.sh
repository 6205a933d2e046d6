#!/usr/bin/env bash
# Checks the facts a README states against the code they describe, where the code says them plainly:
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
#   sanitized  with a build folder whose tests are built: "<n> tests run a second time", "<n>
#              lifecycle tests", "<n> tests of the controls' base classes", "<n> test that opens and
#              closes the editor", "<n> tests of instances", "<n> tests of a raw VST2 host" and "<n>
#              tests of the same host whose output" match the tests labelled sanitized;
#   timing     with such a build folder, "<n> tests labelled `timing`" matches the tests labelled timing.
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
        # claim <what> <regex with the number as its first group> <test name pattern>
        claim() {
            local stated actual
            actual=$(grep -cE "$3" <<< "$names")
            stated=$(grep -oE "$2" <<< "$flat" | head -n 1 | grep -oE '^[0-9]+')
            [[ "$stated" == "$actual" ]] || fault "sanitized: ${stated:-no} $1 stated, $actual labelled sanitized"
        }
        claim "tests in all" '[0-9]+ tests run a second time' '.'
        claim "lifecycle tests" "[0-9]+ lifecycle tests" 'ProcessorLifecycle\.'
        claim "tests of the controls' base classes" "[0-9]+ tests of the controls' base classes" 'ControlBasesTest\.|TreeControlBindingTest\.'
        claim "editor lifecycle tests" "[0-9]+ tests? that opens? and closes? the editor" 'EditorLifecycleTest\.'
        claim "teardown tests" "[0-9]+ tests of instances" 'InstanceTeardownTest\.'
        claim "VST2 host tests" "[0-9]+ tests of a raw VST2 host" 'Vst2SuspendResumeRace\.|Vst2ProcessWhileSuspended\.|Vst2ProcessWithoutResume\.|Vst2HostCallbackTakesAHostLock\.|Vst2BypassFromAnotherThread\.'
        claim "VST2 output buffer tests" "[0-9]+ tests of the same host whose output" 'Vst2SharedOutputs\.|Vst2MissingBuffers\.'
        checked+=("$(wc -l <<< "$names") sanitized tests")
    fi

    timing=$(ctest --test-dir "$build" -N -L timing 2>/dev/null | grep -cE '^ *Test *#')
    if (( timing > 0 )); then
        stated=$(tr '\n' ' ' <<< "$prose" | grep -oE '[0-9]+ tests labelled `timing`' | head -n 1 | grep -oE '^[0-9]+')
        [[ "$stated" == "$timing" ]] || fault "timing: ${stated:-no} tests labelled timing stated, $timing labelled timing"
        checked+=("$timing timing tests")
    fi
fi

if (( faults )); then
    echo "readme-facts-check: FAILED: $faults fact(s) in $markdown differ from the code"
    exit 1
fi
printf -v list '%s, ' "${checked[@]}"
echo "readme-facts-check: ${list%, } as the code has them"
