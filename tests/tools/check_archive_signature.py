#!/usr/bin/python3
"""An independent check of a signature kept in a VexloSoft SQLite archive, with Python's sqlite3
and PyNaCl (Debian's python3-nacl) alone: reads signature N, the archive's id, the chain hash of
the signature before it and the signer's public key as the users' ledger held it at the
signature's place, rebuilds the signed text as the README describes it, and checks the key's
fingerprint and the Ed25519 signature. Exits 0 when it holds.

    check_archive_signature.py ARCHIVE.sqlite N
"""
import hashlib
import sqlite3
import sys

import nacl.exceptions
import nacl.signing


def signed_text(items):
    text = b"vexlo signed 1"
    for item in items:
        data = str(item).encode("utf-8")
        text += b"\n" + str(len(data)).encode() + b":" + data
    return text


def main(path, number):
    db = sqlite3.connect("file:" + path + "?mode=ro", uri=True)
    (archive_id,) = db.execute("SELECT value FROM vexlo_archive WHERE name = 'archive_id'").fetchone()
    row = db.execute(
        "SELECT at, user_id, full_name, host, meaning, subject, download_id, first_record, "
        "last_record, records_sha256, content_sha256, event_id, users_through, signer_key, "
        "ed25519 FROM signature WHERE id = ?", (number,)).fetchone()
    (at, signer, name, host, meaning, subject, download, first, last, records, content, event,
     through, key, signature) = row
    before = db.execute("SELECT chain_sha256 FROM signature WHERE id < ? ORDER BY id DESC LIMIT 1",
                        (number,)).fetchone()
    previous = before[0].hex() if before else "00" * 32
    # The signer's key of the time: the last key its entries gave it up to the signature's place.
    (public_key,) = db.execute(
        "SELECT public_key FROM user_entry WHERE user_id = ? AND public_key <> '' AND id <= ? "
        "ORDER BY id DESC LIMIT 1", (signer, through)).fetchone()
    public_key = bytes.fromhex(public_key)
    if key != "ed25519:" + hashlib.sha256(public_key).hexdigest()[:32]:
        print("the key named is not the signer's", file=sys.stderr)
        return 1
    text = signed_text(["signature", archive_id, number, previous, signer, key, at, name, host,
                        meaning, subject, download or 0, first, last, records, content, event,
                        through])
    try:
        nacl.signing.VerifyKey(public_key).verify(text, bytes.fromhex(signature))
    except nacl.exceptions.BadSignatureError:
        print("the signature does not hold", file=sys.stderr)
        return 1
    print(f"signature {number}: {meaning} by {name} ({signer}), {at}: holds")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], int(sys.argv[2])))
