#!/usr/bin/env bash
# Signs Windows files in place with an Authenticode signature (SHA-256) and an RFC 3161
# timestamp, with osslsigncode: `windows-sign.sh FILE...` (EXEs, DLLs, MSIs).
#
# At release (VEXLO_RELEASE=1) with the code-signing key on a hardware token, through PKCS#11:
#   VEXLO_SIGN_PKCS11_MODULE  the token's PKCS#11 module (e.g. /usr/lib/x86_64-linux-gnu/opensc-pkcs11.so)
#   VEXLO_SIGN_KEY            the key on the token, as a pkcs11: URI
#   VEXLO_SIGN_CERTS          the certificate and its chain, PEM
#   VEXLO_SIGN_TIMESTAMP_URL  the timestamp authority's URL
#   VEXLO_SIGN_PIN            the token's PIN (else the token asks for it)
# and the release run fails when any of them is missing. Otherwise with a test CA made at run
# time in VEXLO_SIGN_TEST_DIR (default build/windows/signing) and a timestamp authority of its
# own, offline: root.crt and tsa-root.crt there are what `osslsigncode verify` trusts
# (scripts/windows-medium-test.sh). Prints nothing; fails on the first file not signed.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 1 ] || { echo "usage: $0 FILE..." >&2; exit 2; }

description="Pelkor Vexlo Software"
url="https://vexlosoft.example/"
signing=()
if [ "${VEXLO_RELEASE:-}" = 1 ]; then
    missing=()
    for variable in VEXLO_SIGN_PKCS11_MODULE VEXLO_SIGN_KEY VEXLO_SIGN_CERTS VEXLO_SIGN_TIMESTAMP_URL; do
        [ -n "${!variable:-}" ] || missing+=("$variable")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "windows-sign: a release is signed with the code-signing key on its token; not set: ${missing[*]}" >&2
        exit 1
    fi
    signing=(-pkcs11module "$VEXLO_SIGN_PKCS11_MODULE" -key "$VEXLO_SIGN_KEY"
        -certs "$VEXLO_SIGN_CERTS" -ts "$VEXLO_SIGN_TIMESTAMP_URL")
    [ -z "${VEXLO_SIGN_PIN:-}" ] || signing+=(-pass "$VEXLO_SIGN_PIN")
else
    dir=${VEXLO_SIGN_TEST_DIR:-build/windows/signing}
    mkdir -p "$dir"
    # One CA a run (or a build folder): made once, under a lock, as files complete or absent.
    exec 9>"$dir/.lock"
    flock 9
    # Made again when it would expire within a week.
    if [ ! -f "$dir/tsa.crt" ] || ! openssl x509 -checkend 604800 -noout -in "$dir/tsa.crt" \
        >/dev/null 2>&1; then
        rm -f "$dir"/*.crt "$dir"/*.key
        days=30
        key() { openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:prime256v1 -out "$1" 2>/dev/null; }
        root() { # NAME SUBJECT
            key "$dir/$1.key"
            openssl req -x509 -new -key "$dir/$1.key" -days $days -subj "/CN=$2/O=VexloSoft test" \
                -addext "basicConstraints=critical,CA:TRUE" \
                -addext "keyUsage=critical,keyCertSign,cRLSign" -out "$dir/$1.crt" 2>/dev/null
        }
        leaf() { # NAME SUBJECT ISSUER USAGE
            key "$dir/$1.key"
            openssl req -new -key "$dir/$1.key" -subj "/CN=$2/O=VexloSoft test" 2>/dev/null |
                openssl x509 -req -CA "$dir/$3.crt" -CAkey "$dir/$3.key" -CAcreateserial \
                    -days $days -out "$dir/$1.crt" -extfile <(printf '%s\n' \
                    "basicConstraints=critical,CA:FALSE" \
                    "keyUsage=critical,digitalSignature" "extendedKeyUsage=critical,$4") 2>/dev/null
        }
        root root "VexloSoft test code-signing CA"
        leaf code "Pelkor Vexlo Software (test)" root codeSigning
        root tsa-root "VexloSoft test timestamp CA"
        leaf tsa "VexloSoft test timestamp authority" tsa-root timeStamping
        cat "$dir/code.crt" "$dir/root.crt" >"$dir/code-chain.crt"
        cat "$dir/tsa.crt" "$dir/tsa-root.crt" >"$dir/tsa-chain.crt"
    fi
    signing=(-certs "$dir/code-chain.crt" -key "$dir/code.key"
        -TSA-certs "$dir/tsa-chain.crt" -TSA-key "$dir/tsa.key")
fi

for file in "$@"; do
    signed=$file.signed
    if ! osslsigncode sign "${signing[@]}" -h sha256 -n "$description" -i "$url" \
        -in "$file" -out "$signed" >"$signed.log" 2>&1; then
        echo "windows-sign: $file was not signed: $(tail -n 3 "$signed.log")" >&2
        rm -f "$signed" "$signed.log"
        exit 1
    fi
    rm -f "$signed.log"
    mv "$signed" "$file"
done
