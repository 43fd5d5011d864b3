#!/bin/sh
# fake_runtime_test.sh WINE_RUN PREFIX VELTRANO_EXE FAKE_RUNTIME_DLL SERVICE_HOST SCENARIO
# PLACEMENT: runs the whole client under Wine on the fake WebView2 runtime, placed beside it as
# WebView2Loader.dll (PLACEMENT beside) or installed per machine the way Microsoft's updater
# registers it, with no WebView2Loader.dll (PLACEMENT installed). Every scenario starts
# normally (menu, 1280 x 840, at least 800 x 600, the web view's settings, the recovery page
# served with its policy, the service home with the connecting title); then
#   links: a page's link to another site is refused and handed to the confirmation; a page's
#          new window for a service page opens in the main window; F5 reloads it while the
#          confirmation is still open; the confirmation's close button cancels it; closing the
#          main window ends the client with status 0.
#   flood: six links to another site at once, a while after the page loaded, are refused, the
#          first handed to the confirmation; the burst of refusals stops the page's loading once;
#          Quit, while the confirmation is still open, ends the client with status 0.
#   menu:  About shows one notice (a second About meanwhile is dropped); Quit, while the notice
#          is still open, ends the client with status 0.
#   asset-failure: the runtime cannot make the recovery page's response; the request is still
#          answered, with an error, and never left to the network.
#   keys-and-crashes: keys typed in the page run the menu's accelerators (Alt+Left, Alt+Home, F5)
#          and leave other keys to the page; the window gives the page the focus and tells it when
#          it moves; an ended renderer brings the recovery page, whose F5 reconnects; an ended
#          browser process gets a new web view, which the client then sends to the recovery page,
#          whose Alt+Home reconnects.
#   downloads-and-logins: the service's login request is left to the engine's prompt, another
#          host's is cancelled; the service's downloads wait for the client's answer, which it
#          gives later through a deferral, and land in the user's download folder, the second
#          under a numbered name; a navigation that turns into a download ends the connecting
#          title; while a download is still in progress, one whose browser process ends before
#          the client has answered is reported failed (its reserved file removed), the answer
#          not given to the ended engine.
set -eu
wine_run=$1 prefix=$2 executable=$3 runtime=$4 host=$5 scenario=$6 placement=$7
client=""
work=$(mktemp -d)
. "$(dirname "$0")/runtime_registration.sh"
cleanup() {
  [ -z "$client" ] || kill "$client" 2>/dev/null || true
  [ "$placement" = beside ] || unregister_runtimes
  rm -rf "$work"
}
trap cleanup EXIT
cp "$executable" "$work/veltrano.exe"
case $placement in
  beside)
    cp "$runtime" "$work/WebView2Loader.dll"
    created="^created through WebView2Loader\\.dll\$"
    ;;
  installed)
    unregister_runtimes
    folder=$work/EdgeWebView/Application/130.0.2849.39
    install_fake_runtime "$runtime" "$folder"
    register_runtime machine 130.0.2849.39 "$folder"
    created="^created through the installed runtime, check-running-instance 1, runtime-type 0\$"
    ;;
  *) echo "unknown placement $placement" >&2; exit 2 ;;
esac
export VELTRANO_FAKE_WEBVIEW2_LOG="Z:$work/log"
faults=""
case $scenario in
  links) actions="link:https://elsewhere.example/away;window:https://$host/popup;key:F5" ;;
  flood)
    # Keys left to the page first: a burst within 2 s of a load the client let through stops
    # nothing.
    actions="page-key:A;page-key:A;page-key:A;page-key:A;page-key:A;page-key:A;page-key:A"
    actions="$actions;page-key:A;links:https://elsewhere.example/;menu:退出"
    ;;
  menu) actions="menu:关于Veltrano;menu:关于Veltrano;menu:退出" ;;
  asset-failure) actions="menu:退出" faults="refuse-ok-responses" ;;
  keys-and-crashes)
    actions="page-key:A;page-key:Alt+Left;page-key:Alt+Home;move-window;crash:renderer"
    actions="$actions;page-key:F5;crash:browser;page-key:Alt+Home;menu:退出"
    ;;
  downloads-and-logins)
    actions="login:https://$host/account;login:https://elsewhere.example/account"
    actions="$actions;download:https://$host/files/report.txt;download:https://$host/files/report.txt"
    actions="$actions;download-navigation:https://$host/files/attachment.txt"
    actions="$actions;download-stalled:https://$host/files/big.bin"
    actions="$actions;download-then-crash:https://$host/files/lost.txt;menu:退出"
    # The user's download folder, as the known folder is redirected per user.
    mkdir "$work/downloads"
    downloads_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders'
    downloads_id='{374DE290-123F-4565-9164-39C4925E467B}'
    "$wine_run" "$prefix" reg add "$downloads_key" /v "$downloads_id" /t REG_EXPAND_SZ \
      /d "Z:$(printf '%s' "$work/downloads" | tr / '\\')" /f >/dev/null
    ;;
  *) echo "unknown scenario $scenario" >&2; exit 2 ;;
esac
export VELTRANO_FAKE_PAGE_ACTIONS="$actions" VELTRANO_FAKE_FAULTS="$faults"
DISPLAY=$("$wine_run" "$prefix" --display)
export DISPLAY

fail() {
  echo "$*" >&2
  [ ! -f "$work/log" ] || { echo "--- the fake runtime's log:" >&2; cat "$work/log" >&2; }
  exit 1
}
wait_for() {  # wait_for DESCRIPTION COMMAND...: up to 30 s
  what=$1
  shift
  tries=0
  until "$@" >/dev/null 2>&1; do
    tries=$((tries + 1))
    [ "$tries" -lt 300 ] || fail "timed out waiting for $what"
    sleep 0.1
  done
}
windows_of_client() { xdotool search --all --onlyvisible --pid "$client" --name "^$1\$"; }
no_window_of_client() { ! windows_of_client "$1"; }
# The first of them, asked again for up to 30 s: xdotool gives up when a window vanishes in the
# middle of its search (a dialog that has just closed, say).
first_window_of_client() {
  tries=0
  until found=$(windows_of_client "$1" 2>/dev/null | head -1) && [ -n "$found" ]; do
    tries=$((tries + 1))
    [ "$tries" -lt 300 ] || return 0
    sleep 0.1
  done
  echo "$found"
}
# What a title bar's close button sends (Xvfb runs no window manager): e2e/xdisplay.py's close.
close_window() {
  /usr/bin/python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); import xdisplay
xdisplay.Display(sys.argv[2]).close(sys.argv[3])' "$(dirname "$0")/../../../e2e" "$DISPLAY" "$1"
}
client_ended() { ! kill -0 "$client"; }
expect_log() {
  while IFS= read -r expected; do
    grep -qE -- "$expected" "$work/log" || fail "the fake runtime's log lacks: $expected"
  done
}
# Each line a later line of the log than the one before.
expect_log_in_order() {
  after=0
  while IFS= read -r expected; do
    at=$(grep -nE -- "$expected" "$work/log" | awk -F: -v after="$after" '$1 > after { print $1; exit }')
    [ -n "$at" ] || fail "the fake runtime's log lacks, after line $after: $expected"
    after=$at
  done
}

"$wine_run" "$prefix" "$work/veltrano.exe" >"$work/stdout" 2>"$work/stderr" &
client=$!

case $scenario in
  links)
    reloaded() { [ "$(grep -c "^completed https://$host/popup;" "$work/log")" -eq 2 ]; }
    wait_for "the popup's page, loaded and reloaded with F5" reloaded
    dialog=$(first_window_of_client "打开外部链接")
    [ -n "$dialog" ] || fail "no confirmation open"
    close_window "$dialog"
    wait_for "the confirmation to close" no_window_of_client "打开外部链接"
    main=$(first_window_of_client "Veltrano")
    [ -n "$main" ] || fail "no main window titled Veltrano"
    close_window "$main"
    ;;
  asset-failure | keys-and-crashes | downloads-and-logins | flood) ;;  # ends by itself with Quit
  menu)
    # The main window and the About notice share the title; count both while the client runs.
    most=0
    while kill -0 "$client" 2>/dev/null; do
      count=$(windows_of_client "Veltrano" 2>/dev/null | wc -l)
      [ "$count" -le "$most" ] || most=$count
      sleep 0.05
    done
    [ "$most" -eq 2 ] || fail "at most $most windows titled Veltrano were open, expected 2"
    ;;
esac
wait_for "the client to end" client_ended
status=0
wait "$client" || status=$?
client=""
[ "$status" -eq 0 ] || fail "exit status $status, expected 0"
[ ! -s "$work/stderr" ] || fail "standard error: $(cat "$work/stderr")"

expect_log <<EXPECTED
$created
^environment .*\\\\AppData\\\\Local\\\\com\\.veltrano\\.desktop\\\\webview-profile\$
^menu 页面\|帮助\$
^minimum-client 800x600\$
^icon ([0-9]+)x([0-9]+), system size \1x\2\$
^bounds 0 0 1280 840\$
^setting dev-tools 0\$
^setting zoom-control 1\$
^setting pinch-zoom 1\$
^setting default-script-dialogs 1\$
^setting external-drop 1\$
^filter http://veltrano\.localhost/\* 0\$
^navigate http://veltrano\.localhost/index\.html\$
^starting http://veltrano\.localhost/index\.html allowed; title Veltrano\$
^navigate https://$host/home\$
^starting https://$host/home allowed; title 正在连接… · Veltrano\$
^completed https://$host/home; title Veltrano\$
^close\$
EXPECTED
recovery_page="^resource http://veltrano\\.localhost/index\\.html 200 Content-Type: text/html\\|Content-Security-Policy: .*'nonce-[0-9]+'.* bytes=[1-9][0-9]*\$"
case $scenario in
  asset-failure)
    expect_log <<EXPECTED
^resource http://veltrano\.localhost/index\.html 500  bytes=0\$
EXPECTED
    ! grep -q '^resource .* none$' "$work/log" || fail "an asset request was left to the network"
    ;;
  *) echo "$recovery_page" | expect_log ;;
esac
case $scenario in
  keys-and-crashes)
    expect_log_in_order <<EXPECTED
^focus 0\$
^completed https://$host/home; title Veltrano\$
^page-key A left to the page\$
^page-key Alt\+Left handled by the client\$
^script history\.back\(\)\$
^page-key Alt\+Home handled by the client\$
^completed https://$host/home; title Veltrano\$
^move-window\$
^parent-moved\$
^process-failed renderer\$
^starting http://veltrano\.localhost/index\.html allowed; title Veltrano\$
^page-key F5 handled by the client\$
^navigate https://$host/home\$
^process-failed browser\$
^environment .*webview-profile\$
^navigate http://veltrano\.localhost/index\.html\$
^starting http://veltrano\.localhost/index\.html allowed; title Veltrano\$
^page-key Alt\+Home handled by the client\$
^completed https://$host/home; title Veltrano\$
EXPECTED
    ;;
  downloads-and-logins)
    downloads="Z:$(printf '%s' "$work/downloads" | tr / '\\' | sed 's/[\\.]/\\&/g')"
    expect_log_in_order <<EXPECTED
^login https://$host/account prompted\$
^login https://elsewhere\.example/account cancelled\$
^download https://$host/files/report\.txt asked, the answer deferred\$
^deferral completed\$
^download https://$host/files/report\.txt started, handled 1, to $downloads\\\\report\.txt\$
^download https://$host/files/report\.txt asked, the answer deferred\$
^deferral completed\$
^download https://$host/files/report\.txt started, handled 1, to $downloads\\\\report \(1\)\.txt\$
^starting https://$host/files/attachment\.txt allowed; title 正在连接… · Veltrano\$
^download https://$host/files/attachment\.txt started, handled 1, to $downloads\\\\attachment\.txt\$
^after the download; title Veltrano\$
^download https://$host/files/big\.bin started, handled 1, to $downloads\\\\big\.bin, stalled\$
^download https://$host/files/lost\.txt asked, the answer deferred\$
^process-failed browser\$
EXPECTED
    for file in "report.txt" "report (1).txt"; do
      grep -q "downloaded by the fake runtime" "$work/downloads/$file" || fail "no download in $file"
    done
    [ ! -e "$work/downloads/lost.txt" ] ||
      fail "the download lost with its web view was not reported failed: lost.txt is still there"
    ! grep -q "^download https://$host/files/lost\.txt lost" "$work/log" ||
      fail "the answer for lost.txt went to the ended browser process"
    ;;
esac
case $scenario in
  links)
    expect_log <<EXPECTED
^starting https://elsewhere\.example/away cancelled; title Veltrano\$
^new-window https://$host/popup handled 1\$
^starting https://$host/popup allowed; title 正在连接… · Veltrano\$
^completed https://$host/popup; title Veltrano\$
^key F5\$
EXPECTED
    ;;
  flood)
    expect_log_in_order <<EXPECTED
^starting https://elsewhere\.example/1 cancelled; title Veltrano\$
^stop\$
EXPECTED
    expect_log <<EXPECTED
^starting https://elsewhere\.example/6 cancelled; title Veltrano\$
EXPECTED
    [ "$(grep -c '^stop$' "$work/log")" -eq 1 ] || fail "the page's loading was not stopped once"
    ;;
  menu)
    [ "$(grep -c '^menu 关于Veltrano chosen$' "$work/log")" -eq 2 ] || fail "About was not chosen twice"
    expect_log <<EXPECTED
^menu 退出 chosen\$
EXPECTED
    ;;
esac
echo "$scenario: the client ran on the fake runtime ($placement) ($(wc -l <"$work/log") events), exit status 0"
