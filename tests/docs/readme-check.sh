#!/usr/bin/env bash
# Checks that every repository path and CMake target the README and the notes in the docs/ folder
# beside it name exists, and that every link of theirs leads somewhere, so that they cannot drift
# away from the tree.
#
# Usage: readme-check.sh <README> <repository root> [<target list>]
#
# What it reads, in the README and in each docs/*.md beside it, and nothing else:
#   code      the text between backticks on a line, and every line between ``` fences;
#   links     the target of a link or picture, [text](target) or ![text](target), outside code,
#             unless it has a scheme (https:, mailto:): it is taken from the folder of the file
#             that holds it, as a browser does, and must exist; its #section, if it has one, must
#             be a heading of the Markdown file it leads to (of its own file, for a bare #section),
#             as GitHub names a heading's anchor (lower case, punctuation dropped, spaces as -);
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
# Prints one line per fault, "<file>:<line>: ...", the file as named from the README's folder, and
# exits 1 when there is any; prints a count of what it checked and exits 0 otherwise.
set -uo pipefail

usage="usage: readme-check.sh <README> <repository root> [<target list>]"
case "${1:-}" in
    -h | --help) echo "$usage"; exit 0 ;;
    -*) echo "readme-check: unknown option: $1" >&2; echo "$usage" >&2; exit 2 ;;
esac
readme=${1:?$usage}
root=${2:?$usage}
target_list=${3:-}

[[ -f "$readme" ]] || { echo "readme-check: no file $readme"; exit 1; }
[[ -d "$root" ]] || { echo "readme-check: no folder $root"; exit 1; }

top=$(cd "$(dirname "$readme")" && pwd)
files=("$(basename "$readme")")
for note in "$top"/docs/*.md; do
    [[ -e "$note" ]] && files+=("docs/$(basename "$note")")
done
faults=0
paths_checked=0
targets_checked=0
links_checked=0

fault() {
    echo "$current:$1: $2"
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

# anchor_of <heading text>: the anchor GitHub gives that heading.
anchor_of() {
    local heading=${1,,}
    heading=$(sed -E 's/`//g; s/[^a-z0-9 _-]//g; s/ /-/g' <<< "$heading")
    printf '%s' "$heading"
}

# has_anchor <Markdown file> <anchor>: whether a heading of that file (outside fenced blocks) has it.
has_anchor() {
    local heading
    while IFS= read -r heading; do
        [[ "$(anchor_of "$heading")" == "$2" ]] && return 0
    done < <(awk '/^[[:space:]]*```/ { fenced = !fenced; next } !fenced && /^#+ / { sub(/^#+ /, ""); print }' "$1")
    return 1
}

# check_link <line> <target>: a link's target, from the folder of the file that holds it.
check_link() {
    local line=$1 target=$2 path fragment
    [[ "$target" =~ ^[A-Za-z][A-Za-z0-9+.-]*: ]] && return
    links_checked=$((links_checked + 1))
    path=${target%%#*}
    fragment=""
    [[ "$target" == *#* ]] && fragment=${target#*#}

    local resolved=$folder/$path
    [[ -z "$path" ]] && resolved=$folder/$(basename "$current")
    if [[ -n "$path" && ! -e "$resolved" ]]; then
        fault "$line" "the link \`$target\` leads to nothing"
        return
    fi
    if [[ -n "$fragment" ]]; then
        if [[ "$resolved" != *.md || -d "$resolved" ]]; then
            fault "$line" "the link \`$target\` has a #section, but leads to no Markdown file"
        elif ! has_anchor "$resolved" "$fragment"; then
            fault "$line" "the link \`$target\` names a section that $(basename "$resolved") has no heading for"
        fi
    fi
}

check_path() {
    local line=$1 word=$2 is_command=$3
    clean_word "$word"
    word=$cleaned

    [[ "$word" == */* ]] || return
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

for current in "${files[@]}"; do
    folder=$(dirname "$top/$current")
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

        # What is left is prose: its links and pictures, without a "title".
        while [[ "$rest" =~ \]\(([^\)\ ]+)[^\)]*\) ]]; do
            link=("${BASH_REMATCH[@]}")
            rest=${rest/"${link[0]}"/ }
            check_link "$line_number" "${link[1]}"
        done
    done < "$top/$current"

    if (( in_fence )); then
        fault "$line_number" "a \`\`\` fence is never closed"
    fi
done

if (( faults )); then
    echo "readme-check: FAILED: $faults name(s) in ${files[*]} do not exist in the tree"
    exit 1
fi

echo "readme-check: $paths_checked paths, $targets_checked targets and $links_checked links named in ${files[*]} exist"
