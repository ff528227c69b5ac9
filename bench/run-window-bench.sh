#!/usr/bin/env bash
# Runs the window benchmark on a real X11 display (Xvfb) inside its own session bus, as on a
# desktop; without a session bus every Qt program would first start one of its own.
# usage: bench/run-window-bench.sh BUILD_DIR [benchmark options]
set -euo pipefail
build=$1
shift
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=xcb \
    xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24 -nolisten tcp" \
    dbus-run-session -- "$build/bench/window_bench" "$@"
