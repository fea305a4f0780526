#!/usr/bin/env bash
# Installs every Debian package that building, running and testing the project needs.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git ccache
    libusb-1.0-0-dev libcli11-dev
    libsqlite3-dev sqlite3 libpq-dev libssl-dev libsodium-dev postgresql postgresql-common
    libgtest-dev libgmock-dev libbenchmark-dev
    clang clang-format libclang-rt-14-dev
    qt6-base-dev libgl-dev fonts-liberation2 xvfb xauth poppler-utils
    time python3 python3-nacl openssl
    umockdev libumockdev-dev
    dpkg-dev file groff-base desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
