#!/usr/bin/env bash
# Qt 6 for Windows, cross-built from Debian's own qt6-base source at the host Qt's version (whose
# tools, moc, rcc and uic, build for it), with the patches in packaging/windows/qt-patches.
# Prints the install prefix. The install lives in a cache outside the clone, named after the
# version and a hash of the recipe (configure line, patches, toolchain file), and is reused when
# there: a machine that has built it once spends no time on it again.
#
# A prebuilt seed (VEXLO_QT_SEED, by default ../shared/cache beside the clone) is unpacked instead
# of building when its checksum is the one recorded here and the recipe is the one it was built
# with. The build from source leaves out the image formats that the programs never load (GIF, ICO
# and JPEG); the seed has them, and they are not deployed. The direct2d platform plugin stays: with
# it left out, the windows platform plugin no longer links (its DirectWrite font database).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
configure=(
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DCMAKE_BUILD_TYPE=Release -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DBUILD_SHARED_LIBS=ON
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_vulkan=OFF -DFEATURE_tabletevent=OFF
)
trim=(-DFEATURE_gif=OFF -DFEATURE_ico=OFF -DFEATURE_jpeg=OFF)
patches=("$root"/packaging/windows/qt-patches/*.patch)
toolchain=$root/cmake/mingw-w64-x86_64.cmake

seed=${VEXLO_QT_SEED:-$root/../shared/cache/qt6-base-6.4.2+dfsg-10-mingw-w64-x86_64.tar.xz}
seed_sha256=b40c2eb7090f0eeb40f1e3fc546faf5a368abe3d618072368aba142368cd6d93
# The hash of the recipe that the seed was built with (recipe_key without the trimming).
seed_recipe=bc96c6eac7cc4e46

recipe_key() {
    { echo "$version"; printf '%s\n' "$@"; cat "${patches[@]}" "$toolchain"; } |
        sha256sum | cut -c1-16
}

cache=$(scripts/cache-dir.sh)
built=$cache/qt-$version-$(recipe_key "${configure[@]}" "${trim[@]}")
seeded=$cache/qt-$version-$(recipe_key "${configure[@]}")

# One build or unpacking at a time: another run on this machine waits, then finds it made.
exec 9>"$cache/qt-$version.lock"
flock 9
for prefix in "$built" "$seeded"; do
    if [ -f "$prefix/lib/cmake/Qt6/Qt6Config.cmake" ]; then
        echo "$prefix"
        exit 0
    fi
done

# Whatever is put in the cache is complete: made in a folder of its own, then renamed.
if [ "$(recipe_key "${configure[@]}")" = "$seed_recipe" ] && [ -f "$seed" ] &&
    echo "$seed_sha256  $seed" | sha256sum -c --quiet - >/dev/null 2>&1; then
    echo "Qt for Windows: unpacking the seed $seed" >&2
    rm -rf "$seeded.partial"
    mkdir -p "$seeded.partial"
    tar -C "$seeded.partial" -xJf "$seed"
    mv "$seeded.partial" "$seeded"
    echo "$seeded"
    exit 0
fi

echo "Qt for Windows: building qt6-base $version from Debian's source (about 45 minutes on 2 cores)" >&2
work=$root/build/windows-qt-src
rm -rf "$work" "$built.partial"
mkdir -p "$work"
(cd "$work" && apt-get source -q "qt6-base=$version" >/dev/null)
source_dir=$(find "$work" -maxdepth 1 -mindepth 1 -type d -name 'qt6-base-*' | head -n 1)
for patch in "${patches[@]}"; do
    patch -d "$source_dir" -p1 -s <"$patch"
done
cmake -S "$source_dir" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_INSTALL_PREFIX="$built.partial" "${configure[@]}" "${trim[@]}" >&2
cmake --build "$work/build" >&2
cmake --install "$work/build" >/dev/null
mv "$built.partial" "$built"
rm -rf "$work"
echo "$built"
