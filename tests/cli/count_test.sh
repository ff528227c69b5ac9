#!/usr/bin/env bash
# koravel-report's counts as a user runs them: the number alone on standard output, a progress
# line only on a terminal, Ctrl+C stopping a long count at once, a memory limit and --all's limit
# refused with one line.
# usage: count_test.sh KORAVEL_REPORT
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/../support/skip.sh"
report=$(realpath "$1")
skip_unless command -v script -- "script (util-linux) is not installed"
fail() { echo "FAILED: $*"; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

"$report" --range 40 --count >"$scratch/out" 2>"$scratch/err"
[ "$(cat "$scratch/out")" = 755 ] && [ ! -s "$scratch/err" ] || fail "not on a terminal: $(cat "$scratch/out" "$scratch/err")"
echo "ok: the count alone, and no progress line, off a terminal"

said=$(script -qec "'$report' --range 40 --count" /dev/null </dev/null | tr '\r' '\n' | sed 's/\x1b\[K//g')
grep -q "^counting: 100 % done, .*; at most 2^9 states a turn" <<<"$said" && grep -q "^755$" <<<"$said" ||
    fail "on a terminal: $said"
echo "ok: on a terminal, a progress line with the most states a turn holds, then the count"

# A line wider than its terminal would wrap, and a carriage return would take back only its last row.
said=$(script -qec "stty cols 40; '$report' --range 90 --count" /dev/null </dev/null | tr '\r' '\n' | sed 's/\x1b\[K//g')
grep -q "^counting: 100 % done" <<<"$said" && grep -q "^89740086056548$" <<<"$said" &&
    [ "$(awk '{ if (length($0) > widest) widest = length($0) } END { print widest }' <<<"$said")" -lt 40 ] ||
    fail "on a terminal of 40 columns: $said"
echo "ok: on a narrow terminal, the progress line cut to its width"

# On 80 columns the share done and the time left are kept, whatever the bound's words.
said=$(script -qec "stty cols 80; '$report' --range 90 --count" /dev/null </dev/null | tr '\r' '\n' | sed 's/\x1b\[K//g')
grep -q "^counting: 100 % done, [0-9]* s, about [0-9]* s left" <<<"$said" || fail "on a terminal of 80 columns: $said"
echo "ok: on 80 columns, the share done and the time left"

env --default-signal "$report" --range 104 --count --threads 1 >"$scratch/out" 2>"$scratch/err" &
counting=$!
sleep 1
kill -INT "$counting"
status=0
wait "$counting" || status=$?
[ "$status" -eq 130 ] && [ "$(cat "$scratch/err")" = "koravel-report: stopped" ] && [ ! -s "$scratch/out" ] ||
    fail "Ctrl+C: status $status, said $(cat "$scratch/err")"
echo "ok: Ctrl+C stops a count with status 130 and one line"

# Started with SIGINT ignored (nohup, a background job of a script), the count goes on past
# Ctrl+C; a termination request still stops it.
env --default-signal --ignore-signal=INT "$report" --range 104 --count --threads 1 >"$scratch/out" 2>"$scratch/err" &
counting=$!
sleep 1
kill -INT "$counting"
sleep 1
kill -0 "$counting" 2>/dev/null || fail "an ignored SIGINT stopped the count: $(cat "$scratch/err")"
kill -TERM "$counting"
status=0
wait "$counting" || status=$?
[ "$status" -eq 130 ] && [ "$(cat "$scratch/err")" = "koravel-report: stopped" ] ||
    fail "SIGTERM after an ignored SIGINT: status $status, said $(cat "$scratch/err")"
echo "ok: an ignored SIGINT stays ignored, and SIGTERM still stops the count"

# A count ended by its job's SIGTERM (or a scheduler's SIGUSR1) leaves a checkpoint, and goes on
# from it to the same count; the checkpoint is refused for another range.
# usage: stopped SIGNAL SECONDS COMMAND...: starts the count, sends it SIGNAL after SECONDS, and
# leaves its exit status in $status.
stopped() {
    local signal=$1 after=$2
    shift 2
    env --default-signal "$@" >"$scratch/out" 2>"$scratch/err" &
    local counting=$!
    sleep "$after"
    kill -"$signal" "$counting"
    status=0
    wait "$counting" || status=$?
}

expected=$("$report" --range 92 --count --threads 1)
for signal in TERM USR1; do
    # A stop while the order is planned (a slow or busy machine) has no states to save: the count
    # is stopped again, later.
    for after in 2 4 8 16; do
        rm -f "$scratch/checkpoint"
        stopped "$signal" "$after" "$report" --range 92 --count --threads 1 --checkpoint "$scratch/checkpoint"
        [ "$status" -eq 130 ] && [ ! -e "$scratch/checkpoint" ] || break
    done
    [ "$status" -eq 130 ] && [ -s "$scratch/checkpoint" ] || fail "SIG$signal with a checkpoint: status $status, $(cat "$scratch/err")"
    [ "$("$report" --range 92 --count --resume "$scratch/checkpoint")" = "$expected" ] || fail "the resumed count differs after SIG$signal"
done
status=0
said=$("$report" --range 90 --count --resume "$scratch/checkpoint" 2>&1) || status=$?
[ "$status" -eq 1 ] && [ "$said" = "koravel-report: cannot count: the checkpoint is not one of this count (its numbers, order and piece)" ] ||
    fail "a checkpoint of another range: status $status, $said"
echo "ok: a count stopped by SIGTERM or SIGUSR1 goes on from its checkpoint to the same count"

# Damage made without knowing the format: cuts, flipped bits, repeated and zeroed stretches. Each
# is refused with one line and status 1, or (where the damage cannot change the count) counted
# right; never a wrong count, never a crash.
size=$(stat -c %s "$scratch/checkpoint")
damaged=$scratch/damaged
resumed() {
    status=0
    said=$("$report" --range 92 --count --resume "$damaged" 2>&1) || status=$?
    if [ "$status" -eq 0 ]; then
        [ "$said" = "$expected" ] || fail "$1: a wrong count, $said"
    else
        [ "$status" -eq 1 ] && [ "$(wc -l <<<"$said")" -eq 1 ] && [[ $said == "koravel-report: cannot "* ]] ||
            fail "$1: status $status, $said"
    fi
}
for cut in 0 1 40 $((size / 2)) $((size - 30)) $((size - 1)); do
    head -c "$cut" "$scratch/checkpoint" >"$damaged"
    resumed "cut at $cut"
done
for at in 0 30 70 100 $((size / 3)) $((size / 2 + 7)) $((size - 5)); do
    for bit in 1 64; do
        cp "$scratch/checkpoint" "$damaged"
        byte=$(od -An -tu1 -j "$at" -N1 "$damaged" | tr -d ' ')
        printf "$(printf '\\%03o' $((byte ^ bit)))" | dd of="$damaged" bs=1 seek="$at" conv=notrunc status=none
        resumed "bit $bit of byte $at flipped"
    done
done
for at in 100 $((size / 2)); do
    { head -c $((at + 48)) "$scratch/checkpoint"; tail -c +$((at + 1)) "$scratch/checkpoint"; } >"$damaged"
    resumed "48 bytes at $at twice"
    cp "$scratch/checkpoint" "$damaged"
    dd if=/dev/zero of="$damaged" bs=1 seek="$at" count=96 conv=notrunc status=none
    resumed "96 bytes at $at zeroed"
done
echo "ok: a damaged checkpoint is refused with one line, never counted wrong"

# What is not a checkpoint file is refused before it is read: a folder, a FIFO (whose open would
# wait for a writer), a link loop, a file that is not there.
mkdir "$scratch/folder"
mkfifo "$scratch/fifo"
ln -s loop "$scratch/loop" && ln -sf "$scratch/loop" "$scratch/loop2" && ln -sfn "$scratch/loop2" "$scratch/loop"
for case in "folder:it is a folder" "fifo:it is not a regular file" "loop:Too many levels of symbolic links" \
    "absent:No such file or directory"; do
    name=${case%%:*}
    status=0
    said=$(timeout 10 "$report" --range 92 --count --resume "$scratch/$name" 2>&1) || status=$?
    [ "$status" -eq 1 ] && [ "$said" = "koravel-report: cannot read the checkpoint '$scratch/$name': ${case#*:}" ] ||
        fail "--resume $name: status $status, $said"
done
echo "ok: a folder, a FIFO, a link loop or a missing file as a checkpoint is refused with its reason"

# A save that fails (here a size limit of 1 KiB on files) says so and ends with status 1, the
# checkpoint before kept whole. A stop while the order is planned saves nothing, and one at the
# first turns may save states few enough to fit: the count is stopped again, later, over the
# checkpoint before.
for after in 2 4 8 16; do
    cp "$scratch/checkpoint" "$scratch/kept"
    (
        ulimit -f 1
        stopped TERM "$after" "$report" --range 92 --count --threads 1 --checkpoint "$scratch/kept"
        exit "$status"
    ) && status=0 || status=$?
    [ "$status" -eq 130 ] && [ "$(cat "$scratch/err")" = "koravel-report: stopped" ] || break
done
[ "$status" -eq 1 ] && grep -q "^koravel-report: stopped, but the checkpoint cannot be saved (File too large)" "$scratch/err" ||
    fail "a save that fails: status $status, $(cat "$scratch/err")"
cmp -s "$scratch/checkpoint" "$scratch/kept" || fail "a save that fails changed the checkpoint before"
echo "ok: a save that fails ends with status 1 and its reason, and the checkpoint before is kept"

# A stop while the order of a large range is planned ends at once, as a stop.
for mode in --count --partners; do
    env --default-signal "$report" --range 1000 "$mode" >"$scratch/out" 2>"$scratch/err" &
    counting=$!
    sleep 0.5
    stopped_at=$(date +%s%N)
    kill -INT "$counting"
    status=0
    wait "$counting" || status=$?
    took=$((($(date +%s%N) - stopped_at) / 1000000))
    [ "$status" -eq 130 ] && [ "$(cat "$scratch/err")" = "koravel-report: stopped" ] ||
        fail "a stop while planning $mode: status $status, $(cat "$scratch/err")"
    echo "ok: a stop while planning $mode ends it with status 130 ($took ms)"
done

status=0
said=$("$report" --range 76 --count --memory 1M 2>&1) || status=$?
[ "$status" -eq 1 ] && [ "$said" = "koravel-report: cannot count: the count needs more memory than the limit of 1 MiB" ] ||
    fail "a memory limit: status $status, $said"
# A count whose estimate is past the limit is refused before it starts, with the pieces that fit.
status=0
said=$("$report" --range 110 --count --threads 2 --memory 7G 2>&1) || status=$?
[ "$status" -eq 1 ] && [ "$said" = "koravel-report: cannot count: the count needs about 24 GiB, more than the limit of 7 GiB; --piece K/4 fits in it" ] ||
    fail "a count that cannot fit: status $status, $said"
echo "ok: a count that cannot fit is refused before it starts, with the pieces that fit"
# The limit bounds the peak, with the tables' growth and the outputs' buffers: a count refused
# at once, and one that outgrows the limit as it goes (1 to 104 on 2 threads, whose estimate is
# under its peak), end within 5 % of it (the sanitizers' own memory would hide that).
if ! sanitized "$report"; then
    for limited in "106 64" "104 900"; do
        read -r last limit <<<"$limited"
        peak=$(/usr/bin/python3 -c '
import resource, subprocess, sys
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss // 1024)' "$report" --range "$last" --count --threads 2 --memory "${limit}M")
        [ "$peak" -le $((limit * 105 / 100)) ] || fail "1 to $last, --memory ${limit}M: a peak of $peak MiB"
    done
    echo "ok: a count past its memory limit peaks within 5 % of it"
fi
status=0
said=$("$report" --range 32 --all=10 2>&1) || status=$?
[ "$status" -eq 1 ] && [ "$said" = "koravel-report: there are 36 pairings, more than 10; --all=36 lists them all" ] ||
    fail "--all's limit: status $status, $said"
echo "ok: a memory limit and --all's limit refused with one line each"

# --all prunes where a number is left without a partner, and streams: 1 to 48's 32818 pairings
# come whole, and a range without any says so.
[ "$("$report" --range 48 --all=100000 | wc -l)" -eq 32818 ] || fail "--all of 1 to 48"
[ "$("$report" --range 100-179 --all)" = "No pairing of 100 to 179 exists" ] || fail "--all without a pairing"
echo "ok: --all lists every pairing of 1 to 48, and says where there is none"
