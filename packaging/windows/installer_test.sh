#!/bin/sh
# installer_test.sh WINE_RUN PREFIX INSTALLER EXECUTABLE PRODUCT IDENTIFIER VERSION PUBLISHER
# FAKE_RUNTIME UNCLOSABLE_WINDOW: installs silently under Wine and checks the program in the
# user's programs folder, the Start-menu shortcut and the Apps & features entry. Installing again
# while the installed client runs (on FAKE_RUNTIME beside it) closes the client first. While a
# client that does not quit runs (UNCLOSABLE_WINDOW: Wine would let its file be overwritten or
# removed), installing fails and uninstalling fails leaving the program, its shortcut and its
# entry. Then it uninstalls silently and checks that nothing is left of them while the user's
# profile is kept.
set -eu
wine_run=$1 prefix=$2 installer=$3 executable=$4 product=$5 id=$6 version=$7 publisher=$8
fake_runtime=$9 unclosable=${10}
work="" client="" stubborn=""
. "$(dirname "$0")/../../backends/win32/tests/runtime_registration.sh"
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
  for started in $client $stubborn; do kill "$started" 2>/dev/null || true; done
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

# The installed client, running on the fake runtime (no runtime registered, so the loader beside
# it is used), is closed by the next installation, which then replaces it.
unregister_runtimes
DISPLAY=$("$wine_run" "$prefix" --display)
export DISPLAY
window_of() { xdotool search --onlyvisible --pid "$1" --name "^$product\$" >/dev/null 2>&1; }
cp "$fake_runtime" "$installed/WebView2Loader.dll"
"$wine_run" "$prefix" "$installed/veltrano.exe" >"$work/client.log" 2>&1 &
client=$!
if wait_until window_of "$client"; then
  "$wine_run" "$prefix" "$work/setup.exe" /S ||
    problem "the installation over the running client ended with $?"
  if kill -0 "$client" 2>/dev/null; then
    problem "the installation left the running client running"
    kill "$client"
  else
    status=0
    wait "$client" || status=$?
    [ "$status" -eq 0 ] || problem "the client closed by the installation ended with $status"
  fi
  cmp -s "$installed/veltrano.exe" "$executable" || problem "veltrano.exe was not replaced"
else
  problem "the installed client showed no window: $(cat "$work/client.log")"
  kill "$client" 2>/dev/null || true
fi
wait "$client" 2>/dev/null || true
client=""
rm -f "$installed/WebView2Loader.dll"

# A client that does not quit: both fail (silently: status 2), and nothing is removed.
"$wine_run" "$prefix" "$unclosable" &
stubborn=$!
if wait_until window_of "$stubborn"; then
  status=0
  "$wine_run" "$prefix" "$work/setup.exe" /S || status=$?
  [ "$status" -eq 2 ] || problem "the installation beside a client that does not quit ended with $status"
  # Run in place, so that its status is the uninstallation's.
  status=0
  "$wine_run" "$prefix" "$installed/uninstall.exe" /S "_?=$("$wine_run" "$prefix" winepath -w "$installed" | tr -d '\r')" ||
    status=$?
  [ "$status" -eq 2 ] || problem "the uninstallation beside a client that does not quit ended with $status"
  [ -f "$installed/veltrano.exe" ] || problem "the uninstallation removed the program of a running client"
  [ -n "$(value DisplayName)" ] || problem "the Apps & features entry went while the program stayed"
  [ -f "$shortcut" ] || problem "the shortcut went while the program stayed"
else
  problem "the window that does not close did not show"
fi
kill "$stubborn" 2>/dev/null || true
wait "$stubborn" 2>/dev/null || true
stubborn=""

# The client's profile, as the web view leaves it.
mkdir -p "$profile/webview-profile"
echo login >"$profile/webview-profile/Cookies"
"$wine_run" "$prefix" "$installed/uninstall.exe" /S || problem "the silent uninstallation ended with $?"
gone() { [ ! -e "$installed" ] && [ ! -e "$shortcut" ]; }
wait_until gone || problem "left after uninstalling: $(ls -d "$installed" "$shortcut" 2>/dev/null)"
[ -z "$(value DisplayName)" ] || problem "the Apps & features entry is still there"
[ "$(cat "$profile/webview-profile/Cookies" 2>/dev/null)" = login ] ||
  problem "the uninstallation did not keep the user's profile"

[ "$fail" -eq 0 ] &&
  echo "installed, listed, installed over a running client and uninstalled $product $version; the profile was kept"
exit "$fail"
