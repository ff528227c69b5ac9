#!/usr/bin/env bash
# Photographs the real window under Xvfb, before and after a click on "Search", for the README.
# usage: scripts/screenshots.sh KORAVEL_BINARY OUTPUT_FOLDER
set -euo pipefail

if [ -z "${KORAVEL_IN_XVFB:-}" ]; then
    KORAVEL_IN_XVFB=1 exec xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24 -nolisten tcp" "$0" "$@"
fi

koravel=$(realpath "$1")
out=$2
mkdir -p "$out"
runtime=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$runtime"' EXIT

XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=xcb "$koravel" &
pid=$!
window=$(xdotool search --sync --onlyvisible --name '^Koravel$' | head -1)
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"
crop="${WIDTH}x${HEIGHT}+${X}+${Y}"
import -window root -crop "$crop" "$out/window-before.png"

# The button's centre: SolveBtn at 400,16, 105 by 25.
xdotool mousemove $((X + 452)) $((Y + 28)) click 1
sleep 0.5
import -window root -crop "$crop" "$out/window-after.png"
echo "wrote $out/window-before.png and $out/window-after.png"
