# Sourced by the tests of tools/fresh-debian.sh, after stand-ins.sh. Skips the test (status 77)
# where the machine has no apt sources that the script would take, for it reads them before it
# makes anything. Makes $repo, a project of the script and what it sources, and in $work/bin stand-ins for what
# needs root or the network: id (answers 0), mmdebstrap (makes an empty root) and git (a fresh
# Debian 12 has none, and the clone's content does not matter here). Where the test has made
# $work/hook, mmdebstrap and git push run it with their name ("mmdebstrap", "push") before they end.
# And wait_for, for the files that tell the test where a run stands.

# Debian's sources, or the one sources file there is (a root made by mmdebstrap, where CI runs the
# tests, has 0000debian.sources).
shopt -s nullglob
others=(/etc/apt/sources.list.d/*.sources)
shopt -u nullglob
if [[ ! -s /etc/apt/sources.list.d/debian.sources && ! -s /etc/apt/sources.list ]] && (( ${#others[@]} != 1 )); then
    echo "skipped: no apt sources that tools/fresh-debian.sh would take"
    exit 77
fi

repo=$work/repo
mkdir -p "$repo/tools" "$work/tmp" "$work/bin"
cp "$root/tools/fresh-debian.sh" "$root/tools/apt-get-waiting.sh" "$repo/tools/"

printf '#!/bin/sh\necho 0\n' > "$work/bin/id"
# git [-C <folder>] rev-parse ... | init -q <clone> | push ... | anything else: does nothing
cat > "$work/bin/git" <<TEXT
#!/bin/bash
[[ "\$1" == -C ]] && shift 2
case "\$1" in
    rev-parse) echo 0123456789abcdef0123456789abcdef01234567 ;;
    init) mkdir -p "\${@: -1}" ;;
    push) [[ ! -x "$work/hook" ]] || "$work/hook" push ;;
esac
TEXT
# mmdebstrap ... <root> <sources>
cat > "$work/bin/mmdebstrap" <<TEXT
#!/bin/bash
args=("\$@")
mkdir -p "\${args[-2]}/etc" "\${args[-2]}/root"
[[ ! -x "$work/hook" ]] || "$work/hook" mmdebstrap
TEXT
chmod +x "$work/bin/"*

# wait_for <file>: whether it appeared. The time-out only keeps a broken script from hanging the
# test; it judges nothing.
wait_for() {
    local i
    for ((i = 0; i < 1200; i++)); do
        [[ -e "$1" ]] && return 0
        sleep 0.1
    done
    return 1
}
