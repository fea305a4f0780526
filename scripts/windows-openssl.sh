#!/usr/bin/env bash
# OpenSSL 3 for Windows (libssl-3-x64.dll, libcrypto-3-x64.dll), cross-built from Debian's own
# openssl source, for libpq's TLS (scripts/windows-deps.sh builds libpq against it). Prints the
# install prefix: bin/ (the DLLs), lib/ and include/. It lives in the cache outside the clone,
# named after the version and a hash of the recipe, and is reused when there.
#
# The version: the one the seed was built from while Debian still offers its source, so that
# every machine ships the same library, seeded or not; otherwise the newest version whose source
# downloads (Debian's archive keeps the source of some versions only). A prebuilt seed
# (VEXLO_OPENSSL_SEED, by default ../shared/cache beside the clone) is unpacked instead of
# building when its checksum is the one recorded here and the recipe the one it was built with.
#
# The folders OpenSSL compiles in (its configuration, engines and providers) are protected
# Windows folders, never a path that a standard user may create: a Unix prefix such as
# /usr/local/ssl becomes C:\usr\local\ssl on Windows, where a planted openssl.cnf would be read.
# The programs point OPENSSL_CONF, OPENSSL_MODULES and OPENSSL_ENGINES into their own folder
# besides (store/LibpqLoader.cpp).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

seed=${VEXLO_OPENSSL_SEED:-$root/../shared/cache/openssl-3.0.20-1~deb12u2-mingw-w64-x86_64.tar.xz}
seed_version=3.0.20-1~deb12u2
seed_sha256=7468aa7fce3364fa22f7fe7b56f324751e042b6c6f861050d810c4fc3eb6e98a
# The hash of the recipe that the seed was built with (recipe_key of build_openssl).
seed_recipe=463b3b1aa98512b9

# Builds in the unpacked source folder, installs into $1.
build_openssl() {
    ./Configure mingw64 --cross-compile-prefix=x86_64-w64-mingw32- --prefix=/ --libdir=lib \
        shared no-tests >/dev/null
    sed -i -e 's#^OPENSSLDIR=.*#OPENSSLDIR=C:/Program Files/Common Files/SSL#' \
        -e 's#^ENGINESDIR=.*#ENGINESDIR=C:/Program Files/OpenSSL/lib/engines-3#' \
        -e 's#^MODULESDIR=.*#MODULESDIR=C:/Program Files/OpenSSL/lib/ossl-modules#' Makefile
    # One goal at a time: each runs its own `make depend`, and two at once race on its files.
    make -s -j"$(nproc)" build_libs >/dev/null 2>&1
    make -s -j"$(nproc)" build_programs >/dev/null 2>&1
    make -s install_dev install_runtime DESTDIR="$1" >/dev/null
}

recipe_key() {
    declare -f build_openssl | sha256sum | cut -c1-16
}
if [ "${1:-}" = --recipe ]; then
    recipe_key
    exit 0
fi
recipe=$(recipe_key)

# The versions whose source Debian lists, newest first; the seed's first while it is listed.
versions=$(apt-cache showsrc openssl 2>/dev/null | sed -n 's/^Version: //p' | sort -u -V -r)
if grep -qxF "$seed_version" <<<"$versions"; then
    versions=$(printf '%s\n' "$seed_version"; grep -vxF "$seed_version" <<<"$versions")
fi
[ -n "$versions" ] || { echo "windows-openssl: Debian lists no openssl source" >&2; exit 1; }

cache=$(scripts/cache-dir.sh)
# One build or unpacking at a time: another run on this machine waits, then finds it made.
exec 9>"$cache/openssl.lock"
flock 9

for version in $versions; do
    prefix=$cache/openssl-$version-$recipe
    if [ -f "$prefix/.complete" ]; then
        echo "$prefix"
        exit 0
    fi
    # Whatever is put in the cache is complete: made in a folder of its own, then renamed.
    rm -rf "$prefix.partial"
    mkdir -p "$prefix.partial"
    if [ "$version" = "$seed_version" ] && [ "$recipe" = "$seed_recipe" ] && [ -f "$seed" ] &&
        echo "$seed_sha256  $seed" | sha256sum -c --quiet - >/dev/null 2>&1; then
        echo "OpenSSL for Windows: unpacking the seed $seed" >&2
        tar -C "$prefix.partial" -xJf "$seed"
    else
        work=$(mktemp -d "${TMPDIR:-/tmp}/vexlo-openssl.XXXXXX")
        if ! (cd "$work" && apt-get source -q "openssl=$version" >/dev/null 2>&1); then
            echo "OpenSSL for Windows: the source of $version does not download; trying an older one" >&2
            rm -rf "$work" "$prefix.partial"
            continue
        fi
        echo "OpenSSL for Windows: building openssl $version from Debian's source (about 8 minutes on 2 cores)" >&2
        source_dir=$(find "$work" -maxdepth 1 -mindepth 1 -type d -name 'openssl-*' | head -n 1)
        (cd "$source_dir" && build_openssl "$prefix.partial") >&2
        rm -rf "$work"
    fi
    for dll in libssl-3-x64.dll libcrypto-3-x64.dll; do
        [ -f "$prefix.partial/bin/$dll" ] || { echo "windows-openssl: no bin/$dll" >&2; exit 1; }
    done
    touch "$prefix.partial/.complete"
    mv "$prefix.partial" "$prefix"
    echo "$prefix"
    exit 0
done
echo "windows-openssl: no openssl source that Debian lists downloads" >&2
exit 1
