#!/usr/bin/env bash
# The facility archive over TLS, against a throwaway PostgreSQL server of this test's own (on
# 127.0.0.1, a free port, its certificates made at run time by a CA made at run time, and
# stopped at the end): `tls-test.sh PROGRAM...` runs vexlo (or `wine vexlo.exe`) as a desk far
# from the server does. The server's certificate is made out to vexlo-archive.test, which the
# URIs reach through hostaddr=127.0.0.1, so that the program treats it as a server elsewhere.
#   - verify-full with the right root certificate connects; a wrong CA, a wrong host name and no
#     root certificate at all are refused with what to do;
#   - a URI without sslmode: verify-full with the default root certificate (a wrong one there is
#     refused), else encrypted with a warning; a server without TLS is refused unless the URI
#     says sslmode=disable;
#   - on Windows, an openssl.cnf planted in the folders OpenSSL compiled in is never read, while
#     the one in the program's folder is.
set -euo pipefail
cd "$(dirname "$0")/../.."
[ $# -ge 1 ] || { echo "usage: $0 PROGRAM..." >&2; exit 2; }
program=("$@")
windows=0
[ "$1" != wine ] || windows=1

bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$bin/initdb" ] || { echo "tls-test: no PostgreSQL server (postgresql) installed" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vexlo-tls.XXXXXX")
chmod 755 "$work"
# The server never runs as root: as postgres when the test does.
as_server=()
if [ "$(id -u)" -eq 0 ]; then
    as_server=(runuser -u postgres --)
fi
data=$work/data
stop() {
    "${as_server[@]}" "$bin/pg_ctl" -D "$data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$work"
    [ -z "${planted:-}" ] || rm -f "${planted[@]}"
    [ -z "${default_cert:-}" ] || rm -f "$default_cert"
}
trap stop EXIT

# The certificates: the facility's CA, the server's made out to vexlo-archive.test, and another
# CA that signed nothing of this server's.
name=vexlo-archive.test
ca() { openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 \
    -subj "/CN=$2" -keyout "$work/$1.key" -out "$work/$1.crt" 2>/dev/null; }
ca facility "VexloSoft test facility CA"
ca other "Another CA"
openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj "/CN=$name" \
    -keyout "$work/server.key" -out "$work/server.csr" 2>/dev/null
openssl x509 -req -in "$work/server.csr" -CA "$work/facility.crt" -CAkey "$work/facility.key" \
    -CAcreateserial -days 2 -out "$work/server.crt" \
    -extfile <(echo "subjectAltName=DNS:$name") 2>/dev/null

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
password=$(openssl rand -hex 12)
echo "$password" >"$work/password"
[ ${#as_server[@]} -eq 0 ] || chown -R postgres "$work"
chmod 600 "$work/server.key"
"${as_server[@]}" "$bin/initdb" -D "$data" -U vexlo --auth=scram-sha-256 \
    --pwfile="$work/password" >/dev/null
cat >>"$data/postgresql.conf" <<EOF
listen_addresses = '127.0.0.1'
port = $port
unix_socket_directories = '$work'
ssl_cert_file = '$work/server.crt'
ssl_key_file = '$work/server.key'
EOF
start() { # ssl on or off
    "${as_server[@]}" "$bin/pg_ctl" -D "$data" -w -s -l "$work/server.log" -o "-c ssl=$1" \
        "$2" >/dev/null
}
start on start
export PGPASSWORD=$password
unset PGHOST PGHOSTADDR PGPORT PGSSLMODE PGSSLROOTCERT PGSERVICE PGUSER PGDATABASE

# Paths as the program reads them; the default root certificate's place.
if [ $windows -eq 1 ]; then
    path() { winepath -w "$1" 2>/dev/null; }
    appdata=$(winepath -u "$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')" 2>/dev/null)
    default_cert=$appdata/postgresql/root.crt
else
    path() { echo "$1"; }
    export HOME=$work/home
    default_cert=$HOME/.postgresql/root.crt
fi
mkdir -p "$(dirname "$default_cert")"
rm -f "$default_cert"
uri="postgresql://vexlo@$name:$port/postgres?hostaddr=127.0.0.1"
facility=$(path "$work/facility.crt")
other=$(path "$work/other.crt")

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
run() { # ARCHIVE COMMAND...: the program's exit status; its stderr in $work/err
    local archive=$1
    shift
    "${program[@]}" "$@" --archive "$archive" >"$work/out" 2>"$work/err" </dev/null
}
connects() { # WHAT ARCHIVE
    run "$2" archive list || fail "$1 does not connect: $(head -c 600 "$work/err")"
}
refused() { # WHAT ARCHIVE WORDS
    if run "$2" archive list; then
        fail "$1 connects"
    elif ! grep -qF "$3" "$work/err"; then
        fail "$1 is refused without saying \"$3\": $(head -c 600 "$work/err")"
    fi
}
unwarned() { ! grep -q "not verified" "$work/err" || fail "$1 warns: $(cat "$work/err")"; }

# verify-full with the facility's root certificate: a download kept and verified over TLS.
verified="$uri&sslmode=verify-full&sslrootcert=$facility"
run "$verified" read --device sim:tests/data/fixture.raw &&
    run "$verified" archive verify ||
    fail "verify-full: the download kept and verified: $(head -c 600 "$work/err")"
unwarned "verify-full"
refused "verify-full with another CA's certificate" "$uri&sslmode=verify-full&sslrootcert=$other" \
    "not signed by the root certificate"
refused "verify-full to a name that is not the certificate's" \
    "postgresql://vexlo@localhost:$port/postgres?sslmode=verify-full&sslrootcert=$facility" \
    "made out to another name"
refused "verify-full without a root certificate" "$uri&sslmode=verify-full" \
    "Ask IT for the facility's root certificate"

# Without sslmode: verified with the default root certificate, else encrypted with a warning.
cp "$work/facility.crt" "$default_cert"
connects "no sslmode, the default root certificate" "$uri"
unwarned "no sslmode, the default root certificate"
cp "$work/other.crt" "$default_cert"
refused "no sslmode, another CA's default root certificate" "$uri" \
    "not signed by the root certificate"
rm -f "$default_cert"
connects "no sslmode, no root certificate" "$uri"
grep -q "^Note: the connection to the archive server is encrypted, but the server is not verified" \
    "$work/err" || fail "no sslmode, no root certificate: no warning: $(cat "$work/err")"
[ "$(grep -c "not verified" "$work/err")" -eq 1 ] || fail "the warning is told more than once"

# On Windows, OpenSSL's compiled-in folders (and the Unix prefix of CVE-2019-1552's class) with
# a planted configuration that would refuse every TLS connection of today: never read. The same
# file in the program's own folder is read: a copy of the program with it is refused.
if [ $windows -eq 1 ]; then
    hostile=$work/hostile.cnf
    printf '%s\n' 'openssl_conf = init' '[init]' 'ssl_conf = ssl' '[ssl]' 'system_default = sys' \
        '[sys]' 'MaxProtocol = TLSv1' >"$hostile"
    drive_c=$(winepath -u 'C:\' 2>/dev/null)
    planted=("$drive_c/Program Files/Common Files/SSL/openssl.cnf" "$drive_c/usr/local/ssl/openssl.cnf")
    for file in "${planted[@]}"; do
        mkdir -p "$(dirname "$file")"
        cp "$hostile" "$file"
    done
    connects "verify-full beside a planted openssl.cnf" "$verified"
    exe=${program[-1]}
    copy=$work/copy
    mkdir -p "$copy"
    cp "$(dirname "$exe")"/*.dll "$exe" "$copy/"
    cp "$hostile" "$copy/openssl.cnf"
    if "${program[@]:0:${#program[@]}-1}" "$copy/$(basename "$exe")" archive list \
        --archive "$verified" >/dev/null 2>"$work/err" </dev/null; then
        fail "the program's own openssl.cnf is not read"
    elif ! grep -q "SSL error" "$work/err"; then
        fail "the copy with a TLS 1.0 configuration fails otherwise: $(head -c 600 "$work/err")"
    fi
fi

# A server without TLS: refused, unless the URI says sslmode=disable.
start off restart
refused "no sslmode, a server without TLS" "$uri" "write sslmode=disable"
connects "sslmode=disable, a server without TLS" "$uri&sslmode=disable"
unwarned "sslmode=disable"

echo "The archive over TLS ($*): $failures failures"
[ "$failures" -eq 0 ]
