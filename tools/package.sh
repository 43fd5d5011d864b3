#!/usr/bin/env bash
# The release command: builds the package users install, in a Release build of its own.
#
#   tools/package.sh linux [CMAKE_OPTIONS...]     build/package-linux/veltrano-desktop_<v>_amd64.deb
#   tools/package.sh windows [CMAKE_OPTIONS...]   build/package-windows/veltrano-desktop-<v>-setup.exe
#
# CMAKE_OPTIONS are the build settings of a real release, e.g. -DVELTRANO_SERVICE_HOST=app.example.com.
# Installs the Debian 12 packages the build needs (apt-get, with sudo when not root).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
platform=${1:-}
[ $# -gt 0 ] && shift
common=(cmake ninja-build pkg-config)
case $platform in
  linux)
    packages=(g++ libbrotli-dev libicu-dev libgtk-4-dev libwebkitgtk-6.0-dev librsvg2-bin dpkg-dev)
    options=()
    ;;
  windows)
    packages=(g++-mingw-w64-x86-64 nsis)
    options=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake")
    ;;
  *)
    echo "usage: tools/package.sh linux|windows [CMAKE_OPTIONS...]" >&2
    exit 2
    ;;
esac
"$root/tools/install_packages.sh" "${common[@]}" "${packages[@]}"

build=$root/build/package-$platform
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTRANO_TESTS=OFF \
  -DVELTRANO_BENCHMARKS=OFF "${options[@]}" "$@"
cmake --build "$build"
if [ "$platform" = linux ]; then
  (cd "$build" && cpack)
  ls -l "$build"/*.deb
else
  ls -l "$build"/*-setup.exe "$build/packaging/windows/veltrano.exe"
fi
