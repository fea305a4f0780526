#!/usr/bin/env bash
# Installs what is needed, builds, and runs the main job on the simulated counter: download
# every record and export them as CSV.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default

mkdir -p build/exports
cd build/exports
../default/vexlo read --device sim --csv
