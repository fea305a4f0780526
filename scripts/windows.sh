#!/usr/bin/env bash
# Cross-builds VexloSoft, Setup and vexlo for Windows: installs mingw-w64, wine and wixl, builds
# libusb, libsodium, SQLite, libpq and GoogleTest for Windows into build/windows-deps (once;
# reused when there), Qt into a cache outside the clone (scripts/windows-qt.sh), then the
# `windows` preset.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
deps=$root/build/windows-deps
mingw=x86_64-w64-mingw32

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive

packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine wine64 googletest
    dpkg-dev autoconf automake libtool make unzip tcl wixl msitools fonts-liberation2 xvfb xauth xdotool)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    "${as_root[@]}" apt-get update -q
    "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Debian's source packages: a deb-src entry for the suites and components of the existing deb
# entries.
if ! apt-get source --print-uris libusb-1.0 >/dev/null 2>&1; then
    src=/etc/apt/sources.list.d/vexlo-deb-src.sources
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
            "${as_root[@]}" tee "$src" >/dev/null
    else
        grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
            "${as_root[@]}" tee /etc/apt/sources.list.d/vexlo-deb-src.list >/dev/null
    fi
    "${as_root[@]}" apt-get update -q
fi

# libusb: Debian has no mingw package; built from Debian's own source package.
if [ ! -f "$deps/lib/libusb-1.0.a" ]; then
    work=$root/build/windows-deps-src
    rm -rf "$work"
    mkdir -p "$work"
    (cd "$work" && apt-get source -q libusb-1.0 >/dev/null)
    source_dir=$(find "$work" -maxdepth 1 -mindepth 1 -type d -name 'libusb-1.0*' | head -n 1)
    (
        cd "$source_dir"
        [ -x configure ] || autoreconf -fi >/dev/null
        ./configure -q --host=$mingw CC=$mingw-gcc-posix --prefix="$deps" \
            --enable-static --disable-shared --disable-examples-build --disable-tests-build
        make -s -j"$(nproc)"
        make -s install
    )
    rm -rf "$work"
fi

# libsodium (Argon2id password hashes): Debian has no mingw package; built from Debian's own
# source package, static.
if [ ! -f "$deps/lib/libsodium.a" ]; then
    work=$root/build/windows-deps-src
    rm -rf "$work"
    mkdir -p "$work"
    (cd "$work" && apt-get source -q libsodium >/dev/null)
    source_dir=$(find "$work" -maxdepth 1 -mindepth 1 -type d -name 'libsodium*' | head -n 1)
    (
        cd "$source_dir"
        [ -x configure ] || autoreconf -fi >/dev/null 2>&1
        ./configure -q --host=$mingw CC=$mingw-gcc-posix --prefix="$deps" \
            --enable-static --disable-shared --disable-dependency-tracking >/dev/null
        make -s -j"$(nproc)" >/dev/null
        make -s install >/dev/null
    )
    rm -rf "$work"
fi

# SQLite: the amalgamation made from Debian's source package, compiled for Windows.
if [ ! -f "$deps/lib/libsqlite3.a" ]; then
    work=$root/build/windows-deps-src
    rm -rf "$work"
    mkdir -p "$work" "$deps/include" "$deps/lib"
    (cd "$work" && apt-get source -q sqlite3 >/dev/null)
    source_dir=$(find "$work" -maxdepth 1 -mindepth 1 -type d -name 'sqlite3*' | head -n 1)
    (cd "$source_dir" && ./configure -q --disable-tcl >/dev/null && make -s sqlite3.c >/dev/null)
    $mingw-gcc-posix -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_DQS=0 -c "$source_dir/sqlite3.c" \
        -o "$work/sqlite3.o"
    $mingw-ar rcs "$deps/lib/libsqlite3.a" "$work/sqlite3.o"
    cp "$source_dir/sqlite3.h" "$deps/include/"
    rm -rf "$work"
fi

# libpq, PostgreSQL's client library, from Debian's postgresql-15 source at the version of the
# host's libpq: the library alone (src/interfaces/libpq and what it needs), without TLS (no
# OpenSSL for Windows here); the programs load it for a postgresql:// archive.
if [ ! -f "$deps/bin/libpq.dll" ]; then
    work=$root/build/windows-deps-src
    rm -rf "$work"
    mkdir -p "$work" "$deps/include"
    (cd "$work" && apt-get source -q "postgresql-15=$(dpkg-query -W -f='${Version}' libpq-dev)" \
        >/dev/null)
    source_dir=$(find "$work" -maxdepth 1 -mindepth 1 -type d -name 'postgresql-*' | head -n 1)
    (
        cd "$source_dir"
        ./configure -q --host=$mingw CC=$mingw-gcc-posix --prefix="$deps" --without-readline \
            --without-zlib --without-icu --without-openssl --without-gssapi --without-ldap \
            >/dev/null
        make -s -C src/interfaces/libpq -j"$(nproc)" >/dev/null
        make -s -C src/interfaces/libpq install >/dev/null
        cp src/include/postgres_ext.h src/include/pg_config_ext.h "$deps/include/"
    )
    rm -rf "$work"
fi

# GoogleTest, from the sources that Debian's googletest package ships.
if [ ! -f "$deps/lib/libgtest.a" ]; then
    cmake -S /usr/src/googletest -B "$root/build/windows-deps-gtest" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" \
        -Dgtest_disable_pthreads=OFF -DBUILD_GMOCK=OFF >/dev/null
    cmake --build "$root/build/windows-deps-gtest"
    cmake --install "$root/build/windows-deps-gtest" >/dev/null
    rm -rf "$root/build/windows-deps-gtest"
fi

# Qt for Windows, from Debian's qt6-base source (scripts/windows-qt.sh), in a cache outside the
# clone.
qt=$(scripts/windows-qt.sh)

cmake --preset windows -DVEXLO_QT_WINDOWS="$qt" >/dev/null
cmake --build --preset windows
