#!/usr/bin/env bash
# tools/setup-debian.sh waits while another process holds one of apt's locks, the package lists'
# and the downloads' too (which apt itself never waits for: "apt-get update" fails at once), says
# so once for each lock, and then installs; any other failure of apt ends it at once, with apt's
# own error shown. A stand-in apt-get answers each call with the next reply of a plan, with apt's
# real messages; dpkg-query is a stand-in that finds every package missing.
# Usage: apt-lock-wait-test.sh <repository root>
set -uo pipefail
root=$(cd "${1:?usage: apt-lock-wait-test.sh <repository root>}" && pwd)
source "$(dirname "$0")/stand-ins.sh"
stand_in "$work/bin" "$work/queries" 1 dpkg-query
# sudo [VAR=value...] <program...>: runs it, as the user is.
printf '#!/bin/sh\nexec env "$@"\n' > "$work/bin/sudo"
# apt-get <arguments...>: records its verb (update or install) and answers with the first reply
# left in $work/replies.
cat > "$work/bin/apt-get" <<TEXT
#!/bin/bash
for verb in "\$@"; do [[ "\$verb" == update || "\$verb" == install ]] && break; done
echo "\$verb" >> "$calls"
reply=\$(head -n 1 "$work/replies")
sed -i 1d "$work/replies"
case "\$reply" in
    ok) echo "\$verb done" ;;
    lists) printf '%s\n' "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" \\
                         "E: Unable to lock directory /var/lib/apt/lists/" >&2
           exit 100 ;;
    archives) printf '%s\n' "E: Could not get lock /var/cache/apt/archives/lock. It is held by process 4343 (apt)" \\
                            "E: Unable to lock directory /var/cache/apt/archives/" >&2
              exit 100 ;;
    frontend) printf '%s\n' "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4444 (dpkg)" \\
                            "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?" >&2
              exit 100 ;;
    unopened) printf '%s\n' "E: Could not open lock file /var/lib/apt/lists/lock - open (13: Permission denied)" \\
                            "E: Unable to lock directory /var/lib/apt/lists/" >&2
              exit 100 ;;
    release) echo "E: The repository 'http://deb.debian.org/debian bookworm Release' does not have a Release file." >&2
             exit 100 ;;
esac
TEXT
chmod +x "$work/bin/sudo" "$work/bin/apt-get"

failures=0
failed() { echo "FAILED: $*"; failures=$((failures + 1)); }

# case <what> <replies> <status: 0 or fail> <the verbs called> <the locks waited for> <shown error or ->
while IFS='|' read -r what replies expected verbs locks shown; do
    tr ' ' '\n' <<< "$replies" > "$work/replies"
    : > "$calls"
    "$root/tools/setup-debian.sh" > "$work/out" 2>&1
    status=$?
    said=$(grep -o 'waiting for [^,]*' "$work/out" | sed 's/^waiting for //' | tr '\n' ' ' | sed 's/ $//')
    if [[ "$expected" == 0 && $status -ne 0 ]] || [[ "$expected" == fail && $status -eq 0 ]]; then
        failed "$what: status $status: $(cat "$work/out")"
    elif [[ "$(tr '\n' ' ' < "$calls" | sed 's/ $//')" != "$verbs" ]]; then
        failed "$what: apt-get was called for $(tr '\n' ' ' < "$calls"), not $verbs"
    elif [[ "$said" != "$locks" ]]; then
        failed "$what: said it waited for '$said', not '$locks': $(cat "$work/out")"
    elif grep -q 'Unable to lock directory\|Could not get lock' "$work/out" && [[ "$expected" == 0 ]]; then
        failed "$what: apt's errors of the tries that waited are shown: $(cat "$work/out")"
    elif [[ "$shown" != - ]] && ! grep -qF "$shown" "$work/out"; then
        failed "$what: apt's error is not shown: $(cat "$work/out")"
    else
        echo "passed: $what"
    fi
done <<'TABLE'
the lists held twice, then the downloads, then dpkg's: it waits, naming each once|lists lists ok archives frontend frontend ok|0|update update update install install install install|/var/lib/apt/lists/lock /var/cache/apt/archives/lock /var/lib/dpkg/lock-frontend|-
the archive has no Release file: it fails at once|release|fail|update||E: The repository 'http://deb.debian.org/debian bookworm Release' does not have a Release file.
the lock file cannot be opened (no root): it fails at once|unopened|fail|update||E: Could not open lock file /var/lib/apt/lists/lock
a held lock, then another failure: it fails at that one|lists release|fail|update update|/var/lib/apt/lists/lock|does not have a Release file
TABLE

# Ten minutes after the first call, a held lock is waited for no longer: apt's error is shown, with
# word that the wait gave up. The deadline is set as passed rather than waited for.
tr ' ' '\n' <<< "lists ok" > "$work/replies"
: > "$calls"
out=$(source "$root/tools/apt-get-waiting.sh"
      apt_lock_deadline=$EPOCHSECONDS
      apt_get_waiting update 2>&1)
status=$?
if (( status == 0 )) || [[ "$(tr '\n' ' ' < "$calls")" != "update " ]]; then
    failed "past the deadline: status $status after $(tr '\n' ' ' < "$calls"): $out"
elif [[ "$out" != *"E: Could not get lock /var/lib/apt/lists/lock"* || "$out" != *"gave up waiting for apt's lock"* ]]; then
    failed "past the deadline: apt's error or the word that the wait gave up is missing: $out"
else
    echo "passed: past the deadline, a held lock ends the wait at once"
fi

(( failures == 0 )) || { echo "apt-lock-wait-test: $failures failure(s)"; exit 1; }
