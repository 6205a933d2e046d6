#!/usr/bin/env bash
# Runs ./build.sh and then ./test.sh where a newcomer would: in a clone of a commit inside a
# brand-new, minimal Debian 12 root (mmdebstrap --variant=apt: Debian's essential set plus apt,
# and mount, and sudo with --user, besides), made from this machine's own apt sources. A step that
# works on a developer's machine only because a package happens to be there fails here. CI runs it
# (.ci/run). They run as root, or with --user as the README's other newcomer: a user who may use
# sudo (without a password, for nobody is there to type one), with the clone in their home.
#
# The root lives in a mount namespace and a PID namespace of its own: /dev, /proc and /sys are
# mounted into it there only, and when the run ends, however it ends, every process it started
# ends with it and the mounts go with the namespace: a SIGKILL of this script too, which ends each
# namespace's first process through the kernel (a parent-death signal). The root is then removed,
# unless --keep, and never while anything is still mounted under it; only a SIGKILL, which leaves
# no clean-up a chance, leaves the root (and, while mmdebstrap is being installed on this machine,
# that install, which goes on to its end rather than leave dpkg half way).
set -euo pipefail

usage() {
    cat <<'TEXT'
usage: tools/fresh-debian.sh [--cpus <list>] [--keep] [--user] [--commit <commit>] [--jobs <n>] [-- <command>]
  makes a minimal Debian 12 root (mmdebstrap --variant=apt bookworm: Debian's essential set plus
  apt) from this machine's apt sources, clones the commit into it and runs ./build.sh, then
  ./test.sh, there; removes the root afterwards, whatever the outcome. Needs root; installs
  mmdebstrap when it is missing. Each step's time is reported ("fresh-debian.sh: <step> took <n>s").
  --cpus <list>      runs everything, the root's making included, on those cores only
                     (taskset -c, e.g. 0,1 or 0-3)
  --keep             keeps the root afterwards, for a look inside; its path is printed
  --user             runs them (or the command) as newcomer, not root: a user who may use sudo
                     (without a password), in a clone in /home/newcomer/project
  --commit <commit>  the commit to clone (default: HEAD); uncommitted work is never part of it
  --jobs <n>         hands --jobs <n> to ./build.sh and ./test.sh (default: the cores allowed)
  -- <command>       runs this shell command in the clone instead of the two commands
  -h, --help         shows this and exits
The root is made under TMPDIR (default /var/tmp); a run takes several GiB there.
TEXT
}

# The whole run is one function, read in full before it starts: a run takes an hour or more, and
# an edit of this file meanwhile must not change what the running one does.
main() {
    cpus="" keep=0 user="" commit=HEAD jobs="" command=""
    while (( $# )); do
        case "$1" in
            -h | --help) usage; exit 0 ;;
            --keep) keep=1 ;;
            --user) user=newcomer ;;
            --cpus | --commit | --jobs)
                [[ $# -ge 2 && -n "$2" ]] || { echo "fresh-debian.sh: $1 needs a value" >&2; usage >&2; exit 2; }
                case "$1" in
                    --cpus) cpus=$2 ;;
                    --commit) commit=$2 ;;
                    --jobs) jobs=$2 ;;
                esac
                shift ;;
            --)
                shift
                (( $# )) || { echo "fresh-debian.sh: -- needs a command" >&2; usage >&2; exit 2; }
                command="$*"
                break ;;
            *) echo "fresh-debian.sh: unknown argument: $1" >&2; usage >&2; exit 2 ;;
        esac
        shift
    done
    [[ -z "$jobs" || "$jobs" =~ ^[1-9][0-9]*$ ]] \
        || { echo "fresh-debian.sh: --jobs needs a whole number of 1 or more: $jobs" >&2; usage >&2; exit 2; }
    [[ -z "$cpus" || "$cpus" =~ ^[0-9]+([-,][0-9]+)*$ ]] \
        || { echo "fresh-debian.sh: --cpus needs a list of cores such as 0,1 or 0-3: $cpus" >&2; usage >&2; exit 2; }
    (( $(id -u) == 0 )) || { echo "fresh-debian.sh: needs root (it makes a root file system and mounts into it)" >&2; exit 2; }

    project=$(cd "$(dirname "$0")/.." && pwd)
    sha=$(git -C "$project" rev-parse --verify "$commit^{commit}") \
        || { echo "fresh-debian.sh: no commit $commit in $project" >&2; exit 2; }

    # Pinned, everything from here on runs on those cores: the root's making, its installs and builds.
    if [[ -n "$cpus" ]]; then
        taskset -pc "$cpus" $$ > /dev/null
    fi

    # This machine's own apt sources: the root reaches the archive as the machine does.
    # A machine whose one sources file has another name (a root that mmdebstrap made has
    # 0000debian.sources) reaches it by that; of several, which is Debian's is not ours to guess.
    sources=/etc/apt/sources.list.d/debian.sources
    [[ -s "$sources" ]] || sources=/etc/apt/sources.list
    if [[ ! -s "$sources" ]]; then
        others=(/etc/apt/sources.list.d/*.sources)
        (( ${#others[@]} == 1 )) && sources=${others[0]}
    fi
    [[ -s "$sources" ]] || { echo "fresh-debian.sh: no apt sources in /etc/apt/sources.list.d/debian.sources or /etc/apt/sources.list, nor one other file of /etc/apt/sources.list.d/" >&2; exit 1; }

    # The machine's set-up, not the project's: the root is made from outside it. It waits for
    # another apt or dpkg, as the project's set-up does.
    if ! command -v mmdebstrap > /dev/null; then
        echo "fresh-debian.sh: installing mmdebstrap"
        apt_get_waiting update -qq
        apt_get_waiting install -y -qq --no-install-recommends mmdebstrap
    fi

    work=$(mktemp -d "${TMPDIR:-/var/tmp}/fresh-debian.XXXXXX")
    root=$work/root
    runner=""

    # mounted_under <folder>: whether anything is mounted at or below it, as this process sees it.
    mounted_under() { awk -v dir="$1" '$2 == dir || index($2, dir "/") == 1 { found = 1 } END { exit !found }' /proc/self/mounts; }

    # cleanup <status>: ends the run's processes, removes the root and exits with the status.
    cleanup() {
        local status=$1
        # A second Ctrl-C or kill (a CI service's, say, that signals the whole group again) must not
        # stop the clean-up half way and leave half a root: they are ignored before anything else
        # here, and by the rm below as well. The handlers ignore them too before they exit, so no
        # signal falls between a first one and this.
        trap '' INT TERM HUP
        trap - EXIT
        # The run's namespaces end with their first process, which unshare kills when it goes itself
        # (unshare ignores SIGINT and SIGTERM while it waits for that process).
        if [[ -n "$runner" ]] && kill -0 "$runner" 2> /dev/null; then
            kill -KILL "$runner" 2> /dev/null || true
            wait "$runner" 2> /dev/null || true
        fi
        if (( keep )); then
            echo "fresh-debian.sh: the root stays in $root"
        elif mounted_under "$work"; then
            echo "fresh-debian.sh: something is still mounted under $work; the root stays there" >&2
            grep -F " $work" /proc/self/mounts >&2 || true
            status=1
        else
            rm -rf --one-file-system "$work"
        fi
        exit "$status"
    }
    trap 'cleanup $?' EXIT
    trap 'trap "" INT TERM HUP; exit 130' INT
    trap 'trap "" INT TERM HUP; exit 143' TERM
    trap 'trap "" INT TERM HUP; exit 129' HUP

    # contained [unshare options] <command...>: runs the command in a mount and a PID namespace of
    # its own, so that nothing it mounts is seen here and every process it starts ends with it; in
    # the background, so that a signal reaches the clean-up at once. Its status is the command's.
    # A SIGKILL of this script, which no trap sees, must end the run too: unshare gets SIGKILL from
    # the kernel when this shell dies (setpriv's parent-death signal, kept through the execs that
    # follow), and its --kill-child takes the namespace's first process, and with it every other.
    # The check of the parent closes the gap before setpriv has set that signal: a shell that died
    # in it has left the child to another parent.
    # A command in the background starts with SIGINT and SIGQUIT ignored; the command gets them
    # back as a newcomer's shell would give them, or a test's Ctrl-C to a child would do nothing.
    contained() {
        local parent=$BASHPID
        setpriv --pdeathsig KILL sh -c '[ "$PPID" = "$0" ] && exec "$@"' "$parent" \
            env --default-signal=INT,QUIT unshare --mount --pid --fork --kill-child "$@" < /dev/null &
        runner=$!
        local status=0
        wait "$runner" || status=$?
        runner=""
        return "$status"
    }

    SECONDS=0
    echo "fresh-debian.sh: making a minimal Debian 12 root in $root from $sources"
    # Nothing but apt, and mount: every installed Debian 12 has it (priority required), and the
    # run needs its umount inside the root to detach this machine's root from it. And sudo for a
    # user's run: a user who may use it has it. Its temporary files go with the root, however it
    # ends.
    TMPDIR=$work contained --mount-proc mmdebstrap --variant=apt --include="mount${user:+,sudo}" --quiet \
        bookworm "$root" "$sources"
    # What an installed system has and a bare root lacks: without it "localhost" is a question for
    # the name service, and JUCE's message thread, asked for display :0.0, waits on it.
    host_name=$(uname -n)
    printf '%s\n' "127.0.0.1	localhost" "127.0.1.1	$host_name" "" \
           "# The following lines are desirable for IPv6 capable hosts" \
           "::1     localhost ip6-localhost ip6-loopback" "ff02::1 ip6-allnodes" "ff02::2 ip6-allrouters" \
           > "$root/etc/hosts"
    echo "$host_name" > "$root/etc/hostname"

    # The user, made by the root's own tools as an administrator would: in the group sudo, as
    # Debian's installer makes its first user, and allowed sudo without a password.
    home=/root path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
    if [[ -n "$user" ]]; then
        home=/home/$user path=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games
        contained chroot "$root" sh -ec 'useradd --create-home --shell /bin/bash --groups sudo "$1"
                                         echo "$1 ALL=(ALL:ALL) NOPASSWD: ALL" > "/etc/sudoers.d/$1"
                                         chmod 0440 "/etc/sudoers.d/$1"' _ "$user"
    fi

    # The commit alone, as CI would receive it: no other branch, no uncommitted change. A shallow
    # clone (as a CI service may make) can push only into a repository that takes its shallow
    # history. Contained as well, so that a SIGKILL ends the push and the checkout with the run.
    # The user's clone is theirs, as the home it is in.
    clone=$root$home/project
    contained sh -ec 'git init -q "$1"
                      git -C "$1" config receive.shallowUpdate true
                      git -C "$2" push -q "$1" "$3:refs/heads/fresh"
                      git -C "$1" checkout -q fresh
                      chown -R --reference="$4" "$1"' _ "$clone" "$project" "$sha" "$root$home"
    echo "fresh-debian.sh: making the root took ${SECONDS}s"

    # The compiler cache starts empty, as on a new machine: nothing is carried in from this one.
    if [[ -e "$root$home/.cache/ccache" || -e "$root$home/.ccache" ]]; then
        echo "fresh-debian.sh: the new root already has a compiler cache" >&2
        exit 1
    fi

    jobs_option=${jobs:+ --jobs $jobs}
    shown=$command
    if [[ -z "$command" ]]; then
        shown="./build.sh$jobs_option, then ./test.sh$jobs_option"
        # Each command's time, as the scripts report their steps.
        command="SECONDS=0; ./build.sh$jobs_option; echo \"fresh-debian.sh: ./build.sh took \${SECONDS}s\"
                 SECONDS=0; ./test.sh$jobs_option; echo \"fresh-debian.sh: ./test.sh took \${SECONDS}s\""
    fi
    echo "fresh-debian.sh: running in a clone of $(git -C "$project" rev-parse --short "$sha")${cpus:+ on cores $cpus}${user:+ as $user}: $shown"

    # The root becomes the namespace's own root (pivot_root, this machine's detached), not a chroot
    # inside this machine's: as on an installed system, / is a mount point, and a thread that enters
    # a mount namespace of its own and goes back (the tests that make a folder read-only for root
    # do) comes back to this root, where a chroot would leave it at this machine's. A tmpfs for /tmp
    # and /dev/shm, so nothing is shared with this machine's. The command gets a minimal
    # environment, the user's as root's but for HOME and PATH: Debian's PATH for users, without the
    # sbin folders. runuser gives the user their groups (sudo's).
    status=0
    contained bash -c '
        set -e
        r=$1
        mount --bind "$r" "$r"
        mount --rbind /dev "$r/dev"
        mount -t tmpfs tmpfs "$r/dev/shm"
        mount -t proc proc "$r/proc"
        mount --rbind /sys "$r/sys"
        mount -t tmpfs tmpfs "$r/tmp"
        cd "$r"
        pivot_root . .
        umount --lazy .
        as_user=()
        [[ -z "$5" ]] || as_user=(runuser -u "$5" --)
        exec "${as_user[@]}" /usr/bin/env -i HOME="$3" TERM=dumb LANG=C.UTF-8 ${CI:+CI=$CI} PATH="$4" \
            bash -ec "cd ~/project
                      $2"' _ "$root" "$command" "$home" "$path" "$user" || status=$?
    echo "fresh-debian.sh: exit status $status after ${SECONDS}s in all"
    exit "$status"
}

# Read now, with the rest: apt_get_waiting <apt-get arguments...>.
source "$(dirname "$0")/apt-get-waiting.sh"
main "$@"
