#!/bin/sh
# startup_failure_test.sh WINE_RUN PREFIX VELTRANO_EXE FAKE_LOADER_DLL FAKE_RUNTIME_DLL CASE:
# starts the client where the web view cannot be created and checks that it ends with status
# 101, says why on standard error, and never shows a window or a dialog. The cases:
#   loader-without-runtime  FAKE_LOADER_DLL beside it as WebView2Loader.dll, a loader that
#                           reports asynchronously that there is no runtime
#   no-key                  no loader beside it, no runtime registered
#   empty-pv                a runtime registered per user with an empty version
#   zero-version            a runtime registered per machine as 0.0.0.0
#   too-old                 a runtime 85.0.564.40 registered per user
#   folder-without-dll      a runtime registered per machine whose version folder lacks its DLL
#   unanswering-runtime     FAKE_RUNTIME_DLL beside it as WebView2Loader.dll, never answering the
#                           environment's creation
#   developer-tools-stuck-on  the same, keeping its developer tools on whatever it is told
# In the registered cases FAKE_RUNTIME_DLL lies where the version folder keeps its client DLL,
# except in the last one, so that only the registration keeps the client from using it.
set -eu
wine_run=$1 prefix=$2 executable=$3 loader=$4 runtime=$5 case=$6
work=$(mktemp -d)
. "$(dirname "$0")/runtime_registration.sh"
trap 'unregister_runtimes; rm -rf "$work"' EXIT
cp "$executable" "$work/veltrano.exe"
unregister_runtimes
folder=$work/EdgeWebView/Application/130.0.2849.39
faults=""
missing="the Microsoft Edge WebView2 Runtime is not installed: version 86.0.616.0 or later is needed"
case $case in
  loader-without-runtime)
    cp "$loader" "$work/WebView2Loader.dll"
    expected="cannot create the WebView2 environment: 0x80070002 "
    ;;
  unanswering-runtime)
    cp "$runtime" "$work/WebView2Loader.dll"
    faults=never-answers
    expected="cannot create the WebView2 environment: the runtime did not answer within 60 s"
    ;;
  developer-tools-stuck-on)
    cp "$runtime" "$work/WebView2Loader.dll"
    faults=dev-tools-stuck
    expected="cannot switch the web view's developer tools off"
    ;;
  no-key) expected=$missing ;;
  empty-pv)
    install_fake_runtime "$runtime" "$folder"
    register_runtime user "" "$folder"
    expected=$missing
    ;;
  zero-version)
    install_fake_runtime "$runtime" "$folder"
    register_runtime machine 0.0.0.0 "$folder"
    expected=$missing
    ;;
  too-old)
    folder=$work/EdgeWebView/Application/85.0.564.40
    install_fake_runtime "$runtime" "$folder"
    register_runtime user 85.0.564.40 "$folder"
    expected="the Microsoft Edge WebView2 Runtime 85.0.564.40 is too old: version 86.0.616.0 or later is needed"
    ;;
  folder-without-dll)
    mkdir -p "$folder/EBWebView/x64"
    register_runtime machine 130.0.2849.39 "$folder"
    expected="the Microsoft Edge WebView2 Runtime 130.0.2849.39 is registered, but Z:$(printf '%s' "$folder" | tr / '\\')\\EBWebView\\x64\\EmbeddedBrowserWebView.dll does not exist"
    ;;
  *) echo "unknown case $case" >&2; exit 2 ;;
esac
export VELTRANO_FAKE_FAULTS="$faults"
DISPLAY=$("$wine_run" "$prefix" --display)
export DISPLAY

started=$(date +%s)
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
if ! want="setup failed: cannot create the main window: $expected" \
  awk 'index($0, ENVIRON["want"]) == 1 { found = 1 } END { exit !found }' "$work/stderr"; then
  echo "standard error lacks the setup failure \"$expected\":" >&2
  cat "$work/stderr" >&2
  fail=1
fi
if [ -n "$seen" ]; then
  echo "windows were shown during a failed start-up:" >&2
  printf '%s' "$seen" >&2
  fail=1
fi
[ "$fail" -eq 0 ] &&
  echo "exit status 101 after $(($(date +%s) - started)) s; standard error: $(cat "$work/stderr")"
exit "$fail"
