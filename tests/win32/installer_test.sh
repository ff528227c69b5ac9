#!/usr/bin/env bash
# The Windows installer as a user meets it, under Wine: installed silently, the installed window
# worked from outside, the Start-menu shortcut there, then uninstalled silently with nothing left.
# usage: installer_test.sh BUILD_DIR WINE DRIVER
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/../support/skip.sh"
build=$(realpath "$1") wine=$2 driver=$3
skip_unless command -v makensis -- "makensis (nsis) is not installed"
: "${WINEPREFIX:?the test runs in the Wine prefix of its run}"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

(cd "$build" && cpack -G NSIS -B "$scratch" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; exit 1; }
installer=$(ls "$scratch"/Koravel-*-win64.exe)
"$wine" "$installer" /S
wineserver --wait
installed="$WINEPREFIX/drive_c/Program Files/Koravel"
[ -f "$installed/bin/koravel.exe" ] || fail "nothing installed in $installed"
shortcuts=$(find "$WINEPREFIX/drive_c" -name 'Koravel.lnk' | wc -l)
[ "$shortcuts" -ge 1 ] || fail "no Start-menu shortcut"
echo "installed in C:\\Program Files\\Koravel, with a Start-menu shortcut"

"$wine" "$driver" "$installed/bin/koravel.exe"
echo "the installed window works"

"$wine" "$installed/Uninstall.exe" /S
wineserver --wait
[ ! -e "$installed" ] || fail "left after uninstalling: $(find "$installed")"
[ "$(find "$WINEPREFIX/drive_c" -name 'Koravel.lnk' | wc -l)" -eq 0 ] || fail "a shortcut is left"
echo "uninstalled: nothing left"
