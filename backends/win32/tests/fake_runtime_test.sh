#!/bin/sh
# fake_runtime_test.sh WINE_RUN PREFIX VELTRANO_EXE FAKE_RUNTIME_DLL SERVICE_HOST SCENARIO
# PLACEMENT: runs the whole client under Wine on the fake WebView2 runtime, placed beside it as
# WebView2Loader.dll with no runtime installed (PLACEMENT beside), installed per machine the way
# Microsoft's updater registers it (installed), installed so and also beside it, where the
# installed one must be used (installed-and-beside), or installed per user as Microsoft Edge
# Beta, the only channel there is (beta). Every scenario starts
# normally (menu, 1280 x 840, at least 800 x 600, the web view's settings, the recovery page
# served with its policy, the service home with the connecting title); then
#   links: a page's link to another site is refused and handed to the confirmation; a page's
#          new window for a service page opens in the main window, and one that another site's
#          frame asks for does not; F5 reloads it while the confirmation is still open; the
#          confirmation's close button cancels it; closing the main window ends the client with
#          status 0.
#   flood: six links to another site at once, a while after the page loaded, are refused, the
#          first handed to the confirmation; the burst of refusals stops the page's loading once.
#          Then a script's loops of navigations, to mailto:, to another site, and to another site
#          as a frame of that site sets top.location (which the runtime reports as the main
#          window's navigation, as the page's own): each refused, each burst stopping the loading
#          once, each followed by F5, which loads the page; no second confirmation comes. Quit,
#          while the confirmation is still open, ends the client with status 0.
#   menu:  About shows one notice (a second About meanwhile is dropped); Quit, while the notice
#          is still open, ends the client with status 0.
#   asset-failure: the runtime cannot make the recovery page's response; the request is still
#          answered, with an error, and never left to the network.
#   keys-and-crashes: keys typed in the page run the menu's accelerators (Alt+Left, Alt+Home, F5)
#          and leave other keys to the page, but for the runtime's print key (Ctrl+P) on the
#          recovery page, which is not printed; the window gives the page the focus and tells it
#          when it moves; the minimised window's page is not rendered, the restored one's is; an
#          ended renderer brings the recovery page, whose F5 reconnects; an ended
#          browser process gets a new web view, which the client then sends to the recovery page,
#          whose Alt+Home reconnects.
#   menu-keys: with the page focused, Alt alone and F10 open the menu bar, Alt+Space the window
#          menu and Alt+H the help menu; letters choose the menus and their items (Refresh, Home,
#          Quit), whose labels stay as they are; the client calls nothing of the runtime's inside
#          the key event.
#   second-launch: the runtime's find and print keys (Ctrl+F, Ctrl+P) typed in a service page
#          reach the runtime; then, with the main window minimised, a second launch on the same
#          profile ends with status 0 at once and brings the first client's window back
#          (restored, its page given the focus), which keeps its page; two more launches at once
#          do the same.
#   after-kill: the first client is killed (no clean-up at all); a new launch starts normally.
#   window-state: a start finds the state the user left (1000 x 700 at 50, 40, zoomed to 110 %)
#          and opens so; the user zooms to 125 %; closing keeps the state of the window as it
#          closes.
#   window-maximised: the same state, maximised: the window shows maximised and keeps its normal
#          size and place for the next start. Every other scenario starts
#          without a saved state.
#   downloads-and-logins: the service's login request is left to the engine's prompt, another
#          host's is cancelled; the service's downloads wait for the client's answer, which it
#          gives later through a deferral, and land in the user's download folder, the second
#          under a numbered name; a navigation that turns into a download ends the connecting
#          title; while a download is still in progress, one whose browser process ends before
#          the client has answered is reported failed (its reserved file removed), the answer
#          not given to the ended engine. A download that the runtime restarts after an
#          interruption lands in its file, which the client kept meanwhile; one interrupted for
#          good is resumed, then cancelled, and leaves no file.
#   stalled-loads: a service link whose server keeps it waiting is replaced by another such
#          link, whose load an external link then cancels: the runtime completes each of them as
#          cancelled, the title stays the connecting one, and the recovery page still comes when
#          the time limit of the last service load has passed.
#   engine-recovery: the runtime is updated while the client runs (its first version removed);
#          then the browser process ends, and making the web view again fails once: the client
#          locates the runtime again, tries again and goes on in the new web view.
#   engine-lost: after the browser process has ended, every new web view fails: the client hides
#          its window, shows the recovery page's message in a dialog and, once that is closed,
#          ends with status 101.
#   failed-loads: from the recovery page (after an ended renderer), service loads that fail
#          (name lookup, refused connection with the runtime's error page, certificate) each
#          restore the title; a redirect is loaded where it leads; a same-document navigation,
#          a frame's navigation and the ends of a hanging renderer, a frame's renderer and the
#          GPU process change nothing.
#   leaving: a page with unsaved work; Quit asks it (the DevTools protocol's Page.close), its
#          leave prompt stays open longer than the client waits for a hung page and the user
#          stays; the close button asks again and the user leaves: status 0.
#   session-end: the same page when the session ends: the end waits while the page is asked;
#          the user leaves: status 0.
#   hung-page: a page that never answers; Quit ends the client after its deadline, status 0.
#   permissions: the service's request for notifications brings the client's own question (its
#          close button denies), and the answer is kept in the profile; a frame of another site
#          asking for the camera, the microphone, notifications or the location, and the service
#          asking for the location, are denied with no dialog; the service's second request for
#          notifications is answered from the kept answer, also after a restart; no answer is
#          left to the runtime's prompt or kept in its profile.
#   hardening: a frame's navigation to mailto: and to a custom scheme is cancelled (no runtime
#          dialog, no program); a certificate error is answered with cancel, not clicked through.
#   popups: the page's empty pop-up gets the client's hidden new window through the request's
#          deferral (its settings and handlers given before it is set, never shown), so
#          window.open returns it; the page's `w.location = '/page2'` then loads /page2 in the
#          main window, and a form submitted into `window.open('', 'x')` loads the form's
#          address there; each pop-up is closed once addressed. A foreign frame's empty pop-up,
#          without a click, gets none, and its address loads nothing; one never addressed is
#          closed without a word after its lifetime, and a second one while it is open gets
#          none. Closing the main window ends the client with status 0.
#   context-menu: the runtime's menu for a link or an image of another site offers no item that
#          saves it; for a service file it keeps that item; the menus' other items stay.
set -eu
wine_run=$1 prefix=$2 executable=$3 runtime=$4 host=$5 scenario=$6 placement=$7
client=""
work=$(mktemp -d)
. "$(dirname "$0")/runtime_registration.sh"
cleanup() {
  [ -z "$client" ] || kill "$client" 2>/dev/null || true
  unregister_runtimes
  rm -rf "$work"
}
trap cleanup EXIT
cp "$executable" "$work/veltrano.exe"
unregister_runtimes
installed="^created through the installed runtime, check-running-instance 1, runtime-type 0\$"
case $placement in
  beside)
    cp "$runtime" "$work/WebView2Loader.dll"
    created="^created through WebView2Loader\\.dll\$"
    ;;
  installed | installed-and-beside)
    folder=$work/EdgeWebView/Application/130.0.2849.39
    install_fake_runtime "$runtime" "$folder"
    register_runtime machine 130.0.2849.39 "$folder"
    [ "$placement" = installed ] || cp "$runtime" "$work/WebView2Loader.dll"
    created=$installed
    ;;
  beta)
    folder=$work/Edge\ Beta/Application/131.0.2903.9
    install_fake_runtime "$runtime" "$folder"
    register_runtime user 131.0.2903.9 "$folder" "$beta_channel"
    created=$installed
    ;;
  *) echo "unknown placement $placement" >&2; exit 2 ;;
esac
export VELTRANO_FAKE_WEBVIEW2_LOG="Z:$work/log"
faults=""
case $scenario in
  links) actions="link:https://elsewhere.example/away;frame-window:https://ads.example/frame>https://$host/strict;window:https://$host/popup;key:F5" ;;
  flood)
    # Each burst a while after the load before: one within 2 s of a load that the client let
    # through, or of the burst before, stops nothing.
    actions="pause:2500;links:https://elsewhere.example/;pause:2500"
    actions="$actions;navigations:20:mailto:someone@example.org;page-key:F5;pause:2500"
    actions="$actions;navigations:20:https://elsewhere.example/away;page-key:F5;pause:2500"
    actions="$actions;navigations:20:https://ads.example/landing;page-key:F5;menu:退出"
    ;;
  menu) actions="menu:关于Veltrano;menu:关于Veltrano;menu:退出" ;;
  asset-failure) actions="crash:renderer;menu:退出" faults="refuse-ok-responses" ;;
  keys-and-crashes)
    actions="page-key:A;page-key:Alt+Left;page-key:Alt+Home;move-window;minimize;restore"
    actions="$actions;crash:renderer"
    actions="$actions;page-key:F5;crash:browser;page-key:Ctrl+P;page-key:Alt+Home;menu:退出"
    ;;
  second-launch) actions="page-key:Ctrl+F;page-key:Ctrl+P;minimize" ;;
  window-state) actions="zoom:1.25" ;;
  window-maximised) actions="" ;;
  after-kill) actions="" ;;
  downloads-and-logins)
    actions="login:https://$host/account;login:https://elsewhere.example/account"
    actions="$actions;download:https://$host/files/report.txt;download:https://$host/files/report.txt"
    actions="$actions;download-navigation:https://$host/files/attachment.txt"
    actions="$actions;download-restarted:https://$host/files/restarted.txt"
    actions="$actions;download-broken:https://$host/files/broken.txt"
    actions="$actions;download-stalled:https://$host/files/big.bin"
    actions="$actions;download-then-crash:https://$host/files/lost.txt;menu:退出"
    # The user's download folder, as the known folder is redirected per user.
    mkdir "$work/downloads"
    downloads_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders'
    downloads_id='{374DE290-123F-4565-9164-39C4925E467B}'
    "$wine_run" "$prefix" reg add "$downloads_key" /v "$downloads_id" /t REG_EXPAND_SZ \
      /d "Z:$(printf '%s' "$work/downloads" | tr / '\\')" /f >/dev/null
    ;;
  stalled-loads)
    actions="stall:https://$host/slow;stall:https://$host/slower;link:https://elsewhere.example/away"
    ;;
  failed-loads)
    actions="crash:renderer;fail:dns:https://$host/a;fail:refused+page:https://$host/b"
    actions="$actions;fail:certificate:https://$host/c;redirect:https://$host/old>https://$host/new"
    actions="$actions;same-document:https://$host/new#part;frame:https://$host/frame"
    actions="$actions;crash:unresponsive;crash:frame;crash:gpu;menu:退出"
    ;;
  engine-recovery)
    actions="runtime-update;crash:browser;page-key:Alt+Home;menu:退出" faults="restart-fails-once"
    ;;
  engine-lost) actions="crash:browser" faults="restart-fails" ;;
  leaving) actions="unsaved;menu:退出;answer:stay;close-button;answer:leave" ;;
  session-end) actions="unsaved;end-session;answer:leave" ;;
  hung-page) actions="hang;menu:退出" ;;
  permissions)
    other=https://elsewhere.example/widget
    actions="permission:notifications:https://$host/home;permission:camera:$other"
    actions="$actions;permission:microphone:$other;permission:notifications:$other"
    actions="$actions;permission:geolocation:$other;permission:geolocation:https://$host/home"
    actions="$actions;permission:notifications:https://$host/home;menu:退出"
    # The prefix is shared: an answer kept by an earlier run would leave nothing to ask.
    find "$prefix/drive_c/users" -path '*com.veltrano.desktop/webview-profile/veltrano-permissions' \
      -delete 2>/dev/null || true
    ;;
  hardening)
    actions="frame-launch:mailto:someone@example.org;frame-launch:veltrano-test:open?x=1"
    actions="$actions;certificate-error:https://$host/home;menu:退出"
    ;;
  popups)
    actions="empty-window:/page2;form-window:/new?kind=notebook"
    actions="$actions;frame-empty-window:https://ads.example/frame>https://$host/strict"
    actions="$actions;empty-window-left;empty-window:/page3"
    ;;
  context-menu)
    actions="context-menu:https://elsewhere.example/files/report.zip"
    actions="$actions;context-menu:https://$host/files/report.txt"
    actions="$actions;context-menu-image:https://elsewhere.example/photo.png"
    actions="$actions;context-menu-image:https://$host/images/logo.png;menu:退出"
    ;;
  menu-keys)
    actions="page-key:Alt;menu-state;menu-char:p;menu-state;menu-char:r"
    actions="$actions;page-key:F10;menu-state;menu-char:p;menu-char:h"
    actions="$actions;page-key:Alt+Space;menu-state;menu-escape;menu-escape"
    actions="$actions;page-key:Alt+H;menu-state;menu-escape;menu-escape;menu-state"
    actions="$actions;page-key:Alt;menu-char:p;menu-char:q"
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
patience=300  # tenths of a second
wait_for() {  # wait_for DESCRIPTION COMMAND...: up to $patience tenths of a second
  what=$1
  shift
  tries=0
  until "$@" >/dev/null 2>&1; do
    tries=$((tries + 1))
    [ "$tries" -lt "$patience" ] || fail "timed out waiting for $what"
    sleep 0.1
  done
}
windows_of_client() { xdotool search --all --onlyvisible --pid "$client" --name "^$1\$"; }
no_window_of_client() { ! windows_of_client "$1"; }
# Sets `most` to the most windows titled $1 open at once from now until the client ends. (Not in
# a command substitution: there the ended client, which the shell has not reaped yet, still
# answers kill -0.)
count_windows_of_client() {
  most=0
  while kill -0 "$client" 2>/dev/null; do
    count=$(windows_of_client "$1" 2>/dev/null | wc -l)
    [ "$count" -le "$most" ] || most=$count
    sleep 0.05
  done
}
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

# The window's state from an earlier scenario, whose windows were moved, must not place this one.
saved_state() {  # saved_state ZOOM MAXIMISED
  printf '%s\n' 'veltrano-window-state 1' 'size 1000 700' "maximised $2" 'position 50 40' \
    "zoom $1" end
}
state_file=$(echo "$prefix"/drive_c/users/*/AppData/Local)/com.veltrano.desktop/window-state
rm -f "$state_file"
case $scenario in
  window-state | window-maximised)
    mkdir -p "$(dirname "$state_file")"
    saved_state 1.1 "$([ "$scenario" = window-state ] && echo 0 || echo 1)" >"$state_file"
    ;;
esac

"$wine_run" "$prefix" "$work/veltrano.exe" >"$work/stdout" 2>"$work/stderr" &
client=$!

# The external link's confirmation, still open, is closed with its close button, then the main
# window.
close_confirmation_and_window() {
  dialog=$(first_window_of_client "打开外部链接")
  [ -n "$dialog" ] || fail "no confirmation open"
  close_window "$dialog"
  wait_for "the confirmation to close" no_window_of_client "打开外部链接"
  main=$(first_window_of_client "Veltrano")
  [ -n "$main" ] || fail "no main window titled Veltrano"
  close_window "$main"
}

# launch NAME: another launch of the client, on the same profile; waits for its end, which must be
# status 0 with nothing on standard error.
launch_again() {
  status=0
  "$wine_run" "$prefix" "$work/veltrano.exe" >"$work/$1-stdout" 2>"$work/$1-stderr" || status=$?
  [ "$status" -eq 0 ] || fail "the $1 launch ended with status $status, expected 0"
  [ ! -s "$work/$1-stderr" ] || fail "the $1 launch's standard error: $(cat "$work/$1-stderr")"
}
home_completed() { grep -q "^completed https://$host/home; title Veltrano\$" "$work/log"; }
log_after() {  # log_after LINE PATTERN: a line matching PATTERN after the first line that is LINE
  awk -v line="$1" -v pattern="$2" '
    $0 == line { after = 1; next }
    after && $0 ~ pattern { found = 1 }
    END { exit !found }' "$work/log"
}

expected_status=0
case $scenario in
  engine-lost)
    expected_status=101
    wait_for "the service's home page" grep -q "^completed https://$host/home;" "$work/log"
    main=$(first_window_of_client "Veltrano")
    [ -n "$main" ] || fail "no main window titled Veltrano"
    message_alone() {
      ! windows_of_client "Veltrano" | grep -qx "$main" && windows_of_client "Veltrano"
    }
    wait_for "the message in place of the hidden window" message_alone
    close_window "$(first_window_of_client "Veltrano")"
    ;;
  stalled-loads)
    recovered() {
      sed -n '/^stalled https:..[^ ]*\/slower$/,$p' "$work/log" |
        grep -q '^completed http://veltrano\.localhost/index\.html; title Veltrano$'
    }
    # The time limit of the last load, and the time the loads took before it.
    patience=600
    wait_for "the recovery page after the stalled loads" recovered
    patience=300
    close_confirmation_and_window
    ;;
  window-maximised)
    wait_for "the service's home page" home_completed
    main=$(first_window_of_client "Veltrano")
    [ -n "$main" ] || fail "no main window titled Veltrano"
    close_window "$main"
    ;;
  window-state)
    wait_for "the user's zoom" grep -q '^zoom-changed 1.25$' "$work/log"
    main=$(first_window_of_client "Veltrano")
    [ -n "$main" ] || fail "no main window titled Veltrano"
    close_window "$main"
    ;;
  second-launch)
    wait_for "the main window to be minimised" grep -q '^minimize$' "$work/log"
    expect_log_in_order <<EXPECTED
^page-key Ctrl\+F left to the page\$
^page-key Ctrl\+P left to the page\$
EXPECTED
    launch_again second
    wait_for "the window restored to its size" log_after minimize '^bounds 0 0 1280 840$'
    wait_for "the page given the focus again" log_after minimize '^focus '
    launch_again third &
    third=$!
    launch_again fourth
    wait "$third" || fail "the third launch failed"
    kill -0 "$client" || fail "the first client ended"
    [ "$(grep -c '^navigate https://' "$work/log")" -eq 1 ] || fail "the page was loaded again"
    main=$(first_window_of_client "Veltrano")
    [ -n "$main" ] || fail "no main window titled Veltrano"
    close_window "$main"
    ;;
  after-kill)
    wait_for "the service's home page" home_completed
    kill -KILL "$client"
    wait "$client" || true
    mv "$work/log" "$work/killed-log"
    "$wine_run" "$prefix" "$work/veltrano.exe" >"$work/stdout" 2>"$work/stderr" &
    client=$!
    wait_for "the service's home page after the kill" home_completed
    main=$(first_window_of_client "Veltrano")
    [ -n "$main" ] || fail "no main window titled Veltrano"
    close_window "$main"
    ;;
  links)
    reloaded() { [ "$(grep -c "^completed https://$host/popup;" "$work/log")" -eq 2 ]; }
    wait_for "the popup's page, loaded and reloaded with F5" reloaded
    close_confirmation_and_window
    ;;
  popups)
    pop_ups_closed() { [ "$(grep -c "^close, the pop-up's" "$work/log")" -eq 3 ]; }
    wait_for "the three pop-ups to close" pop_ups_closed
    main=$(first_window_of_client "Veltrano")
    [ -n "$main" ] || fail "no main window titled Veltrano"
    close_window "$main"
    ;;
  asset-failure | keys-and-crashes | downloads-and-logins | failed-loads | engine-recovery | \
    leaving | session-end | hung-page | hardening | context-menu) ;;
  menu-keys) ;;  # ends with the keys for Quit
  permissions)
    # The main window and the question share the title; the question is the narrower one.
    question=""
    until [ -n "$question" ]; do
      for window in $(windows_of_client "Veltrano" 2>/dev/null); do
        width=$(xdotool getwindowgeometry --shell "$window" 2>/dev/null | sed -n 's/^WIDTH=//p')
        [ "${width:-800}" -ge 800 ] || question=$window
      done
      client_ended && fail "the client ended before it asked"
      [ -n "$question" ] || sleep 0.1
    done
    close_window "$question"
    question_closed() { [ "$(windows_of_client "Veltrano" 2>/dev/null | wc -l)" -le 1 ]; }
    wait_for "the question to close" question_closed
    count_windows_of_client "Veltrano"
    [ "$most" -le 1 ] || fail "$most windows titled Veltrano after the question, expected 1"
    ;;
  flood)
    # One confirmation for all the floods, open until the end.
    count_windows_of_client "打开外部链接"
    [ "$most" -eq 1 ] || fail "at most $most confirmations were open, expected 1"
    ;;
  menu)
    # The main window and the About notice share the title; count both while the client runs.
    count_windows_of_client "Veltrano"
    [ "$most" -eq 2 ] || fail "at most $most windows titled Veltrano were open, expected 2"
    ;;
esac
wait_for "the client to end" client_ended
status=0
wait "$client" || status=$?
client=""
[ "$status" -eq "$expected_status" ] || fail "exit status $status, expected $expected_status"
! grep -q "^created through WebView2Loader" "$work/log" || [ "$placement" = beside ] ||
  fail "the client used the WebView2Loader.dll beside it although a runtime is installed"
[ ! -s "$work/stderr" ] || fail "standard error: $(cat "$work/stderr")"

! grep -q "refused: inside the key event" "$work/log" ||
  fail "the client called the runtime from inside its key event"
expect_log <<EXPECTED
$created
^environment .*\\\\AppData\\\\Local\\\\com\\.veltrano\\.desktop\\\\webview-profile\$
^options browser-arguments --dns-prefetch-disable --no-pings, target 101\\.0\\.1210\\.39\$
^menu 页面\|帮助\$
^minimum-client 800x600\$
^icon ([0-9]+)x([0-9]+), system size \1x\2\$
^setting dev-tools 0\$
^setting host-objects 0\$
^setting web-messages 0\$
^setting general-autofill 0\$
^document-script [0-9]+ characters, the frames' rule\$
^document-script [0-9]+ characters, the pop-up forms' rule\$
^setting zoom-control 1\$
^setting pinch-zoom 1\$
^setting default-script-dialogs 1\$
^setting external-drop 1\$
^devtools Page\.enable \{\}\$
^filter http://veltrano\.localhost/\* 0\$
^navigate http://veltrano\.localhost/index\.html\$
^starting http://veltrano\.localhost/index\.html allowed; title
^navigate https://$host/home\$
^starting https://$host/home allowed; title 正在连接… · Veltrano\$
^completed https://$host/home; title Veltrano\$
^close\$
EXPECTED
if [ "$scenario" = window-state ]; then
  echo '^bounds 0 0 1000 700$' | expect_log
  ! grep -q '^bounds 0 0 1280 840$' "$work/log" || fail "the window opened at the compiled-in size"
  kept=$(cat "$state_file")
  echo '^zoom 1\.1$' | expect_log
  expected_state=$(saved_state 1.25 0)
  [ "$kept" = "$expected_state" ] || fail "the state kept on closing: $kept"
elif [ "$scenario" = window-maximised ]; then
  # Shown maximised, larger than its normal size, which it keeps for the next start.
  awk '/^bounds 0 0 / && $4 > 1000 { wide = 1 } END { exit !wide }' "$work/log" ||
    fail "the window was not shown maximised"
  kept=$(cat "$state_file")
  expected_state=$(saved_state 1.1 1)
  [ "$kept" = "$expected_state" ] || fail "the state kept on closing: $kept"
else
  echo '^bounds 0 0 1280 840$' | expect_log
fi
recovery_page="^resource http://veltrano\\.localhost/index\\.html 200 Content-Type: text/html\\|Content-Security-Policy: .*'nonce-[0-9]+'.* bytes=[1-9][0-9]*\$"
case $scenario in
  asset-failure)
    expect_log <<EXPECTED
^resource http://veltrano\.localhost/index\.html 500  bytes=0\$
EXPECTED
    ! grep -q '^resource .* none$' "$work/log" || fail "an asset request was left to the network"
    ;;
  keys-and-crashes | stalled-loads | failed-loads) echo "$recovery_page" | expect_log ;;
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
^minimize\$
^visible 0\$
^restore\$
^visible 1\$
^process-failed renderer\$
^starting http://veltrano\.localhost/index\.html allowed; title Veltrano\$
^page-key F5 handled by the client\$
^navigate https://$host/home\$
^process-failed browser\$
^environment .*webview-profile\$
^navigate http://veltrano\.localhost/index\.html\$
^starting http://veltrano\.localhost/index\.html allowed; title Veltrano\$
^page-key Ctrl\+P handled by the client\$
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
^completed https://$host/files/attachment\.txt cancelled; title Veltrano\$
^download https://$host/files/restarted\.txt interrupted 18, can-resume 0\$
^download https://$host/files/restarted\.txt restarted by the runtime\$
^download https://$host/files/restarted\.txt completed\$
^download https://$host/files/broken\.txt interrupted 12, can-resume 1\$
^download https://$host/files/broken\.txt resumed by the client\$
^download https://$host/files/broken\.txt cancelled by the client\$
^download https://$host/files/big\.bin started, handled 1, to $downloads\\\\big\.bin, stalled\$
^download https://$host/files/lost\.txt asked, the answer deferred\$
^process-failed browser\$
EXPECTED
    for file in "report.txt" "report (1).txt" "restarted.txt"; do
      grep -q "downloaded by the fake runtime" "$work/downloads/$file" || fail "no download in $file"
    done
    [ ! -e "$work/downloads/broken.txt" ] || fail "the download given up left broken.txt"
    [ ! -e "$work/downloads/lost.txt" ] ||
      fail "the download lost with its web view was not reported failed: lost.txt is still there"
    ! grep -q "^download https://$host/files/lost\.txt lost" "$work/log" ||
      fail "the answer for lost.txt went to the ended browser process"
    ;;
esac
connecting="title 正在连接… · Veltrano"
case $scenario in
  engine-recovery)
    expect_log_in_order <<EXPECTED
^runtime-update to 131\.0\.2903\.40\$
^process-failed browser\$
^environment .*webview-profile\$
^environment failed: 0x80004005\$
^created through the installed runtime, check-running-instance 1, runtime-type 0\$
^environment .*webview-profile\$
^navigate http://veltrano\.localhost/index\.html\$
^completed http://veltrano\.localhost/index\.html; title Veltrano\$
^page-key Alt\+Home handled by the client\$
^completed https://$host/home; title Veltrano\$
^menu 退出 chosen\$
EXPECTED
    ! grep -q "^environment failed: 0x8007064e" "$work/log" ||
      fail "the client made its new web view from the runtime that the update removed"
    ;;
  menu-keys)
    expect_log_in_order <<EXPECTED
^completed https://$host/home; title Veltrano\$
^page-key Alt handled by the client\$
^menu-state menu bar\$
^menu-char p\$
^menu-state menu 页面\$
^menu-char r\$
^navigate https://$host/home\$
^page-key F10 handled by the client\$
^menu-state menu bar\$
^menu-char h\$
^navigate https://$host/home\$
^page-key Alt\+Space handled by the client\$
^menu-state window menu\$
^page-key Alt\+H handled by the client\$
^menu-state menu 帮助\$
^menu-state none\$
^page-key Alt handled by the client\$
^menu-char q\$
EXPECTED
    ;;
  engine-lost)
    expect_log_in_order <<EXPECTED
^process-failed browser\$
^environment failed: 0x80004005\$
^environment failed: 0x80004005\$
EXPECTED
    ;;
  stalled-loads)
    expect_log_in_order <<EXPECTED
^starting https://$host/slow allowed; $connecting\$
^stalled https://$host/slow\$
^starting https://$host/slower allowed; $connecting\$
^completed https://$host/slow cancelled; $connecting\$
^starting https://elsewhere\.example/away cancelled; $connecting\$
^completed https://$host/slower cancelled; $connecting\$
^completed https://elsewhere\.example/away cancelled; $connecting\$
^starting http://veltrano\.localhost/index\.html allowed; title Veltrano\$
^completed http://veltrano\.localhost/index\.html; title Veltrano\$
EXPECTED
    echo "^stalled https://$host/slower\$" | expect_log
    ;;
  failed-loads)
    expect_log_in_order <<EXPECTED
^process-failed renderer\$
^completed http://veltrano\.localhost/index\.html; title Veltrano\$
^starting https://$host/a allowed; $connecting\$
^completed https://$host/a failed 13; title Veltrano\$
^starting https://$host/b allowed; $connecting\$
^completed https://$host/b failed 12; title Veltrano\$
^starting https://$host/c allowed; $connecting\$
^completed https://$host/c failed 5; title Veltrano\$
^starting https://$host/old allowed; $connecting\$
^redirect to https://$host/new allowed\$
^completed https://$host/new; title Veltrano\$
^same-document https://$host/new#part; title Veltrano\$
^frame https://$host/frame; title Veltrano\$
^process-failed unresponsive\$
^process-failed frame\$
^process-failed gpu\$
^menu 退出 chosen\$
EXPECTED
    ;;
  hardening)
    expect_log_in_order <<EXPECTED
^frame-launch mailto:someone@example\.org cancelled\$
^frame-launch veltrano-test:open\?x=1 cancelled\$
^certificate-error https://$host/home cancelled\$
EXPECTED
    ;;
  context-menu)
    page='back forward reload saveAs print'
    expect_log_in_order <<EXPECTED
^context-menu https://elsewhere\.example/files/report\.zip openLinkInNewWindow copyLinkLocation $page\$
^context-menu https://$host/files/report\.txt openLinkInNewWindow saveLinkAs copyLinkLocation $page\$
^context-menu https://elsewhere\.example/photo\.png copyImage copyImageLocation $page\$
^context-menu https://$host/images/logo\.png saveImageAs copyImage copyImageLocation $page\$
EXPECTED
    ;;
  permissions)
    other='https://elsewhere\.example/widget'
    expect_log_in_order <<EXPECTED
^permission notifications https://$host/home asked, the answer deferred\$
^deferral completed\$
^permission notifications https://$host/home denied, saves-in-profile 0\$
^permission camera $other denied, saves-in-profile 0\$
^permission microphone $other denied, saves-in-profile 0\$
^permission notifications $other denied, saves-in-profile 0\$
^permission geolocation $other denied, saves-in-profile 0\$
^permission geolocation https://$host/home denied, saves-in-profile 0\$
^permission notifications https://$host/home denied, saves-in-profile 0\$
EXPECTED
    ! grep -q "the runtime's prompt" "$work/log" || fail "a request was left to the runtime's prompt"
    kept=$(find "$prefix/drive_c/users" \
      -path '*com.veltrano.desktop/webview-profile/veltrano-permissions' | head -1)
    [ -n "$kept" ] && [ "$(cat "$kept")" = "notifications=deny" ] ||
      fail "the answer kept in the profile: '$(cat "$kept" 2>/dev/null)', expected notifications=deny"
    # Started again, the client answers from the kept answer, with no question.
    : >"$work/log"
    VELTRANO_FAKE_PAGE_ACTIONS="permission:notifications:https://$host/home;menu:退出" \
      "$wine_run" "$prefix" "$work/veltrano.exe" >"$work/stdout" 2>"$work/stderr" &
    client=$!
    count_windows_of_client "Veltrano"
    status=0
    wait "$client" || status=$?
    client=""
    [ "$status" -eq 0 ] || fail "the second run: exit status $status, expected 0"
    [ "$most" -le 1 ] || fail "the second run showed $most windows titled Veltrano, expected 1"
    expect_log <<EXPECTED
^permission notifications https://$host/home denied, saves-in-profile 0\$
EXPECTED
    ;;
esac
case $scenario in
  links)
    expect_log <<EXPECTED
^starting https://elsewhere\.example/away cancelled; title Veltrano\$
^new-window https://$host/strict handled 1\$
^new-window https://$host/popup handled 1\$
^script location\.assign\("https://$host/popup"\)\$
^starting https://$host/popup allowed; title 正在连接… · Veltrano\$
^completed https://$host/popup; title Veltrano\$
^key F5\$
EXPECTED
    # Another site's frame cannot make the main window load a service page.
    ! grep -q "^starting https://$host/strict" "$work/log" ||
      fail "a frame's pop-up of a service page was loaded in the main window"
    ;;
  popups)
    given="settings dev-tools 0 script-dialogs 0 host-objects 0 web-messages 0 general-autofill 0"
    given="$given, frames' rule 1, handlers navigation-starting 1 new-window 1 download 1"
    given="$given permission 1 login 1, shown 0"
    expect_log_in_order <<EXPECTED
^new-window about:blank asked, the answer deferred\$
^new-window set: $given\$
^deferral completed\$
^new-window about:blank handled 0\$
^window\.open returned a window\$
^pop-up starting about:blank allowed;
^the page's w\.location = https://$host/page2\$
^script location\.assign\("https://$host/page2"\)\$
^starting https://$host/page2 allowed; title 正在连接… · Veltrano\$
^completed https://$host/page2; title Veltrano\$
^new-window about:blank asked, the answer deferred\$
^new-window set: $given\$
^window\.open returned a window\$
^the page's form submitted into window x, to https://$host/new\?kind=notebook\$
^script location\.assign\("https://$host/new\?kind=notebook"\)\$
^completed https://$host/new\?kind=notebook; title Veltrano\$
^new-window about:blank handled 1\$
^window\.open returned null\$
^the page's frame's w\.location = https://$host/strict goes nowhere: it has no window\$
^new-window set: $given\$
^window\.open returned a window\$
^new-window about:blank handled 1\$
^window\.open returned null\$
^the page's w\.location = https://$host/page3 goes nowhere: it has no window\$
^close, the pop-up's, never shown, after [4-9] s\$
EXPECTED
    # The first two went nowhere and closed once addressed, each before the next was asked for.
    expect_log <<EXPECTED
^pop-up starting https://$host/page2 cancelled;
^pop-up starting https://$host/new\?kind=notebook cancelled;
EXPECTED
    expect_log_in_order <<EXPECTED
^the page's w\.location = https://$host/page2\$
^close, the pop-up's, never shown, after [0-3] s\$
^new-window about:blank asked, the answer deferred\$
^the page's form submitted into window x
^close, the pop-up's, never shown, after [0-3] s\$
^new-window about:blank handled 1\$
EXPECTED
    [ "$(grep -c '^new-window set: ' "$work/log")" -eq 3 ] || fail "not three pop-ups were made"
    [ "$(grep -c '^new-window .* asked, the answer deferred$' "$work/log")" -eq 3 ] ||
      fail "a pop-up was refused without a deferral, or made without one"
    ! grep -Eq "^starting https://$host/(strict|page3)" "$work/log" ||
      fail "a pop-up that the page did not get loaded its address"
    ! grep -q "shown at times" "$work/log" || fail "a pop-up was shown"
    ! grep -q "^new-window refused" "$work/log" || fail "the runtime refused the client's pop-up"
    ! grep -q "the runtime's own window" "$work/log" || fail "the runtime opened its own window"
    ;;
  flood)
    # The runtime logs a navigation's start a message later: the six links' after the stop that
    # they brought, each loop's first one before it.
    home="^completed https://$host/home; title Veltrano\$"
    expect_log <<EXPECTED
^starting https://elsewhere\.example/6 cancelled; title Veltrano\$
EXPECTED
    expect_log_in_order <<EXPECTED
$home
^stop\$
^starting mailto:someone@example\.org cancelled; title Veltrano\$
^stop\$
^page-key F5 handled by the client\$
$home
^starting https://elsewhere\.example/away cancelled; title Veltrano\$
^stop\$
^page-key F5 handled by the client\$
$home
^starting https://ads\.example/landing cancelled; title Veltrano\$
^stop\$
^page-key F5 handled by the client\$
$home
EXPECTED
    for loop in 'mailto:someone@example\.org' 'https://elsewhere\.example/away' \
      'https://ads\.example/landing'; do
      [ "$(grep -cE "^starting $loop cancelled;" "$work/log")" -eq 20 ] ||
        fail "not every navigation of the loop to $loop was refused"
    done
    [ "$(grep -c '^stop$' "$work/log")" -eq 4 ] ||
      fail "the page's loading was not stopped once for each of the four bursts"
    ;;
  menu)
    [ "$(grep -c '^menu 关于Veltrano chosen$' "$work/log")" -eq 2 ] || fail "About was not chosen twice"
    expect_log_in_order <<EXPECTED
^menu 退出 chosen\$
^devtools Page\.close \{\}\$
^window-close-requested\$
EXPECTED
    ;;
  leaving)
    expect_log_in_order <<EXPECTED
^unsaved\$
^menu 退出 chosen\$
^devtools Page\.close \{\}\$
^page-close, the leave prompt opens\$
^leave prompt answered: stay\$
^close-button\$
^devtools Page\.close \{\}\$
^page-close, the leave prompt opens\$
^leave prompt answered: leave\$
^window-close-requested\$
^close\$
EXPECTED
    ;;
  session-end)
    expect_log_in_order <<EXPECTED
^end-session, answered 0\$
^devtools Page\.close \{\}\$
^page-close, the leave prompt opens\$
^leave prompt answered: leave\$
^window-close-requested\$
^close\$
EXPECTED
    ;;
  hung-page)
    expect_log_in_order <<EXPECTED
^menu 退出 chosen\$
^devtools Page\.close \{\}\$
^page-close, no answer from the hung page\$
^close\$
EXPECTED
    ! grep -q '^window-close-requested$' "$work/log" || fail "the hung page answered"
    ;;
esac
echo "$scenario: the client ran on the fake runtime ($placement) ($(wc -l <"$work/log") events), exit status 0"
