#!/usr/bin/env bash
# Checks that every repository path and CMake target a Markdown file names exists, so that the
# README cannot drift away from the tree.
#
# Usage: readme-check.sh <markdown file> <repository root> [<target list>]
#
# What it reads, and nothing else:
#   code      the text between backticks on a line, and every line between ``` fences;
#   links     the target of a link or picture, [text](target) or ![text](target), outside code,
#             with or without a slash, unless it has a scheme (https:, mailto:);
#   paths     the words of that code that contain a slash, less what cannot be a repository path:
#             absolute (/usr/...), home (~/...), variable ($XDG_CONFIG_HOME/...), URL (https://...),
#             Windows (with a backslash), placeholder or include (<...>), assignment (NAME=...) and
#             build output (a first folder named build or build-<something>). A leading ./ is
#             dropped. The rest is taken from the repository root and must exist there: a word
#             ending in / must be a folder, a word with * or ? must match something, and a word
#             ending in .sh, or starting a line of a fenced block, must be an executable file;
#   targets   in that code, the words after --target, up to the next option or shell operator
#             (&&, ||, ;, |): each must be in the target list (one name a line: the targets of a
#             configured build, which tests/docs/CMakeLists.txt writes) or be defined by name in a
#             CMake file of the repository (add_executable, add_library, add_custom_target,
#             juce_add_*), for targets that only an option or a project of their own builds.
# Other prose is not read.
#
# Prints one line per fault, "<file>:<line>: ...", and exits 1 when there is any; prints a count of
# what it checked and exits 0 otherwise.
set -uo pipefail

usage="usage: readme-check.sh <markdown file> <repository root> [<target list>]"
case "${1:-}" in
    -h | --help) echo "$usage"; exit 0 ;;
    -*) echo "readme-check: unknown option: $1" >&2; echo "$usage" >&2; exit 2 ;;
esac
markdown=${1:?$usage}
root=${2:?$usage}
target_list=${3:-}

[[ -f "$markdown" ]] || { echo "readme-check: no file $markdown"; exit 1; }
[[ -d "$root" ]] || { echo "readme-check: no folder $root"; exit 1; }

name=$(basename "$markdown")
faults=0
paths_checked=0
targets_checked=0

fault() {
    echo "$name:$1: $2"
    faults=$((faults + 1))
}

declare -A build_targets=()
if [[ -n "$target_list" ]]; then
    [[ -f "$target_list" ]] || { echo "readme-check: no target list $target_list"; exit 1; }
    while read -r target; do
        [[ -n "$target" ]] && build_targets[$target]=1
    done < "$target_list"
fi

# True when a CMake file of the repository defines the target by its literal name.
defined_in_sources() {
    local literal
    literal=$(printf '%s' "$1" | sed 's/[][\.*^$+?(){}|]/\\&/g')
    local pattern="^[[:space:]]*(add_executable|add_library|add_custom_target|juce_add_[a-z_]+)[[:space:]]*\([[:space:]]*$literal([[:space:]]|\)|$)"
    grep -rqE --include=CMakeLists.txt --include='*.cmake' \
         --exclude-dir=.git --exclude-dir=build --exclude-dir='build-*' "$pattern" "$root"
}

check_target() {
    local line=$1 target=$2
    targets_checked=$((targets_checked + 1))

    [[ -n "${build_targets[$target]:-}" ]] && return
    defined_in_sources "$target" && return
    fault "$line" "--target $target: no such CMake target (not a target of the configured build, nor defined by name in a CMake file)"
}

# Sets "cleaned" to the word without the quoting and punctuation around it in a command or a sentence.
clean_word() {
    cleaned=$1
    cleaned=${cleaned#[\"\'\(]}
    cleaned=${cleaned%[\"\'\),;:]}
    cleaned=${cleaned%[\"\'\)]}
    # A full stop that ends a sentence, but not the dot of ./ or ../
    if [[ "$cleaned" == *[!./]. ]]; then
        cleaned=${cleaned%.}
    fi
}

check_path() {
    local line=$1 word=$2 is_command=$3 is_link=${4:-0}
    clean_word "$word"
    word=$cleaned

    if (( is_link )); then
        [[ "$word" == *:* ]] && return
    else
        [[ "$word" == */* ]] || return
    fi
    case "$word" in
        /* | '~'* | '$'* | *://* | *\\* | *'<'* | *'>'* | *=* ) return ;;
    esac

    local path=${word#./}
    local first=${path%%/*}
    [[ "$first" == build || "$first" == build-* ]] && return
    [[ -n "$path" ]] || return

    paths_checked=$((paths_checked + 1))

    if [[ "$path" == *[\*\?]* ]]; then
        compgen -G "$root/$path" > /dev/null || fault "$line" "\`$word\` matches nothing in the repository"
        return
    fi

    if [[ ! -e "$root/${path%/}" ]]; then
        fault "$line" "\`$word\` names no file or folder of the repository"
    elif [[ "$path" == */ && ! -d "$root/$path" ]]; then
        fault "$line" "\`$word\` is not a folder"
    elif [[ "$path" == *.sh || "$is_command" == 1 ]] && [[ ! -f "$root/$path" || ! -x "$root/$path" ]]; then
        fault "$line" "\`$word\` is not an executable file"
    fi
}

# Checks the paths and targets of one piece of code. is_block: the code is a line of a fenced block.
check_code() {
    local line=$1 code=$2 is_block=$3
    local -a words
    read -r -a words <<< "$code"

    local after_target=0 index=0 word
    for word in "${words[@]}"; do
        if [[ "$word" == --target ]]; then
            after_target=1
        elif (( after_target )); then
            case "$word" in
                -* | '&&' | '||' | ';' | '|' | '#'* ) after_target=0 ;;
                *) clean_word "$word"; check_target "$line" "$cleaned" ;;
            esac
        fi

        if (( ! after_target )) || [[ "$word" == --target ]]; then
            check_path "$line" "$word" "$(( is_block && index == 0 ))"
        fi
        index=$((index + 1))
    done
}

line_number=0
in_fence=0
while IFS= read -r text || [[ -n "$text" ]]; do
    line_number=$((line_number + 1))

    if [[ "$text" =~ ^[[:space:]]*\`\`\` ]]; then
        in_fence=$(( ! in_fence ))
        continue
    fi

    if (( in_fence )); then
        # A shell comment is prose.
        check_code "$line_number" "${text%%#*}" 1
        continue
    fi

    rest=$text
    while [[ "$rest" =~ \`([^\`]+)\` ]]; do
        check_code "$line_number" "${BASH_REMATCH[1]}" 0
        rest=${rest/"${BASH_REMATCH[0]}"/ }
    done

    # What is left is prose: its links and pictures, without a #fragment or a "title".
    while [[ "$rest" =~ \]\(([^\)\ #]+)[^\)]*\) ]]; do
        check_path "$line_number" "${BASH_REMATCH[1]}" 0 1
        rest=${rest/"${BASH_REMATCH[0]}"/ }
    done
done < "$markdown"

if (( in_fence )); then
    fault "$line_number" "a \`\`\` fence is never closed"
fi

if (( faults )); then
    echo "readme-check: FAILED: $faults name(s) in $markdown do not exist in the tree"
    exit 1
fi

echo "readme-check: $paths_checked paths and $targets_checked targets named in $name exist"
