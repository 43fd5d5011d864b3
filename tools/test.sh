#!/usr/bin/env bash
# The test command: installs what is missing (Debian 12 packages), builds every configuration and
# runs every test. Fails on the first failing, missing or skipped test.
#
#   tools/test.sh            everything
#   tools/test.sh gcc asan   only the named configurations (gcc asan tsan windows)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
configs=("$@")
[ ${#configs[@]} -gt 0 ] || configs=(gcc asan tsan windows)

packages=(
  cmake ninja-build pkg-config g++ clang libclang-rt-14-dev clang-format
  libgtest-dev libgmock-dev googletest libbenchmark-dev libbrotli-dev brotli libicu-dev zlib1g-dev
  libgtk-4-dev libwebkitgtk-6.0-dev fonts-wqy-microhei
  xvfb xdotool x11-utils imagemagick librsvg2-bin openssl iproute2 util-linux python3 libx11-dev
  sway grim wtype dbus-daemon bubblewrap xdg-dbus-proxy python3-notebook
  g++-mingw-w64-x86-64 wine wine64 python3-pefile
  dpkg-dev lintian desktop-file-utils appstream nsis valgrind
)
"$root/tools/install_packages.sh" "${packages[@]}"

passed=0
failed=0
# run_ctest <build dir> <ctest args...>: runs CTest, fails on a failing, skipped or missing test.
run_ctest() {
  local dir=$1 log
  shift
  log=$(mktemp)
  local status=0
  ctest --test-dir "$dir" --output-on-failure --no-tests=error "$@" 2>&1 | tee "$log" ||
    status=$?
  local summary
  summary=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -1 || true)
  if [ -n "$summary" ]; then
    local total fails
    total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
    fails=$(sed -E 's/.* ([0-9]+) tests failed.*/\1/' <<<"$summary")
    passed=$((passed + total - fails))
    failed=$((failed + fails))
  fi
  if grep -qE '\*\*\*Skipped|Not Run' "$log"; then
    echo "error: a test was skipped or not run in $dir" >&2
    status=1
  fi
  rm -f "$log"
  [ "$status" -eq 0 ] || {
    echo "$passed passed, $((failed > 0 ? failed : 1)) failed"
    exit 1
  }
}

configure_and_build() {
  local dir=$1
  shift
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRANO_WERROR=ON "$@"
  cmake --build "$dir" -j "$jobs"
}

echo "== formatting"
"$root/tools/check_format.sh"

for config in "${configs[@]}"; do
  echo "== configuration: $config"
  case $config in
    gcc)  # the shipping Linux build: unit tests, benchmarks once, end-to-end tests
      configure_and_build "$root/build/gcc" -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc
      run_ctest "$root/build/gcc" -j "$jobs" -LE e2e
      # The real client in its desktop sessions on a loaded machine: a case that fails is run
      # once more, and a case that fails twice fails the run.
      run_ctest "$root/build/gcc" -j 4 -L e2e --repeat until-pass:2
      ;;
    asan)  # address and undefined-behaviour sanitizers, and the fuzzers for a bounded time
      configure_and_build "$root/build/asan" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
        -DVELTRANO_SANITIZERS=address,undefined -DVELTRANO_FUZZERS=ON -DVELTRANO_BENCHMARKS=OFF
      run_ctest "$root/build/asan" -j "$jobs" -LE e2e
      # A few end-to-end scenarios that between them drive most of the backend (menus and keys,
      # navigation, new windows, dialogs, the opener, exit); the gcc build runs all of them.
      run_ctest "$root/build/asan" -j 4 --repeat until-pass:2 -L e2e_sanitized
      ;;
    tsan)  # the shell's and the backend's races, under the thread sanitizer
      configure_and_build "$root/build/tsan" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
        -DVELTRANO_SANITIZERS=thread -DVELTRANO_BENCHMARKS=OFF
      run_ctest "$root/build/tsan" -j "$jobs" -LE e2e
      ;;
    windows)  # cross-built with mingw-w64, run under Wine
      configure_and_build "$root/build/windows" \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake"
      # Wine starts its session processes lazily and now and then loses a program at that moment;
      # a case that fails is run once more, and a case that fails twice fails the run. Listing the
      # tests runs each test program once to ask it for its cases, which a lost program would end
      # before any test ran: the list is made first, with a second try.
      ctest --test-dir "$root/build/windows" -N >/dev/null 2>&1 ||
        ctest --test-dir "$root/build/windows" -N >/dev/null
      run_ctest "$root/build/windows" -j "$jobs" --repeat until-pass:2
      ;;
    *)
      echo "unknown configuration: $config" >&2
      exit 2
      ;;
  esac
done

echo "$passed passed, $failed failed"
