#!/usr/bin/env bash
# The Windows installer as a user meets it, under Wine: installed silently, its Add/Remove
# Programs entry complete and typed, the installed window worked from outside; refused over a
# running Koravel, its window or koravel-report.exe, and a downgrade refused unless asked;
# installed again, moved elsewhere and over an older version, each time replacing what was there;
# installed for the current user beside the installation for everyone; its pages clicked through
# for both scopes; then uninstalled with nothing left in the files or the registry. And the ZIP,
# unpacked and run.
# usage: installer_test.sh BUILD_DIR WINE DRIVER INSTALLER_DRIVER
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/../support/skip.sh"
build=$(realpath "$1") wine=$2 driver=$3 installer_driver=$4
skip_unless command -v makensis -- "makensis (nsis) is not installed"
skip_unless command -v xdotool -- "xdotool is not installed"
skip_unless command -v wrestool -- "wrestool (icoutils) is not installed"
: "${WINEPREFIX:?the test runs in the Wine prefix of its run}"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAILED: $*"; exit 1; }
machine_entry='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Koravel'
user_entry='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Koravel'
entry=$machine_entry

# usage: pack VERSION: an installer of this build that says it is VERSION.
pack() {
    (cd "$build" && cpack -G NSIS -B "$scratch/$1" -D "CPACK_PACKAGE_VERSION=$1" \
        -D "CPACK_PACKAGE_FILE_NAME=Koravel-$1-win64" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; exit 1; }
    echo "$scratch/$1/Koravel-$1-win64.exe"
}
# Returns the installer's own status, once every process it started has ended.
install() {
    local status=0
    PATH="$scratch/no-browser:$PATH" "$wine" "$@" || status=$?
    wineserver --wait
    return "$status"
}
value() { "$wine" reg query "$entry" /v "$1" 2>/dev/null | tr -d '\r' | awk -v name="$1" '$1 == name {$1 = ""; print}'; }
text_value() { value "$1" | sed 's/^ *REG_SZ *//'; }
registry() {
    "$wine" regedit /E "$scratch/registry.reg" >/dev/null 2>&1
    wineserver --wait
    iconv -f UTF-16LE -t UTF-8 "$scratch/registry.reg" | tr -d '\r'
}
installs() { find "$WINEPREFIX/drive_c" -path '*/bin/koravel.exe' | sort; }
# regedit exports the user's keys under HKEY_USERS, by the user's SID: reg finds them by HKCU.
user_uninstall='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall'
has_user_uninstall_key() { "$wine" reg query "$user_uninstall" >/dev/null 2>&1; }

# The driver clicks the strip: the address goes to a stand-in, not to a real browser.
mkdir "$scratch/no-browser"
printf '#!/bin/sh\nexit 0\n' >"$scratch/no-browser/xdg-open"
chmod +x "$scratch/no-browser/xdg-open"

version=$(awk -F'"' '/^set\(CPACK_PACKAGE_VERSION /{print $2}' "$build/CPackConfig.cmake")
current=$(pack "$version")
older=$(pack 0.9.0)
registry >"$scratch/before.reg"
user_key_before=no
has_user_uninstall_key && user_key_before=yes
# Drawn sharp at any scale, not stretched by the system.
wrestool -x --raw --type=24 "$current" | grep -q '<dpiAware[^>]*>true<' || fail "the installer is not DPI-aware"

install "$current" /S /AllUsers
installed="$WINEPREFIX/drive_c/Program Files/Koravel"
[ -f "$installed/bin/koravel.exe" ] || fail "nothing installed in $installed"
[ -s "$installed/bin/koravel.html" ] || fail "the page is not installed beside the programs"
[ "$(find "$WINEPREFIX/drive_c" -name 'Koravel.lnk' | wc -l)" -ge 1 ] || fail "no Start-menu shortcut"
for name in DisplayName DisplayVersion Publisher DisplayIcon InstallLocation UninstallString QuietUninstallString; do
    [ -n "$(value "$name")" ] || fail "the entry has no $name"
done
for name in EstimatedSize NoModify NoRepair; do
    [ "$(value "$name" | awk '{print $1}')" = REG_DWORD ] || fail "$name is not a DWORD: $(value "$name")"
done
[ "$(value DisplayVersion | awk '{print $2}')" = "$version" ] || fail "DisplayVersion: $(value DisplayVersion)"
case "$(value DisplayIcon)" in */*) fail "DisplayIcon mixes / and \\: $(value DisplayIcon)" ;; esac
[ "$(text_value QuietUninstallString)" = '"C:\Program Files\Koravel\Uninstall.exe" /S' ] ||
    fail "QuietUninstallString: $(value QuietUninstallString)"
echo "installed for everyone in C:\\Program Files\\Koravel, with a Start-menu shortcut and a complete, typed entry"

PATH="$scratch/no-browser:$PATH" "$wine" "$driver" "$installed/bin/koravel.exe"
echo "the installed window works"

# Over a running Koravel the installer says so and stops (silently: exit status 3), leaving it be.
"$wine" "$installed/bin/koravel.exe" &
running=$!
timeout 60 xdotool search --sync --onlyvisible --name '^Koravel$' >/dev/null || fail "the window did not open"
touch -d '2001-01-01' "$installed/bin/koravel.exe"
status=0
# Not install: its wait for every Wine process would wait for the running window too.
"$wine" "$current" /S /AllUsers || status=$?
[ "$status" -eq 3 ] || fail "an install over a running Koravel ended with status $status"
[ "$(stat -c %Y "$installed/bin/koravel.exe")" = "$(date -d 2001-01-01 +%s)" ] || fail "a running Koravel was replaced"
# The other scope's installation is not this one: it goes ahead beside the running window.
status=0
"$wine" "$current" /S /CurrentUser || status=$?
[ "$status" -eq 0 ] || fail "installing for the user while everyone's Koravel runs ended with status $status"
mine=$(installs | grep -v "^$installed/") || fail "nothing installed for the current user: $(installs)"
"$wine" "$(dirname "$(dirname "$mine")")/Uninstall.exe" /S
"$wine" taskkill /im koravel.exe >/dev/null 2>&1
wait "$running"
wineserver --wait
echo "an install over a running Koravel stops and says so; one for the other scope goes ahead"

# While koravel-report.exe of the installation runs, an upgrade, a downgrade and an uninstall all
# stop with status 3 and touch nothing: the files and the entry stay as they were.
"$wine" "$installed/bin/koravel-report.exe" --range 88 --count --threads 1 >/dev/null 2>&1 &
counting=$!
trap '"$wine" taskkill /f /im koravel-report.exe >/dev/null 2>&1; rm -rf "$scratch"' EXIT
# Started once its program is mapped into the process (Wine's loader takes the process's place).
timeout 120 bash -c 'until grep -qs "koravel-report.exe" "/proc/$1/maps"; do sleep 0.1; done' started "$counting" ||
    fail "koravel-report.exe did not start"
touch -d '2001-01-01' "$installed/bin/koravel.exe" "$installed/bin/koravel-report.exe"
# usage: refused_while_counting PROGRAM ARGUMENT...: it ends with status 3 and changes nothing.
refused_while_counting() {
    local status=0
    "$wine" "$@" || status=$?
    [ "$status" -eq 3 ] || fail "$* while koravel-report.exe runs ended with status $status"
    for program in koravel.exe koravel-report.exe; do
        [ "$(stat -c %Y "$installed/bin/$program")" = "$(date -d 2001-01-01 +%s)" ] ||
            fail "$* while koravel-report.exe runs changed $program"
    done
    [ "$(value DisplayVersion | awk '{print $2}')" = "$version" ] || fail "$* changed the entry"
}
refused_while_counting "$current" /S /AllUsers
refused_while_counting "$older" /S /AllUsers /Downgrade
# Run in place (_?=, which must stand unquoted, as Wine would not leave it), so that its own
# status is the one returned.
printf '"C:\\Program Files\\Koravel\\Uninstall.exe" /S _?=C:\\Program Files\\Koravel\r\nexit /b %%errorlevel%%\r\n' \
    >"$WINEPREFIX/drive_c/uninstall-in-place.bat"
refused_while_counting cmd /c 'C:\uninstall-in-place.bat'
rm "$WINEPREFIX/drive_c/uninstall-in-place.bat"
"$wine" taskkill /f /im koravel-report.exe >/dev/null 2>&1 || true
wait "$counting" || true
trap 'rm -rf "$scratch"' EXIT
echo "an upgrade, a downgrade and an uninstall while koravel-report.exe runs stop with status 3 and touch nothing"

# A downgrade is made only when asked for: silently, status 4 without /Downgrade.
status=0
install "$older" /S /AllUsers || status=$?
[ "$status" -eq 4 ] && [ "$(value DisplayVersion | awk '{print $2}')" = "$version" ] ||
    fail "a silent downgrade without /Downgrade: status $status, $(value DisplayVersion)"
install "$older" /S /AllUsers /Downgrade
[ "$(value DisplayVersion | awk '{print $2}')" = 0.9.0 ] || fail "a downgrade with /Downgrade: $(value DisplayVersion)"
install "$current" /S /AllUsers
echo "a downgrade is refused with status 4, and made with /Downgrade"

# A second install finds the first and replaces it in place; one asked to go elsewhere moves it.
install "$current" /S /AllUsers
[ "$(installs)" = "$installed/bin/koravel.exe" ] || fail "two installations: $(installs)"
# Wine quotes an argument that holds a blank, and the installer takes /D= unquoted only.
elsewhere="$WINEPREFIX/drive_c/Elsewhere/Koravel"
install "$current" /S /AllUsers '/D=C:\Elsewhere\Koravel'
[ "$(installs)" = "$elsewhere/bin/koravel.exe" ] || fail "the move left: $(installs)"
[ "$(text_value InstallLocation)" = 'C:\Elsewhere\Koravel' ] || fail "the entry: $(value InstallLocation)"
[ ! -e "$installed" ] || fail "the move left $installed"
echo "a second install replaces the first in place, and one asked to go elsewhere moves it there"

# An older version, then this one over it: upgraded in place.
install "$elsewhere/Uninstall.exe" /S
install "$older" /S /AllUsers
[ "$(value DisplayVersion | awk '{print $2}')" = 0.9.0 ] || fail "the older version is not installed"
install "$current" /S /AllUsers
[ "$(installs | wc -l)" -eq 1 ] && [ "$(value DisplayVersion | awk '{print $2}')" = "$version" ] ||
    fail "the upgrade left $(installs) at $(value DisplayVersion)"
echo "an upgrade over 0.9.0 leaves one installation of $version"

# For the current user only: in the user's own programs folder and registry, beside the other.
install "$current" /S /CurrentUser
entry=$user_entry
mine=$(installs | grep -v "^$installed/") || fail "nothing installed for the current user: $(installs)"
[ "$(text_value InstallLocation)" = "$("$wine" winepath -w "$(dirname "$(dirname "$mine")")" | tr -d '\r')" ] ||
    fail "the user's entry names $(value InstallLocation), not where $mine is"
[ "$(find "$WINEPREFIX/drive_c/users" -name 'Koravel.lnk' | wc -l)" -eq 1 ] || fail "no shortcut in the user's Start menu"
PATH="$scratch/no-browser:$PATH" "$wine" "$driver" "$mine"
install "$(dirname "$(dirname "$mine")")/Uninstall.exe" /S
[ "$(installs)" = "$installed/bin/koravel.exe" ] || fail "uninstalling for the user left: $(installs)"
[ -z "$(value InstallLocation)" ] || fail "the user's entry is left: $(value InstallLocation)"
entry=$machine_entry
[ -n "$(value InstallLocation)" ] || fail "uninstalling for the user took the entry for everyone"
if [ "$user_key_before" = no ]; then
    ! has_user_uninstall_key || fail "uninstalling for the user left the Uninstall key it made"
fi
echo "installed for the current user beside the installation for everyone, and uninstalled alone"

# The pages clicked through, as a user clicks them: for everyone over the installation there is,
# then just for me, with the user's Uninstall key there and empty beforehand, which its
# uninstaller keeps; each time Finish starts Koravel.
install "$installer_driver" "$current" --for-everyone
[ "$(installs)" = "$installed/bin/koravel.exe" ] || fail "the installation for everyone: $(installs)"
[ "$user_key_before" = yes ] || "$wine" reg add "$user_uninstall" /f >/dev/null 2>&1
install "$installer_driver" "$current" --for-me
entry=$user_entry
mine=$(installs | grep -v "^$installed/") || fail "nothing installed for the current user: $(installs)"
install "$(dirname "$(dirname "$mine")")/Uninstall.exe" /S
has_user_uninstall_key || fail "uninstalling for the user took an Uninstall key that was there before"
[ "$user_key_before" = yes ] || "$wine" reg delete "$user_uninstall" /f >/dev/null 2>&1
entry=$machine_entry
echo "the pages clicked through for everyone and for me, Koravel run from the finish page"

install "$installed/Uninstall.exe" /S
[ ! -e "$installed" ] || fail "left after uninstalling: $(find "$installed")"
[ -z "$(installs)" ] || fail "left after uninstalling: $(installs)"
[ "$(find "$WINEPREFIX/drive_c" -name 'Koravel.lnk' | wc -l)" -eq 0 ] || fail "a shortcut is left"
registry >"$scratch/after.reg"
added=$(diff <(grep '^\[' "$scratch/before.reg" | sort) <(grep '^\[' "$scratch/after.reg" | sort) | grep '^>' || true)
grep -i -q koravel <<<"$added" && fail "registry keys left: $(grep -i koravel <<<"$added")"
# Everyone's Uninstall key, there and empty in a new Wine prefix, is the system's: it stays.
machine_uninstall='[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall]'
if grep -q -F "$machine_uninstall" "$scratch/before.reg"; then
    grep -q -F "$machine_uninstall" "$scratch/after.reg" || fail "uninstalling took the system's $machine_uninstall"
fi
echo "uninstalled: no file, shortcut or registry key left, and none taken that was there before"

# The ZIP, unpacked into a folder with blanks and letters beyond ASCII, runs from there.
(cd "$build" && cpack -G ZIP -B "$scratch/zip" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; exit 1; }
unpacked="$WINEPREFIX/drive_c/Ünpacked Ωmega"
mkdir -p "$unpacked"
(cd "$unpacked" && python3 -m zipfile -e "$scratch"/zip/Koravel-*-win64.zip .)
programs=$(dirname "$(find "$unpacked" -name koravel.exe)")
"$wine" "$programs/koravel-report.exe" --verify | grep -q "^valid and unique" || fail "koravel-report.exe from the ZIP"
PATH="$scratch/no-browser:$PATH" "$wine" "$driver" "$programs/koravel.exe"
echo "the ZIP's programs run from $(basename "$unpacked")"
