#!/usr/bin/env bash
# The libraries that the Windows programs link and that Debian has no mingw package of: libusb,
# libsodium, SQLite, libpq and GoogleTest, cross-built from Debian's own source packages. Prints
# the install prefix. The prefix lives in a cache outside the clone (like Qt's,
# scripts/windows-qt.sh), named after a hash of the recipe: this script's build steps, the
# toolchain file and the version of each source. A machine that has built them once spends no
# time on them again; a changed recipe or a new source version builds a new prefix.
# Needs what scripts/windows.sh installs (mingw-w64, autotools, deb-src entries).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
mingw=x86_64-w64-mingw32
toolchain=$root/cmake/mingw-w64-x86_64.cmake

# The version of the source package that `apt-get source NAME` fetches.
source_version() {
    apt-get source --print-uris "$1" 2>/dev/null |
        sed -n "s/^'[^']*' [^ ]*_\([^_ ]*\)\.dsc .*/\1/p" | head -n 1
}

build_libusb() {
    (cd "$work" && apt-get source -q libusb-1.0 >/dev/null)
    local source_dir
    source_dir=$(find "$work" -maxdepth 1 -mindepth 1 -type d -name 'libusb-1.0*' | head -n 1)
    (
        cd "$source_dir"
        [ -x configure ] || autoreconf -fi >/dev/null
        ./configure -q --host=$mingw CC=$mingw-gcc-posix --prefix="$prefix" \
            --enable-static --disable-shared --disable-examples-build --disable-tests-build
        make -s -j"$(nproc)"
        make -s install
    )
}

# libsodium (Argon2id, Ed25519): static.
build_libsodium() {
    (cd "$work" && apt-get source -q libsodium >/dev/null)
    local source_dir
    source_dir=$(find "$work" -maxdepth 1 -mindepth 1 -type d -name 'libsodium*' | head -n 1)
    (
        cd "$source_dir"
        [ -x configure ] || autoreconf -fi >/dev/null 2>&1
        ./configure -q --host=$mingw CC=$mingw-gcc-posix --prefix="$prefix" \
            --enable-static --disable-shared --disable-dependency-tracking >/dev/null
        make -s -j"$(nproc)" >/dev/null
        make -s install >/dev/null
    )
}

# SQLite: the amalgamation made from Debian's source package, compiled for Windows.
build_sqlite() {
    (cd "$work" && apt-get source -q sqlite3 >/dev/null)
    local source_dir
    source_dir=$(find "$work" -maxdepth 1 -mindepth 1 -type d -name 'sqlite3*' | head -n 1)
    mkdir -p "$prefix/include" "$prefix/lib"
    (cd "$source_dir" && ./configure -q --disable-tcl >/dev/null && make -s sqlite3.c >/dev/null)
    $mingw-gcc-posix -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_DQS=0 -c "$source_dir/sqlite3.c" \
        -o "$work/sqlite3.o"
    $mingw-ar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite3.o"
    cp "$source_dir/sqlite3.h" "$prefix/include/"
}

# libpq, PostgreSQL's client library, from Debian's postgresql-15 source at the version of the
# host's libpq: the library alone (src/interfaces/libpq and what it needs), with TLS through
# OpenSSL for Windows (scripts/windows-openssl.sh), whose two DLLs go beside it; the programs
# load it for a postgresql:// archive.
build_libpq() {
    (cd "$work" && apt-get source -q "postgresql-15=$libpq_version" >/dev/null)
    local source_dir
    source_dir=$(find "$work" -maxdepth 1 -mindepth 1 -type d -name 'postgresql-*' | head -n 1)
    mkdir -p "$prefix/include"
    (
        cd "$source_dir"
        ./configure -q --host=$mingw CC=$mingw-gcc-posix --prefix="$prefix" --without-readline \
            --without-zlib --without-icu --with-ssl=openssl --without-gssapi --without-ldap \
            --with-includes="$openssl/include" --with-libraries="$openssl/lib" >/dev/null
        make -s -C src/interfaces/libpq -j"$(nproc)" >/dev/null
        make -s -C src/interfaces/libpq install >/dev/null
        cp src/include/postgres_ext.h src/include/pg_config_ext.h "$prefix/include/"
    )
    cp "$openssl/bin/libssl-3-x64.dll" "$openssl/bin/libcrypto-3-x64.dll" "$prefix/bin/"
    # The programs use libpq's headers alone (libpq.dll brings its own imports): OpenSSL's
    # pkg-config files, which this prefix has not, are no requirement of theirs.
    sed -i '/^Requires.private:/d' "$prefix/lib/pkgconfig/libpq.pc"
}

# GoogleTest, from the sources that Debian's googletest package ships.
build_gtest() {
    cmake -S /usr/src/googletest -B "$work/gtest" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -Dgtest_disable_pthreads=OFF -DBUILD_GMOCK=OFF >/dev/null
    cmake --build "$work/gtest" >/dev/null
    cmake --install "$work/gtest" >/dev/null
}

libusb_version=$(source_version libusb-1.0)
libsodium_version=$(source_version libsodium)
sqlite_version=$(source_version sqlite3)
libpq_version=$(dpkg-query -W -f='${Version}' libpq-dev)
gtest_version=$(dpkg-query -W -f='${Version}' googletest)
for v in libusb_version libsodium_version sqlite_version; do
    [ -n "${!v}" ] || { echo "windows-deps: no Debian source for ${v%_version}" >&2; exit 1; }
done

# OpenSSL for Windows, in a cache of its own (its version and recipe name its folder).
openssl=$(scripts/windows-openssl.sh)

key=$({
    echo "$libusb_version $libsodium_version $sqlite_version $libpq_version $gtest_version"
    basename "$openssl"
    declare -f build_libusb build_libsodium build_sqlite build_libpq build_gtest
    cat "$toolchain"
} | sha256sum | cut -c1-16)

cache=$(scripts/cache-dir.sh)
final=$cache/windows-deps-$key
# One build at a time for each recipe: another run on this machine waits, then finds it made.
exec 9>"$final.lock"
flock 9
if [ -f "$final/.complete" ]; then
    echo "$final"
    exit 0
fi

# Built under the name it keeps (libtool and pkg-config files name their prefix), marked
# complete only at the end: a prefix without the mark is built again from nothing.
echo "Windows libraries: building libusb, libsodium, SQLite, libpq (with TLS) and GoogleTest from Debian's source" >&2
prefix=$final
work=$(mktemp -d "${TMPDIR:-/tmp}/vexlo-windows-deps.XXXXXX")
trap 'rm -rf "$work"' EXIT
rm -rf "$prefix"
mkdir -p "$prefix"
build_libusb >&2
build_libsodium >&2
build_sqlite >&2
build_libpq >&2
build_gtest >&2
touch "$prefix/.complete"
echo "$prefix"
