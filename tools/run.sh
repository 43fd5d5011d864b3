#!/usr/bin/env bash
# The run command: builds the Linux client (the gcc configuration of tools/test.sh) if needed and
# shows it on your display against the demo service of e2e/service.py, in a private network
# namespace where the service host is a local HTTPS server with a throw-away certificate. Needs
# root for the namespace (uses sudo otherwise); the client runs as you.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${DISPLAY:-}" ]; then
  echo "error: no X display (DISPLAY is not set): the demo shows the client on your desktop" >&2
  exit 1
fi
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo

packages=(
  cmake ninja-build pkg-config g++ libgtest-dev libgmock-dev libbenchmark-dev libbrotli-dev brotli
  libicu-dev libgtk-4-dev libwebkitgtk-6.0-dev librsvg2-bin fonts-wqy-microhei openssl iproute2
  util-linux
  python3
)
"$root/tools/install_packages.sh" "${packages[@]}"

build=$root/build/gcc
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRANO_WERROR=ON \
    -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc
fi
cmake --build "$build" --target veltrano
host=$(sed -n 's/^VELTRANO_SERVICE_HOST:[A-Z]*=//p' "$build/CMakeCache.txt")

session=()
for name in DISPLAY XAUTHORITY WAYLAND_DISPLAY XDG_RUNTIME_DIR DBUS_SESSION_BUS_ADDRESS HOME USER \
  LOGNAME PATH LANG LANGUAGE LC_ALL XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_DIRS \
  XDG_CONFIG_DIRS XDG_CURRENT_DESKTOP XDG_SESSION_TYPE GTK_THEME; do
  [ -z "${!name:-}" ] || session+=("$name=${!name}")
done
[ -n "${XAUTHORITY:-}" ] || session+=("XAUTHORITY=$HOME/.Xauthority")
exec $sudo env "${session[@]}" VELTRANO_SERVICE_HOST="$host" /usr/bin/python3 "$root/e2e/demo.py" \
  --client "$build/backends/gtk/veltrano"
