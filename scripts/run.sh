#!/usr/bin/env bash
# Installs what is needed, builds, and starts VexloSoft on the simulated counter. Without a
# display the same download runs in the terminal instead, exporting the records as CSV.
# --smoke: VexloSoft downloads the simulated counter and quits by itself (on a virtual display
# when there is none), for the test command.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default

if [ "${1:-}" = --smoke ]; then
    # The demo counter is archived only when an archive is named: nothing is kept.
    if [ -n "${DISPLAY:-}" ]; then
        exec build/default/app/VexloSoft --device sim --smoke
    fi
    exec xvfb-run -a build/default/app/VexloSoft --device sim --smoke
fi
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec build/default/app/VexloSoft --device sim
fi
echo "No display: downloading the simulated counter with vexlo instead."
mkdir -p build/exports
cd build/exports
../default/vexlo read --device sim --csv
