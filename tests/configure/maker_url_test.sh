#!/usr/bin/env bash
# Configuration accepts exactly the addresses a browser opens, refuses the rest with a clear
# message, and writes an accepted one intact into the C++ header, the metainfo and the package.
# usage: maker_url_test.sh SOURCE_DIR CXX
set -uo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/../support/skip.sh"
source_dir=$(realpath "$1")
cxx=$2
skip_unless command -v xmllint -- "xmllint (libxml2-utils) is not installed"
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

accepted=(
    "https://koravel.example.org/"
    "http://koravel.example.org"
    "HTTPS://Koravel.Example.ORG/Upper"
    "https://koravel.example.org:8443/path/page.html"
    "https://127.0.0.1/"
    "https://[2001:db8::1]:8080/"
    "https://koravel.example.org/it's?q=a;b&c=d#part"
    "https://koravel.example.org/caf%C3%A9/~maker/(1)*+,=:@!\$"
    "https://255.255.255.255/"
    "https://[::]/"
    "https://[1:2:3:4:5:6:7:8]/"
    "https://[::ffff:192.0.2.1]/"
    "https://$(printf 'a%.0s' {1..63}).example.org/"
    "https://v1.example.org/"
)
# Each with the words the refusal gives.
refused=(
    "ftp://koravel.example.org/|is not http or https"
    "javascript:alert(1)|has no scheme"
    "file:///etc/passwd|is not http or https"
    "https:///no-host|has no valid host"
    "https://user:secret@koravel.example.org/|names a user"
    "https://koravel.example.org:99999/|has a port above 65535"
    "https://koravel.example.org:port/|has no valid host"
    "https://-bad-.example.org/|has no valid host"
    "https://koravel.example.org/a page|has a character a URL cannot hold there"
    "https://koravel.example.org/?c=<d>|has a character a URL cannot hold there"
    "https://koravel.example.org/\"quoted|has a character a URL cannot hold there"
    "https://koravel.example.org/back\\\\slash|has a character a URL cannot hold there"
    "https://koravel.example.org/100%|has a % that is not an escape"
    "https://koravel.example.org/%zz|has a % that is not an escape"
    "https://koravel.example.org/line\\nbreak|has a character a URL cannot hold there"
    "|has no scheme"
    "https://[:]/|has no valid host"
    "https://[::1::]/|has no valid host"
    "https://[2001:db8:::1]/|has no valid host"
    "https://[12345::]/|has no valid host"
    "https://[1:2:3:4:5:6:7:8:9]/|has no valid host"
    "https://[1:2:3:4:5:6:7]/|has no valid host"
    "https://[::1.2.3.999]/|has no valid host"
    "https://999.999.999.999/|has no valid host"
    "https://1.2.3/|has no valid host"
    "https://01.2.3.4/|has no valid host"
    "https://koravel.0x10/|has no valid host"
    "https://$(printf 'a%.0s' {1..64}).example.org/|has no valid host"
)

for url in "${accepted[@]}"; do
    said=$(cmake "-DURL=$url" -P "$here/check_maker_url.cmake" 2>&1)
    [ "$said" = "-- accepted" ] || fail "refused '$url': $said"
done
for row in "${refused[@]}"; do
    url=$(printf '%b' "${row%|*}")
    said=$(cmake "-DURL=$url" -P "$here/check_maker_url.cmake" 2>&1 | tr -s ' \n' ' ')
    case "$said" in
        *"KORAVEL_MAKER_URL must be an http or https URL"*"${row##*|}"*) ;;
        *) fail "'$url' not refused with '${row##*|}': $said" ;;
    esac
done
echo "checked ${#accepted[@]} accepted and ${#refused[@]} refused addresses"

# NSIS takes $ for the start of a variable, so the installer's script must hold $$ for each.
nsis_check=$(mktemp)
printf 'include(%s/cmake/MakerUrl.cmake)\nkoravel_escape_nsis("${URL}" escaped)\nmessage("${escaped}")\n' \
    "$source_dir" >"$nsis_check"
said=$(cmake '-DURL=https://koravel.example.org/$PROGRAMFILES/a$$b' -P "$nsis_check" 2>&1)
rm -f "$nsis_check"
[ "$said" = 'https://koravel.example.org/$$PROGRAMFILES/a$$$$b' ] || fail "for NSIS the address reads '$said'"

# One address full of characters that C++, XML and CMake lists treat specially.
url="https://koravel.example.org/it's?q=a;b&c=d#part"
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
cmake -S "$source_dir" -B "$build" -DBUILD_TESTING=OFF "-DKORAVEL_MAKER_URL=$url" >"$build/configure.log" 2>&1 ||
    { cat "$build/configure.log"; exit 1; }

printf '#include "settings/build_settings.h"\n#include <cstdio>\nint main() { std::fputs(koravel::MakerUrl, stdout); }\n' >"$build/print.cpp"
"$cxx" -std=c++20 -I"$build/src/settings/include" "$build/print.cpp" -o "$build/print" || fail "the header does not compile"
[ "$("$build/print")" = "$url" ] || fail "the header holds '$("$build/print")'"

metainfo=$(ls "$build"/packaging/linux/*.metainfo.xml)
xmllint --noout "$metainfo" || fail "the metainfo is not well-formed XML"
[ "$(xmllint --xpath 'string(//url[@type="homepage"])' "$metainfo")" = "$url" ] || fail "the metainfo's homepage differs"

printf 'include(%s/CPackConfig.cmake)\nmessage("${CPACK_DEBIAN_PACKAGE_HOMEPAGE}")\n' "$build" >"$build/homepage.cmake"
homepage=$(cmake -P "$build/homepage.cmake" 2>&1)
[ "$homepage" = "$url" ] || fail "the package's homepage is '$homepage'"

[ "$failures" -eq 0 ] && echo "'$url' reaches the header, the metainfo and the package intact"
