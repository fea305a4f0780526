#!/usr/bin/env bash
# Installs what is needed, builds, and passes the whole test suite: the unit, GUI and emulated-USB
# tests, the .deb built and checked, vexlo.exe cross-built and tested under wine, the tests
# again under AddressSanitizer with UndefinedBehaviorSanitizer and under ThreadSanitizer, and a
# bounded fuzzing run.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each stage's time, printed when the run ends, however it ends.
stages=()
stage_start=$SECONDS
stage() {
    local now=$SECONDS
    [ -z "${stage_name:-}" ] || stages+=("$(printf '%5d s  %s' $((now - stage_start)) "$stage_name")")
    stage_name=$1
    stage_start=$now
}
print_stages() {
    local status=$?
    stage ""
    echo "Stage times:"
    printf '  %s\n' "${stages[@]}"
    printf '%5d s  in all%s\n' "$SECONDS" "$([ $status -eq 0 ] || echo ", failed ($status)")"
}
trap print_stages EXIT

stage "install the packages"
scripts/install-deps.sh

# Every compiler call goes through ccache, whose folder is outside the clone (beside the Windows
# libraries' cache), so that a machine that has built once rebuilds only what changed; paths are
# taken relative to the clone, so that another clone of the same tree finds them too.
cache=$(scripts/cache-dir.sh)
export CCACHE_DIR=${CCACHE_DIR:-$cache/ccache}
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-8G}

stage "check the format"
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
stage "the README's run command"
scripts/run.sh --smoke
env -u DISPLAY -u WAYLAND_DISPLAY scripts/run.sh

stage "build (default)"
build default
stage "tests (default)"
run_tests default

stage "the Linux package"
# The Linux package, built by CPack from the default build and checked unpacked.
(cd build/default && rm -f ./*.deb && cpack)
scripts/check-package.sh build/default/vexlosoft_*.deb

# VexloSoft, Setup and vexlo for Windows: cross-built, tested under wine (the window's tests on a
# virtual display, the PostgreSQL archive against a throwaway server), compared with the Linux
# build's output, and the installation medium made, installed and removed.
stage "build for Windows"
scripts/windows.sh
stage "tests under wine"
postgres scripts/windows-test.sh

stage "build (asan)"
build asan
stage "tests (asan)"
run_tests asan

stage "build (tsan)"
build tsan
stage "tests (tsan)"
run_tests tsan

stage "fuzzers"
build fuzz
scripts/fuzz.sh "${VEXLO_FUZZ_SECONDS:-30}"
