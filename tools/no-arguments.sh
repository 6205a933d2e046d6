# Sourced by the scripts that take no arguments, with the script's usage text and its arguments:
#   source tools/no-arguments.sh "<usage text>" "$@"
# --help or -h prints the usage and exits 0; anything else is refused with the usage on standard
# error and exit status 2, before the script has done anything.
for argument in "${@:2}"; do
    case "$argument" in
        -h | --help) printf '%s\n' "$1"; exit 0 ;;
        *) printf '%s: unknown argument: %s\n%s\n' "$(basename "$0")" "$argument" "$1" >&2; exit 2 ;;
    esac
done
unset argument
