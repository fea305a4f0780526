#!/usr/bin/env bash
# Installs what is needed, builds, and passes the whole test suite: the unit, GUI and emulated-USB
# tests, the .deb built and checked, vexlo.exe cross-built and tested under wine, the tests
# again under AddressSanitizer with UndefinedBehaviorSanitizer and under ThreadSanitizer, and a
# bounded fuzzing run.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

# Every source file in the project's format.
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

build() {
    cmake --preset "$1" >/dev/null
    cmake --build --preset "$1"
}

# The tests, with a throwaway PostgreSQL server for the archive's tests on that engine
# (pg_virtualenv sets libpq's environment); without it they would be skipped, here they fail.
# The server is private to the run (-t: its cluster in a temporary folder, even as root), so a
# cluster left by a killed run, or another run at the same time, is no obstacle.
postgres() {
    VEXLO_REQUIRE_POSTGRES=1 pg_virtualenv -t "$@"
}
run_tests() {
    postgres ctest --preset "$1"
}

# The README's run command, as a newcomer runs it: it builds and starts VexloSoft, which downloads
# the simulated counter and quits; and without a display, where it downloads with vexlo.
scripts/run.sh --smoke
env -u DISPLAY -u WAYLAND_DISPLAY scripts/run.sh

build default
run_tests default

# The Linux package, built by CPack from the default build and checked unpacked.
(cd build/default && rm -f ./*.deb && cpack)
scripts/check-package.sh build/default/vexlosoft_*.deb

# VexloSoft, Setup and vexlo for Windows: cross-built, tested under wine (the window's tests on a
# virtual display, the PostgreSQL archive against a throwaway server), compared with the Linux
# build's output, and the installation medium made, installed and removed.
scripts/windows.sh
postgres scripts/windows-test.sh

build asan
run_tests asan

build tsan
run_tests tsan

build fuzz
scripts/fuzz.sh "${VEXLO_FUZZ_SECONDS:-30}"
