#!/bin/sh
# installer_test.sh WINE_RUN PREFIX INSTALLER EXECUTABLE PRODUCT IDENTIFIER VERSION PUBLISHER:
# installs silently under Wine and checks the program in the user's programs folder, the
# Start-menu shortcut and the Apps & features entry; then uninstalls silently and checks that
# nothing is left of them while the user's profile is kept.
set -eu
wine_run=$1 prefix=$2 installer=$3 executable=$4 product=$5 id=$6 version=$7 publisher=$8
work=""
key="HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$id"
# The user's folders as Unix paths.
folder() {
  "$wine_run" "$prefix" cmd /c echo "%$1%" | tr -d '\r' |
    { read -r path; "$wine_run" "$prefix" winepath -u "$path"; }
}
local_data=$(folder LOCALAPPDATA)
programs=$(folder APPDATA)/Microsoft/Windows/Start\ Menu/Programs
installed=$local_data/Programs/$product
profile=$local_data/$id
cleanup() {
  rm -rf "$work" "$installed" "$profile" "$programs/$product.lnk"
  "$wine_run" "$prefix" reg delete "$key" /f >/dev/null 2>&1 || true
}
trap cleanup EXIT
cleanup
work=$(mktemp -d)

fail=0
problem() {
  echo "$*" >&2
  fail=1
}
value() {  # value NAME: the data of a value of the Apps & features entry
  "$wine_run" "$prefix" reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}
# The uninstaller runs as a copy of itself and returns at once; wait for its work.
wait_until() {
  tries=0
  until "$@"; do
    tries=$((tries + 1))
    [ "$tries" -lt 300 ] || return 1
    sleep 0.1
  done
}

cp "$installer" "$work/setup.exe"
"$wine_run" "$prefix" "$work/setup.exe" /S || problem "the silent installation ended with $?"

cmp -s "$installed/veltrano.exe" "$executable" || problem "no $installed/veltrano.exe as built"
[ -f "$installed/uninstall.exe" ] || problem "no uninstaller in $installed"
[ "$(ls "$installed" | sort | tr '\n' ' ')" = "uninstall.exe veltrano.exe " ] ||
  problem "$installed holds: $(ls "$installed")"
shortcut=$programs/$product.lnk
if [ -f "$shortcut" ]; then
  # A shell link keeps its target's path and its icon's location as text.
  strings -e l "$shortcut" | grep -qi "Programs\\\\$product\\\\veltrano.exe" ||
    problem "the shortcut does not point at veltrano.exe: $(strings -e l "$shortcut")"
else
  problem "no Start-menu shortcut $shortcut"
fi
for expected in "DisplayName=$product" "DisplayVersion=$version" "Publisher=$publisher" \
  "NoModify=0x1" "NoRepair=0x1"; do
  name=${expected%%=*}
  [ "$(value "$name")" = "${expected#*=}" ] || problem "$name is \"$(value "$name")\", expected \"${expected#*=}\""
done
case $(value EstimatedSize) in
  0x0 | "") problem "no EstimatedSize" ;;
esac
for name in UninstallString DisplayIcon InstallLocation; do
  value "$name" | grep -qi "Programs\\\\$product" || problem "$name is \"$(value "$name")\""
done

# The client's profile, as the web view leaves it.
mkdir -p "$profile/webview-profile"
echo login >"$profile/webview-profile/Cookies"
"$wine_run" "$prefix" "$installed/uninstall.exe" /S || problem "the silent uninstallation ended with $?"
gone() { [ ! -e "$installed" ] && [ ! -e "$shortcut" ]; }
wait_until gone || problem "left after uninstalling: $(ls -d "$installed" "$shortcut" 2>/dev/null)"
[ -z "$(value DisplayName)" ] || problem "the Apps & features entry is still there"
[ "$(cat "$profile/webview-profile/Cookies" 2>/dev/null)" = login ] ||
  problem "the uninstallation did not keep the user's profile"

[ "$fail" -eq 0 ] && echo "installed, listed and uninstalled $product $version; the profile was kept"
exit "$fail"
