#!/usr/bin/env bash
# Gives the Wayland smoke test a headless weston compositor, a 1366x768 screen, and a session bus
# with the accessibility bus on it, and ends both afterwards; then small screens at scale 2.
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
trap 'rm -rf "$scratch"' EXIT

# usage: on_weston NAME WIDTH HEIGHT SCALE ARGUMENT...: the test with those arguments, on a weston
# of that logical size and scale, ended afterwards.
on_weston() {
    local name=$1 width=$2 height=$3 scale=$4 weston
    shift 4
    mkdir -m 700 "$scratch/$name" "$scratch/$name/runtime" "$scratch/$name/home"
    export XDG_RUNTIME_DIR=$scratch/$name/runtime HOME=$scratch/$name/home WAYLAND_DISPLAY=koravel-test
    weston --backend=headless-backend.so --width="$width" --height="$height" --scale="$scale" \
        --socket="$WAYLAND_DISPLAY" --idle-time=0 --no-config >"$scratch/$name/weston.log" 2>&1 &
    weston=$!
    for _ in $(seq 100); do
        [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && break
        sleep 0.05
    done
    if [ ! -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ]; then
        echo "weston did not start:"
        cat "$scratch/$name/weston.log"
        kill "$weston" 2>/dev/null
        exit 1
    fi
    local status=0
    env -u DISPLAY dbus-run-session -- /usr/bin/python3 "$here/wayland_smoke_test.py" "$koravel" "$golden" "$@" ||
        status=$?
    kill "$weston" 2>/dev/null
    wait "$weston" 2>/dev/null || true
    return "$status"
}

on_weston main 1366 768 1
# A screen of 1920x1080 at scale 2 less a panel, and one of 1366x768 at scale 2.
on_weston small 960 540 2 --small 960 540
on_weston smaller 683 384 2 --small 683 384
