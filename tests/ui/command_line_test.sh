#!/usr/bin/env bash
# koravel's start as a user meets it without a window: --help and --version answer on stdout,
# an unknown option or a platform that cannot start gives one line on stderr, and a start with
# no runtime folder and an empty HOME writes nothing of its own.
# usage: command_line_test.sh KORAVEL
set -uo pipefail
koravel=$1
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/runtime"

# usage: expect STATUS STDOUT_PATTERN STDERR COMMAND...: STDERR exact, STDOUT a glob.
expect() {
    local status=$1 out=$2 err=$3
    shift 3
    "$@" >"$scratch/out" 2>"$scratch/err"
    local got=$?
    [ "$got" -eq "$status" ] || fail "$*: status $got, not $status ($(cat "$scratch/err"))"
    # shellcheck disable=SC2053
    [[ "$(cat "$scratch/out")" == $out ]] || fail "$*: stdout '$(cat "$scratch/out")'"
    [ "$(cat "$scratch/err")" = "$err" ] || fail "$*: stderr '$(cat "$scratch/err")', not '$err'"
}
no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$scratch/runtime")
offscreen=(env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$scratch/runtime")

expect 0 "Usage: koravel \\[options\\]*--help*--version*" "" "${no_display[@]}" "$koravel" --help
expect 0 "Usage: koravel \\[options\\]*" "" "${no_display[@]}" "$koravel" -h
expect 0 "koravel [0-9]*.[0-9]*.[0-9]*" "" "${no_display[@]}" "$koravel" --version
expect 2 "" "koravel: Unknown option 'bogus'; try 'koravel --help'" "${offscreen[@]}" "$koravel" --bogus
expect 2 "" "koravel: Unexpected argument 'extra'; try 'koravel --help'" "${offscreen[@]}" "$koravel" extra
expect 1 "" "koravel: no display found, cannot open the window" "${no_display[@]}" "$koravel"
expect 1 "" "koravel: no display found, cannot open the window" "${no_display[@]}" QT_QPA_PLATFORM=xcb "$koravel"
expect 1 "" "koravel: no display found, cannot open the window" "${no_display[@]}" QT_QPA_PLATFORM=wayland "$koravel"
expect 1 "" "koravel: no Qt platform plugin \"bogus\" is installed, cannot open the window" \
    "${no_display[@]}" QT_QPA_PLATFORM=bogus "$koravel"
expect 1 "" "koravel: no Qt platform plugin \"bogus\" is installed, cannot open the window" \
    "${no_display[@]}" "$koravel" -platform bogus
echo "checked --help, --version, unknown options, no display and unknown platforms"

# No runtime folder, an empty HOME, a private temporary folder: the window opens and nothing
# appears, but for one folder on Qt 6.4: there QtGui asks QStandardPaths for the runtime folder
# while the platform starts (to look for flatpak-info), and QStandardPaths creates it, empty,
# when XDG_RUNTIME_DIR is unset. Qt 6.8 creates nothing.
mkdir "$scratch/home" "$scratch/tmp"
env -u XDG_RUNTIME_DIR HOME="$scratch/home" TMPDIR="$scratch/tmp" QT_QPA_PLATFORM=offscreen \
    timeout 2 "$koravel" >/dev/null 2>"$scratch/err"
[ $? -eq 124 ] || fail "the window did not stay open: $(cat "$scratch/err")"
created=$(cd "$scratch" && find home tmp -mindepth 1 | sort | tr '\n' ' ')
case "$created" in
    "") echo "with no runtime folder, nothing appears" ;;
    "tmp/runtime-$(id -un) ")
        [ -z "$(ls -A "$scratch/tmp/runtime-$(id -un)")" ] || fail "Qt's runtime folder is not empty"
        echo "with no runtime folder, only Qt's own empty runtime-$(id -un) appears" ;;
    *) fail "created: $created" ;;
esac

[ "$failures" -eq 0 ]
