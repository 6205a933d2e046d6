# Sourced by the scripts that install Debian packages on this machine (tools/setup-debian.sh, and
# tools/fresh-debian.sh for mmdebstrap).
#   apt_get_waiting <apt-get arguments...>
# runs apt-get with the arguments as root (through sudo when not root), without questions, and
# waits while another process holds one of apt's locks: dpkg's, or one that apt itself never waits
# for (the package lists' /var/lib/apt/lists/lock, with which an "apt-get update" fails at once,
# and the downloads' /var/cache/apt/archives/lock). It says once what it waits for, and again only
# when that changes, and tries again every two seconds, up to ten minutes from its first call in
# all; its status is apt-get's. Any other failure ends it at once: only a lock is worth waiting for.
apt_get_waiting() {
    local as_root=(env)
    (( EUID == 0 )) || as_root=(sudo)
    [[ -n "$apt_lock_deadline" ]] || apt_lock_deadline=$((EPOCHSECONDS + 600))
    local status errors held path holder waited_for=""
    while true; do
        status=0
        # apt's errors are read to tell a held lock from anything else: in English, whatever the
        # user's language. They are shown once apt-get ends, unless it is tried again: a
        # held lock is said in one line of ours, not apt's two lines on every try. Its other output
        # goes out as it comes. Every lock is waited for here, dpkg's too (Timeout=0, which an
        # apt.conf might otherwise raise), so that each is said alike and within the deadline.
        { errors=$("${as_root[@]}" DEBIAN_FRONTEND=noninteractive LC_ALL=C \
                       apt-get -o DPkg::Lock::Timeout=0 "$@" 2>&1 1>&3 3>&-); } 3>&1 || status=$?
        held=$(grep -m 1 '^E: Could not get lock ' <<< "$errors") || held=""
        if (( status == 0 )) || [[ -z "$held" ]] || (( EPOCHSECONDS >= apt_lock_deadline )); then
            [[ -z "$errors" ]] || printf '%s\n' "$errors" >&2
            [[ -z "$held" || $status -eq 0 ]] \
                || echo "$(basename "$0"): gave up waiting for apt's lock after ten minutes" >&2
            return "$status"
        fi
        # "E: Could not get lock <path>. It is held by process <pid> (<name>)", or without the
        # holder: "E: Could not get lock <path> - open (<errno>: <reason>)".
        path=${held#E: Could not get lock }
        path=${path%%. It is held *}
        path=${path%% - *}
        if [[ "$path" != "$waited_for" ]]; then
            holder="another process"
            [[ "$held" != *" It is held by "* ]] || holder=${held#* It is held by }
            echo "$(basename "$0"): waiting for $path, which $holder holds (ten minutes at most in all)" >&2
            waited_for=$path
        fi
        sleep 2
    done
}
apt_lock_deadline=""
