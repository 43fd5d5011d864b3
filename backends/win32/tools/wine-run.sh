#!/bin/sh
# wine-run.sh PREFIX PROGRAM [ARGUMENTS...]: runs a cross-built Windows program under Wine in the
# Wine prefix PREFIX (created on first use), with Wine's own diagnostics silenced.
# wine-run.sh PREFIX --display: prints the X display that programs in PREFIX use.
#
# Programs run in parallel share one Wine session (one wineserver and its service processes,
# among them the desktop's explorer.exe, which keeps the display it was started with). A
# session is started here, once, without standard streams (CTest waits for a test's streams to
# close, and the session outlives the test that started it) and, when DISPLAY is unset, with a
# private Xvfb on a free display number that ends with the session, a minute after its last
# program: long enough that a test run's pauses (a slow machine building or discovering the next
# test program) do not end it just as the next program reuses its display.
set -eu
prefix=$1
shift
export WINEPREFIX="$prefix" WINEDEBUG=-all
mkdir -p "$prefix"

exec 9>"$prefix.lock"
flock 9
if [ ! -f "$prefix/system.reg" ]; then
  { wineboot --init && wineserver --wait; } </dev/null >/dev/null 2>&1 9>&-
fi
if wineserver -p60 </dev/null >/dev/null 2>&1 9>&-; then
  rm -f "$prefix/.display"
  new_session=1
  if [ -z "${DISPLAY:-}" ]; then
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    # -displayfd: Xvfb picks an unused display number and writes it once it accepts clients.
    Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$fifo" </dev/null >/dev/null 2>&1 9>&- &
    xvfb=$!
    if ! read -r number <"$fifo"; then
      echo "wine-run.sh: Xvfb did not start" >&2
      exit 1
    fi
    rm -f "$fifo"
    echo ":$number" >"$prefix/.display"
    nohup sh -c "wineserver -w; kill $xvfb" </dev/null >/dev/null 2>&1 9>&- &
  fi
fi
if [ -z "${DISPLAY:-}" ] && [ -f "$prefix/.display" ]; then
  DISPLAY=$(cat "$prefix/.display")
  export DISPLAY
fi
if [ -n "${new_session:-}" ]; then
  # The session's service processes, and the desktop's explorer.exe, start with the first
  # program that asks for the desktop window; they get no streams either, and the programs
  # that follow find the desktop ready.
  wine rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1 9>&- || true
fi
exec 9>&-

if [ "${1:-}" = "--display" ]; then
  echo "${DISPLAY:-}"
  exit 0
fi
exec wine "$@"
