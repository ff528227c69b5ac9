#!/usr/bin/env bash
# koravel-report --svg under what a user cannot arrange in-process: the data reaches the disk
# before the rename; every fatal signal, a size limit or a full disk leaves the old file and no
# temporary one; a pipe is not a file to replace; a link another user planted in a shared folder
# is refused as the system refuses it; a folder one cannot write is named.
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
# background job starts with SIGINT and SIGQUIT ignored, which koravel-report respects: undo that.
for signal in INT TERM HUP QUIT ALRM USR1 USR2 PIPE; do
    echo "old picture" >"$target"
    env --default-signal strace -f -qq -o /dev/null -e trace=fsync -e inject=fsync:delay_enter=2000000 "$report" --svg "$target" &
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

# A size limit ends a program with SIGXFSZ; here it is a failure like a full disk.
echo "old picture" >"$target"
said=$( (ulimit -f 8 && "$report" --svg "$target") 2>&1) && fail "under a size limit: exit 0"
[ "$said" = "koravel-report: cannot write '$target': File too large" ] || fail "under a size limit: $said"
[ "$(cat "$target")" = "old picture" ] && [ -z "$(leftovers)" ] || fail "under a size limit: the old file changed or a file was left"
echo "ok: a size limit is exit 1 and keeps the old file"

# Standard output through a pipe is no file to replace.
said=$("$report" --svg /dev/stdout 2>&1 | cat || true)
[ "$said" = "koravel-report: cannot write '/dev/stdout': not a regular file" ] || fail "/dev/stdout | cat: $said"
echo "ok: a pipe is not a regular file"

# Another user's link in a sticky, world-writable folder, and a folder this user cannot write.
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null && [ -x "$report" ] &&
    setpriv --reuid=nobody --regid=nogroup --clear-groups test -x "$report"; then
    as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }
    chmod 755 "$scratch" "$scratch/out"
    shared=$scratch/shared
    mkdir -m 1777 "$shared"
    echo "root's own" >"$scratch/out/secret"
    chmod 600 "$scratch/out/secret"
    as_nobody ln -s "$scratch/out/secret" "$shared/planted.svg"
    planted_link_refused() {
        said=$("$report" --svg "$shared/planted.svg" 2>&1) && fail "a planted link was followed"
        [ "$said" = "koravel-report: cannot write '$shared/planted.svg': a symbolic link that another user made in a shared folder, which the system does not follow" ] ||
            fail "planted link: $said"
        [ "$(cat "$scratch/out/secret")" = "root's own" ] || fail "the planted link's target was replaced"
        echo "ok: with fs.protected_symlinks on, a planted link is refused and its target kept"
    }
    planted_link_followed() {
        "$report" --svg "$shared/planted.svg" || fail "with fs.protected_symlinks off, the link was not followed"
        grep -q "<svg" "$scratch/out/secret" || fail "with fs.protected_symlinks off, the target was not written"
        echo "ok: with fs.protected_symlinks off, the link is followed as the system follows it"
    }
    protection=$(cat /proc/sys/fs/protected_symlinks)
    if [ -w /proc/sys/fs/protected_symlinks ]; then
        trap 'echo "$protection" >/proc/sys/fs/protected_symlinks; rm -rf "$scratch"' EXIT
        echo 1 >/proc/sys/fs/protected_symlinks
        planted_link_refused
        echo 0 >/proc/sys/fs/protected_symlinks
        planted_link_followed
        echo "$protection" >/proc/sys/fs/protected_symlinks
    elif [ "$protection" = 0 ]; then
        planted_link_followed
    else
        planted_link_refused
    fi

    mkdir -m 755 "$scratch/locked"
    echo "old picture" >"$scratch/locked/mine.svg"
    chown nobody "$scratch/locked/mine.svg"
    said=$(as_nobody "$report" --svg "$scratch/locked/mine.svg" 2>&1) && fail "wrote into a folder it cannot write"
    [ "$said" = "koravel-report: cannot write '$scratch/locked/mine.svg': cannot make a file in the folder '$scratch/locked': Permission denied" ] ||
        fail "locked folder: $said"
    echo "ok: a folder that cannot be written is named"
else
    echo "not checked (needs root, setpriv and a koravel-report that nobody may run): links and folders of other users"
fi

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
