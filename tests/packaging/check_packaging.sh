#!/usr/bin/env bash
# Installs a build into a staging folder, validates the desktop files, builds the Debian
# package, lints it (hardening included when the build is hardened) and runs the
# programs from it.
# usage: check_packaging.sh BUILD_DIR
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/../support/skip.sh"
build=$(realpath "$1")
for tool in desktop-file-validate appstreamcli lintian dpkg-shlibdeps file; do
    skip_unless command -v "$tool" -- "$tool is not installed"
done
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

DESTDIR="$stage/root" cmake --install "$build" --prefix /usr >/dev/null

# desktop-file-validate exits 0 even on errors: any output at all is a failure.
problems=$(desktop-file-validate "$stage"/root/usr/share/applications/*.desktop 2>&1)
if [ -n "$problems" ]; then
    echo "desktop entry: $problems"
    exit 1
fi
echo "desktop entry: valid"
appstreamcli validate --no-net --pedantic "$stage"/root/usr/share/metainfo/*.metainfo.xml

# A package of its own per run, so the build's own files are never overwritten mid-run.
(cd "$build" && cpack -G DEB -B "$stage/package" >"$stage/cpack.log" 2>&1) || { cat "$stage/cpack.log"; exit 1; }
deb=$(ls "$stage"/package/koravel_*.deb)
debs=("$stage"/package/*.deb)
# Koravel and, where MPI is found, koravel-mpi.
expected_debs=1
[ ! -x "$build/src/mpi/koravel-count-mpi" ] || expected_debs=2
[ ${#debs[@]} -eq "$expected_debs" ] || { echo "packages: ${debs[*]}, not $expected_debs"; exit 1; }
for package in "${debs[@]}"; do
    # Running as root is normal on CI; lintian's remark about it is not a finding.
    findings=$(lintian --fail-on error,warning "$package" 2>&1 | grep -v "running with root privileges" || true)
    if [ -n "$findings" ]; then
        echo "lintian: $findings"
        exit 1
    fi
    echo "lintian: no findings for $(basename "$package")"
done

# The build gives itself Debian's hardening flags unless told not to.
if grep -q "^KORAVEL_HARDENING:BOOL=ON" "$build/CMakeCache.txt"; then
    for package in "${debs[@]}"; do
        hardening=$(lintian --display-info --tags hardening-no-fortify-functions,hardening-no-relro,hardening-no-bindnow,hardening-no-pie "$package" 2>&1 |
            grep -v "running with root privileges" || true)
        if [ -n "$hardening" ]; then
            echo "lintian, hardening: $hardening"
            exit 1
        fi
    done
    echo "lintian: hardened (fortify, relro, bindnow, PIE)"
elif [ -n "${KORAVEL_REQUIRE_ALL_TESTS:-}" ]; then
    echo "the build was configured without KORAVEL_HARDENING, so its hardening cannot be checked"
    exit 1
else
    echo "hardening not checked: the build was configured without KORAVEL_HARDENING"
fi
dpkg-deb --field "$deb" Depends

dpkg-deb --extract "$deb" "$stage/deb"
"$stage/deb/usr/bin/koravel-report" --verify
grep -q 'id="page-data"' "$stage/deb/usr/share/koravel/koravel.html" || { echo "the page is not installed"; exit 1; }
if file "$stage"/deb/usr/bin/* | grep -q "not stripped"; then
    echo "binaries in the package are not stripped"
    exit 1
fi
# Without a display it must get as far as Qt's start and say so.
said=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$stage/deb/usr/bin/koravel" 2>&1 || true)
if [ "$said" != "koravel: no display found, cannot open the window" ]; then
    echo "packaged koravel: $said"
    exit 1
fi
echo "packaged koravel and koravel-report run"

if [ "$expected_debs" -eq 2 ]; then
    mpi_deb=$(ls "$stage"/package/koravel-mpi_*.deb)
    dpkg-deb --field "$mpi_deb" Depends
    dpkg-deb --extract "$mpi_deb" "$stage/mpi"
    said=$(OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1 "$stage/mpi/usr/bin/koravel-count-mpi" --range 40)
    [ "$said" = 755 ] || { echo "packaged koravel-count-mpi: $said"; exit 1; }
    [ -s "$stage/mpi/usr/share/man/man1/koravel-count-mpi.1.gz" ] || { echo "koravel-mpi has no manual page"; exit 1; }
    echo "packaged koravel-count-mpi runs"
fi
