#!/usr/bin/env bash
# koravel-report --svg under what a user cannot arrange in-process: the data reaches the disk
# before the rename; every fatal signal, a size limit or a full disk leaves the old file and no
# temporary one; many writers at once leave one whole file under its name; a pipe is not a file
# to replace; a link another user planted in a shared folder is refused as the system refuses
# it, and a planted file hands on no permissions; a folder one cannot write is named; without
# /proc a file is still replaced; a page refused under a memory limit leaves none.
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
mkdir "$scratch/out" "$scratch/noproc"
target=$scratch/out/pairings.svg

# fsync of the staged file comes before the rename over the target.
strace -f -qq -o "$scratch/calls" -e trace=fsync,rename,renameat,renameat2 "$report" --svg "$target"
calls=$(grep -oE '^[0-9]+ +(fsync|rename[a-z0-9]*)' "$scratch/calls" | awk '{print $2}' | tr '\n' ' ')
case "$calls" in
    "fsync rename"*) echo "ok: fsync, then rename" ;;
    *) fail "expected fsync before rename, got: $calls" ;;
esac

# Every signal whose default action ends the program and that can be caught, the crashes among
# them, arrives while the data is being flushed, with the staged file there: the program ends by
# that signal, the old file is kept and nothing staged is left. A background job starts with
# SIGINT and SIGQUIT ignored, which koravel-report respects: undo that.
ulimit -c 0
for signal in HUP INT QUIT ILL TRAP ABRT BUS FPE USR1 SEGV USR2 PIPE ALRM TERM STKFLT XCPU VTALRM PROF IO PWR SYS \
    $(seq "$(kill -l RTMIN)" "$(kill -l RTMAX)"); do
    number=$signal
    [[ $signal =~ ^[0-9]+$ ]] || number=$(kill -l "$signal")
    echo "old picture" >"$target"
    # In a group of its own, so that the shell's word on the signal stays out of the log.
    status=$( {
        env --default-signal strace -f -qq -o /dev/null -e trace=fsync -e "inject=fsync:signal=$number:when=1" \
            "$report" --svg "$target" >/dev/null 2>&1
        echo $?
    } 2>/dev/null)
    [ "$status" -eq $((128 + number)) ] || fail "SIG$signal: exit status $status, not $((128 + number))"
    [ -z "$(leftovers)" ] || fail "SIG$signal left $(leftovers)"
    [ "$(cat "$target")" = "old picture" ] || fail "SIG$signal: the old picture was changed"
done
echo "ok: each fatal signal during the write ends the program by that signal, leaving the old file and no temporary one"

# Many writers into one name at once: each replaces the file whole, and no other name appears
# (a writer that asked the kernel for the file's name got "NAME (deleted)" once another had
# replaced it).
"$report" --svg "$scratch/whole.svg"
rm -f "$target"
writers=()
for _ in $(seq 8); do
    (for _ in $(seq 25); do "$report" --svg "$target" || exit 1; done) &
    writers+=($!)
done
for writer in "${writers[@]}"; do wait "$writer" || fail "a concurrent writer failed"; done
[ "$(ls -A "$scratch/out")" = pairings.svg ] || fail "concurrent writers left: $(ls -A "$scratch/out" | tr '\n' ' ')"
cmp -s "$target" "$scratch/whole.svg" || fail "after concurrent writers the file is not one whole picture"
echo "ok: 200 concurrent writes into one name leave that name alone, holding one whole picture"

# A size limit ends a program with SIGXFSZ; here it is a failure like a full disk.
echo "old picture" >"$target"
said=$( (ulimit -f 8 && "$report" --svg "$target") 2>&1) && fail "under a size limit: exit 0"
[ "$said" = "koravel-report: cannot write '$target': File too large" ] || fail "under a size limit: $said"
[ "$(cat "$target")" = "old picture" ] && [ -z "$(leftovers)" ] || fail "under a size limit: the old file changed or a file was left"
echo "ok: a size limit is exit 1 and keeps the old file"

# A page too large for the memory it may take is refused with one line, and nothing is written
# (the sanitizers' own memory would hide the limit).
if ! sanitized "$report"; then
    page=$scratch/out/steps.html
    said=$( (ulimit -v 30000 && "$report" --range 1000 --html "$page") 2>&1) && fail "under a memory limit: exit 0"
    [ "$said" = "koravel-report: not enough memory to finish; no file was written" ] || fail "under a memory limit: $said"
    [ ! -e "$page" ] && [ -z "$(leftovers)" ] || fail "under a memory limit: a file is left"
    echo "ok: under a memory limit, one line and no file"
fi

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

    # A file another user planted in a shared folder, open to everyone: root's new file is root's,
    # with the umask's permissions, not the planted ones.
    as_nobody sh -c 'umask 0 && echo planted >"$1" && chmod 666 "$1"' planted "$shared/page.svg"
    (umask 022 && "$report" --svg "$shared/page.svg") || fail "replacing a planted file failed"
    [ "$(stat -c '%U %a' "$shared/page.svg")" = "root 644" ] ||
        fail "a replaced planted file is $(stat -c '%U %a' "$shared/page.svg")"
    echo "ok: a replaced file of another user's gets the umask's permissions, not its own"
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

    # Without /proc (a chroot or a minimal container): an existing file is replaced, through a
    # link too, and keeps its extended attributes. The sanitizers read their options and the
    # program's threads from /proc, so a sanitizer build cannot run there.
    if sanitized "$report"; then
        echo "not checked (the sanitizers need /proc): without /proc"
    else
        said=$(unshare --mount --propagation private bash -c '
            umount -l /proc || exit 1
            echo old >"$1/plain.svg" && echo old >"$1/linked.svg" && ln -sf linked.svg "$1/link.svg"
            setfattr -n user.koravel -v kept "$1/plain.svg" 2>/dev/null && attributes=yes
            "$2" --svg "$1/plain.svg" && "$2" --svg "$1/link.svg" || exit 1
            grep -q "<svg" "$1/plain.svg" && grep -q "<svg" "$1/linked.svg" && [ -L "$1/link.svg" ] || exit 1
            [ -z "${attributes:-}" ] || [ "$(getfattr --absolute-names --only-values -n user.koravel "$1/plain.svg")" = kept ] || exit 1
            ls -A "$1" | tr "\n" " "' noproc "$scratch/noproc" "$report" 2>&1 || echo "failed")
        [ "$said" = "link.svg linked.svg plain.svg " ] || fail "without /proc: $said"
        echo "ok: without /proc a file is replaced, through a link too"
    fi
else
    echo "not checked (needs root): a full disk"
fi
