#!/usr/bin/env bash
# Installs a build into a staging folder, validates the desktop files, builds the Debian
# package, lints it and runs the programs from it.
# usage: scripts/check-packaging.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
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

(cd "$build" && rm -f ./*.deb && cpack -G DEB >"$stage/cpack.log" 2>&1) || { cat "$stage/cpack.log"; exit 1; }
deb=$(ls "$build"/*.deb)
# Running as root is normal on CI; lintian's remark about it is not a finding.
findings=$(lintian --fail-on error,warning "$deb" 2>&1 | grep -v "running with root privileges" || true)
if [ -n "$findings" ]; then
    echo "lintian: $findings"
    exit 1
fi
echo "lintian: no findings for $(basename "$deb")"
dpkg-deb --field "$deb" Depends

dpkg-deb --extract "$deb" "$stage/deb"
"$stage/deb/usr/bin/koravel-report" --verify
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
