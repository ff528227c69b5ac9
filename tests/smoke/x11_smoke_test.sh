#!/usr/bin/env bash
# Gives the smoke test an X server, a session bus with the accessibility bus on it, an empty
# HOME and a PATH without xdg-open, and checks that no process outlives it. Font caches go to a
# folder of their own, so that HOME stays empty however fresh the machine's caches are.
# With --orca, Orca reads the window instead (orca_test.py).
# usage: x11_smoke_test.sh KORAVEL GOLDEN_DIR MAKER_URL_FILE [--screen WxH] [--window-manager] [--orca]
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/../support/skip.sh"
for tool in Xvfb xauth xdotool dbus-run-session; do
    skip_unless command -v "$tool" -- "$tool is not installed"
done
skip_unless /usr/bin/python3 -c "import pyatspi, Xlib" -- "python3-pyatspi or python3-xlib is not installed"
koravel=$(realpath "$1")
golden=$(realpath "$2")
maker_url_file=$(realpath "$3")
shift 3
screen=1280x800
window_manager=()
driver=$here/x11_smoke_test.py
while [ $# -gt 0 ]; do
    case $1 in
        --screen) screen=$2; shift 2 ;;
        --window-manager) window_manager=(--window-manager); shift ;;
        --orca) driver=$here/orca_test.py; shift ;;
        *) echo "unknown option $1"; exit 2 ;;
    esac
done
[ ${#window_manager[@]} -eq 0 ] || skip_unless command -v openbox -- "openbox is not installed"
if [ "$driver" != "$here/x11_smoke_test.py" ]; then
    skip_unless command -v orca -- "orca is not installed"
    # Orca runs once per user: the user's own screen reader is never replaced, even under ./dev.
    if pgrep -u "$(id -u)" -x orca >/dev/null; then
        echo "skipped: Orca is already running for this user"
        exit 77
    fi
fi

scratch=$(mktemp -d)
xvfb=
trap '[ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null; rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/runtime" "$scratch/home" "$scratch/opener-path" "$scratch/cache"

# The server picks a free display itself (-displayfd) and names it once it is ready. xvfb-run
# --auto-servernum picks one before its server starts, so tests run side by side can end up
# on one display. The server takes any cookie in its file; clients look one up by display.
# -noreset: a helper that connects and leaves first (the accessibility bus's launcher sets a
# root property) would otherwise reset the server while openbox or the window connects.
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
xauth -q -f "$scratch/server-cookie" add :0 . "$cookie"
Xvfb -displayfd 3 -auth "$scratch/server-cookie" -nolisten tcp -noreset -screen 0 "${screen}x24" \
    3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 200); do
    grep -q . "$scratch/display" && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.05
done
grep -q . "$scratch/display" || { echo "Xvfb did not start:"; cat "$scratch/xvfb.log"; exit 1; }
DISPLAY=":$(head -1 "$scratch/display")"
export DISPLAY XAUTHORITY=$scratch/Xauthority
xauth -q add "$DISPLAY" . "$cookie"

# A process group of its own, so that whatever the session starts can be found afterwards.
setsid --wait env XDG_RUNTIME_DIR="$scratch/runtime" XDG_CACHE_HOME="$scratch/cache" \
    dbus-run-session -- /usr/bin/python3 "$driver" \
        "$koravel" "$golden" "$maker_url_file" "$scratch/home" "$scratch/opener-path" "$scratch/opened.log" \
        "${window_manager[@]}" &
session=$!
status=0
wait "$session" || status=$?

# The session's helpers leave once its bus has gone; give them a few seconds to do so.
left_in_session() { ps -o pid=,stat=,args= -s "$session" | awk '$2 !~ /^Z/' || true; }
for _ in $(seq 50); do
    left=$(left_in_session)
    [ -z "$left" ] && break
    sleep 0.1
done
if [ -n "$left" ]; then
    echo "processes left behind:"
    echo "$left"
    pkill -s "$session" || true
    exit 1
fi
exit "$status"
