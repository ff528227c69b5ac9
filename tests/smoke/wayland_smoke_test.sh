#!/usr/bin/env bash
# Gives the Wayland smoke test a headless weston compositor, a 1366x768 screen, and a session bus
# with the accessibility bus on it, and ends both afterwards.
# usage: wayland_smoke_test.sh KORAVEL GOLDEN_DIR
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/../support/skip.sh"
skip_unless command -v weston -- "weston is not installed"
skip_unless command -v dbus-run-session -- "dbus-run-session is not installed"
skip_unless /usr/bin/python3 -c "import pyatspi" -- "python3-pyatspi is not installed"
skip_unless compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland-*.so" -- "Qt's Wayland plugin (qt6-wayland) is not installed"
koravel=$(realpath "$1")
golden=$(realpath "$2")

scratch=$(mktemp -d)
mkdir -m 700 "$scratch/runtime" "$scratch/home"
export XDG_RUNTIME_DIR=$scratch/runtime HOME=$scratch/home WAYLAND_DISPLAY=koravel-test
weston --backend=headless-backend.so --width=1366 --height=768 --socket="$WAYLAND_DISPLAY" --idle-time=0 --no-config \
    >"$scratch/weston.log" 2>&1 &
weston=$!
trap 'kill "$weston" 2>/dev/null; wait "$weston" 2>/dev/null; rm -rf "$scratch"' EXIT
for _ in $(seq 100); do
    [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && break
    sleep 0.05
done
[ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] || { echo "weston did not start:"; cat "$scratch/weston.log"; exit 1; }

env -u DISPLAY dbus-run-session -- /usr/bin/python3 "$here/wayland_smoke_test.py" "$koravel" "$golden"
