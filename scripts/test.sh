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

build default
ctest --preset default

# The Linux package, built by CPack from the default build and checked unpacked.
(cd build/default && rm -f ./*.deb && cpack)
scripts/check-package.sh build/default/vexlosoft_*.deb

# vexlo and its core for Windows: cross-built, tested under wine and compared with the Linux
# build's output byte for byte.
scripts/windows.sh
scripts/windows-test.sh

build asan
ctest --preset asan

build tsan
ctest --preset tsan

build fuzz
scripts/fuzz.sh "${VEXLO_FUZZ_SECONDS:-30}"
