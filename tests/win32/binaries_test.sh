#!/usr/bin/env bash
# Reads koravel.exe and koravel-report.exe as Windows reads them: the oldest Windows each says it
# needs (subsystem version and the manifest's supportedOS) against the calls it imports, the
# manifest's settings, the version resource and the icon, whose 256-pixel picture is PNG.
# usage: binaries_test.sh KORAVEL_EXE KORAVEL_REPORT_EXE
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/../support/skip.sh"
skip_unless command -v x86_64-w64-mingw32-objdump -- "mingw-w64's objdump is not installed"
skip_unless command -v wrestool -- "wrestool (icoutils) is not installed"
fail() { echo "FAILED: $*"; exit 1; }
windows_10='{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'
windows_7='{35138b9a-5d96-4fbd-8e2d-a2440225f93a}'

# usage: check PROGRAM SUBSYSTEM OLDEST_SUPPORTED_OS DESCRIPTION
check() {
    local exe=$1 subsystem=$2 oldest=$3 description=$4 headers manifest version
    headers=$(x86_64-w64-mingw32-objdump -p "$exe")
    [ "$(awk '/MajorSubsystemVersion/ {major=$2} /MinorSubsystemVersion/ {print major "." $2}' <<<"$headers")" = "$subsystem" ] ||
        fail "$exe: subsystem version is not $subsystem"
    if grep -q -E "GetDpiForWindow|AdjustWindowRectExForDpi" <<<"$headers"; then
        [ "$subsystem" = 10.0 ] || fail "$exe imports calls of Windows 10 1607 but says $subsystem"
    fi
    manifest=$(wrestool -x --raw --type=24 "$exe")
    grep -q "supportedOS Id=\"$oldest\"" <<<"$manifest" || fail "$exe: the manifest does not name $oldest"
    for setting in '<activeCodePage[^>]*>UTF-8<' '<longPathAware[^>]*>true<' 'requestedExecutionLevel level="asInvoker"'; do
        grep -q -E "$setting" <<<"$manifest" || fail "$exe: the manifest lacks $setting"
    done
    # The version resource is UTF-16: read it with the zeros between the letters taken out.
    version=$(wrestool -x --raw --type=16 "$exe" | tr -d '\0')
    grep -q "FileDescription$description" <<<"$version" || fail "$exe: FileDescription is not '$description'"
    grep -q "LegalCopyrightCopyright (c) [0-9]* The Koravel developers" <<<"$version" || fail "$exe: no LegalCopyright"
    [ "$(wrestool -x --raw --type=3 --name=6 "$exe" | head -c 4 | tail -c 3)" = PNG ] ||
        fail "$exe: the 256-pixel icon is not PNG"
    echo "ok: $(basename "$exe"): Windows $subsystem, its manifest, version ($description) and icon"
}
check "$1" 10.0 "$windows_10" Koravel
check "$2" 6.1 "$windows_7" "Koravel report"
grep -q "dpiAwareness[^>]*>PerMonitorV2<" <<<"$(wrestool -x --raw --type=24 "$1")" || fail "koravel.exe is not aware of its monitor's DPI"
