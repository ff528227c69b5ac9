#!/usr/bin/env bash
# Runs the outside driver against koravel.exe twice: with a logging stand-in for xdg-open, which
# Wine's browser launcher calls for "open", and with a failing one. The stand-in must be handed
# exactly the configured address, once; the failing one must change nothing. Then where the
# window opens on the 1280x800 screen with the system set to 144 and to 192 dpi.
# usage: driver_test.sh WINE DRIVER KORAVEL_EXE MAKER_URL_FILE
set -euo pipefail
wine=$1 driver=$2 koravel=$3
url=$(cat "$4")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/logging" "$scratch/failing"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s/opened.log"\n' "$scratch" >"$scratch/logging/xdg-open"
printf '#!/bin/sh\nexit 3\n' >"$scratch/failing/xdg-open"
chmod +x "$scratch/logging/xdg-open" "$scratch/failing/xdg-open"

PATH="$scratch/logging:$PATH" "$wine" "$driver" "$koravel"
opened=$(cat "$scratch/opened.log" 2>/dev/null || true)
[ "$opened" = "$url" ] || { echo "FAILED: the opener was handed '$opened', not '$url'"; exit 1; }
echo "the opener was handed exactly $url"

PATH="$scratch/failing:$PATH" "$wine" "$driver" "$koravel"
echo "with a failing opener the window stays as it was"

# Wine 8 reads the system's DPI from the first key, Wine 10 from the second (winecfg's).
dpi_keys=('HKCU\Control Panel\Desktop' 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts')
set_dpi() {
    for key in "${dpi_keys[@]}"; do
        "$wine" reg add "$key" /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null
    done
}
# The prefix is the run's: the next tests must find it at 96 dpi again, whatever happens here.
trap 'set_dpi 96; rm -rf "$scratch"' EXIT
for dpi in 144 192; do
    set_dpi "$dpi"
    "$wine" "$driver" --placement "$dpi" "$koravel"
done
