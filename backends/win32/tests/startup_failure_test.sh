#!/bin/sh
# startup_failure_test.sh WINE_RUN PREFIX VELTRANO_EXE [LOADER_DLL]: starts the client where the
# web view cannot be created (no WebView2Loader.dll beside it, or LOADER_DLL beside it, a loader
# that reports asynchronously that there is no runtime) and checks that it ends with status 101,
# says why on standard error, and never shows a window or a dialog.
set -eu
wine_run=$1 prefix=$2 executable=$3 loader=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$executable" "$work/veltrano.exe"
expected="cannot load the WebView2 loader"
if [ -n "$loader" ]; then
  cp "$loader" "$work/WebView2Loader.dll"
  expected="cannot create the WebView2 environment"
fi
DISPLAY=$("$wine_run" "$prefix" --display)
export DISPLAY

"$wine_run" "$prefix" "$work/veltrano.exe" >"$work/stdout" 2>"$work/stderr" &
client=$!
# Any dialog would keep the process alive until closed; a window of the client's process shown
# at any point is caught by polling while it runs. (Wine runs the program in the process that
# $client names, after a chain of execs; other tests may show windows on the same display.)
seen=""
while kill -0 "$client" 2>/dev/null; do
  visible=$(xdotool search --onlyvisible --pid "$client" getwindowname %@ 2>/dev/null || true)
  [ -z "$visible" ] || seen="$seen$visible
"
  sleep 0.05
done
status=0
wait "$client" || status=$?

fail=0
if [ "$status" -ne 101 ]; then
  echo "exit status $status, expected 101" >&2
  fail=1
fi
if ! grep -q "^setup failed: cannot create the main window: $expected" "$work/stderr"; then
  echo "standard error lacks the setup failure \"$expected\":" >&2
  cat "$work/stderr" >&2
  fail=1
fi
if [ -n "$seen" ]; then
  echo "windows were shown during a failed start-up:" >&2
  printf '%s' "$seen" >&2
  fail=1
fi
[ "$fail" -eq 0 ] && echo "exit status 101; standard error: $(cat "$work/stderr")"
exit "$fail"
