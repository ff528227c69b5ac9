#!/usr/bin/env bash
# Started with no display at all, koravel says so in one line and exits with status 1.
set -uo pipefail
koravel=$1
err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$koravel" 2>&1 >/dev/null)
status=$?
expected="koravel: no display found, cannot open the window"
if [ "$status" -ne 1 ] || [ "$err" != "$expected" ]; then
    echo "expected status 1 and '$expected'; got status $status and:"
    echo "$err"
    exit 1
fi
