#!/usr/bin/env bash
# koravel-report --svg under what a user cannot arrange in-process: the data reaches the disk
# before the rename, an interrupt leaves no temporary file, a full disk is a failure that keeps
# the old file.
# usage: svg_write_test.sh KORAVEL_REPORT
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/../support/skip.sh"
report=$(realpath "$1")
skip_unless command -v strace -- "strace is not installed"
# LeakSanitizer cannot run under ptrace; the sanitizer build's other tests watch for leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAILED: $*"; exit 1; }
leftovers() { find "$scratch/out" -mindepth 1 -name '.koravel-*'; }
mkdir "$scratch/out"
target=$scratch/out/pairings.svg

# fsync of the staged file comes before the rename over the target.
strace -f -qq -o "$scratch/calls" -e trace=fsync,rename,renameat,renameat2 "$report" --svg "$target"
calls=$(grep -oE '^[0-9]+ +(fsync|rename[a-z0-9]*)' "$scratch/calls" | awk '{print $2}' | tr '\n' ' ')
case "$calls" in
    "fsync rename"*) echo "ok: fsync, then rename" ;;
    *) fail "expected fsync before rename, got: $calls" ;;
esac

# Each interrupt arrives while the data is being flushed, with the staged file there. A
# background job starts with SIGINT ignored, which koravel-report respects: undo that first.
for signal in INT TERM HUP; do
    echo "old picture" >"$target"
    env --default-signal=INT strace -f -qq -o /dev/null -e trace=fsync -e inject=fsync:delay_enter=2000000 "$report" --svg "$target" &
    tracer=$!
    for _ in $(seq 100); do
        [ -n "$(leftovers)" ] && break
        sleep 0.02
    done
    [ -n "$(leftovers)" ] || fail "SIG$signal: the staged file never appeared"
    pkill "-$signal" -P "$tracer" -x koravel-report
    status=0
    wait "$tracer" 2>/dev/null || status=$?
    [ "$status" -ne 0 ] || fail "SIG$signal: koravel-report was not interrupted"
    [ -z "$(leftovers)" ] || fail "SIG$signal left $(leftovers)"
    [ "$(cat "$target")" = "old picture" ] || fail "SIG$signal: the old picture was changed"
    echo "ok: SIG$signal leaves the old file and no temporary one"
done

# A full disk, in a tiny file system of this test's own mount namespace.
if [ "$(id -u)" -eq 0 ] && unshare --mount true 2>/dev/null; then
    said=$(unshare --mount --propagation private bash -c '
        mount -t tmpfs -o size=4k tmpfs "$1" && echo "old picture" >"$1/pairings.svg"
        "$2" --svg "$1/pairings.svg" 2>&1 && echo "exit 0"
        echo "exit $?, $(cat "$1/pairings.svg"), $(ls -A "$1" | tr "\n" " ")"' full "$scratch/out" "$report" || true)
    expected="koravel-report: cannot write '$scratch/out/pairings.svg': No space left on device
exit 1, old picture, pairings.svg "
    [ "$said" = "$expected" ] || fail "full disk: $said"
    echo "ok: a full disk is exit 1 and keeps the old file"
else
    echo "not checked (needs root): a full disk"
fi
