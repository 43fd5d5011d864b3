#!/bin/sh
# deb_test.sh BUILD_DIR IDENTIFIER VERSION: builds the .deb of BUILD_DIR with CPack, unpacks it
# into a scratch root and checks that the desktop finds everything where it looks: the program
# on the PATH, the desktop entry, the icon at every hicolor size, the AppStream metainfo, the
# manual page and Debian's files; that the desktop entry and the metainfo validate; that it
# depends on WebKitGTK, a CJK font and the CA certificates; and that lintian finds no error or
# warning.
set -eu
build=$1 id=$2 version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; exit 1; }
deb=$(ls "$work"/out/*.deb)
root=$work/root
dpkg -x "$deb" "$root"

fail=0
problem() {
  echo "$*" >&2
  fail=1
}
field() { dpkg-deb -f "$deb" "$1"; }

[ "$(field Version)" = "$version" ] || problem "package version $(field Version), expected $version"
depends=$(field Depends)
for needed in libwebkitgtk-6.0-4 fonts-wqy-microhei ca-certificates; do
  echo "$depends" | tr ',|' '\n\n' | sed 's/^ *//; s/ .*//' | grep -qx -- "$needed" ||
    problem "Depends lacks $needed: $depends"
done

[ -x "$root/usr/bin/veltrano" ] || problem "no executable usr/bin/veltrano"
desktop=$root/usr/share/applications/$id.desktop
if [ -f "$desktop" ]; then
  desktop-file-validate "$desktop" || problem "desktop-file-validate rejects $id.desktop"
  exec_line=$(sed -n 's/^Exec=//p' "$desktop")
  [ -x "$root/usr/bin/${exec_line%% *}" ] || problem "Exec=$exec_line is not in usr/bin"
  [ "$(sed -n 's/^Icon=//p' "$desktop")" = "$id" ] || problem "Icon= is not $id"
else
  problem "no desktop entry usr/share/applications/$id.desktop"
fi

# Each icon is a PNG of its folder's size.
for size in 16 22 24 32 48 64 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x$size/apps/$id.png
  actual=$(/usr/bin/python3 -c 'import struct, sys
data = open(sys.argv[1], "rb").read(24)
assert data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR"
print("%dx%d" % struct.unpack(">II", data[16:24]))' "$icon" 2>/dev/null) || actual="no PNG"
  [ "$actual" = "${size}x$size" ] || problem "$icon: $actual, expected ${size}x$size"
done
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$id.svg" ] || problem "no scalable icon"

metainfo=$root/usr/share/metainfo/$id.metainfo.xml
if [ -f "$metainfo" ]; then
  appstreamcli validate --no-net "$metainfo" >"$work/appstream" 2>&1 ||
    problem "appstreamcli rejects the metainfo: $(cat "$work/appstream")"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    problem "the metainfo does not launch $id.desktop"
  grep -q "<release version=\"$version\"" "$metainfo" || problem "the metainfo lacks release $version"
  grep -q '<summary xml:lang="zh-CN">' "$metainfo" || problem "the metainfo has no Chinese summary"
else
  problem "no metainfo usr/share/metainfo/$id.metainfo.xml"
fi

package=$(field Package)
for file in usr/share/man/man1/veltrano.1.gz usr/share/doc/$package/copyright \
  usr/share/doc/$package/changelog.gz; do
  [ -f "$root/$file" ] || problem "no $file"
done

lintian --fail-on error,warning "$deb" >"$work/lintian" 2>&1 ||
  problem "lintian: $(grep -v '^running with root privileges' "$work/lintian")"

[ "$fail" -eq 0 ] && echo "$(basename "$deb"): $(stat -c %s "$deb") bytes, $(find "$root" -type f | wc -l) files, all where the desktop looks"
exit "$fail"
