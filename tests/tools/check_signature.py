#!/usr/bin/python3
"""An independent check of a VexloSoft signature, with PyNaCl (Debian's python3-nacl) alone.

Reads a JSON file: {"public_key": hex, "signature": hex, "place": {type, archive_id, number,
previous, signer, key}, "fields": [...]}; rebuilds the signed text as the README describes it
("vexlo signed 1", then each item as LENGTH:TEXT on a line of its own, the length in bytes of
its UTF-8), checks the key's fingerprint and the Ed25519 signature, and exits 0 when it holds.
"""
import hashlib
import json
import sys

import nacl.exceptions
import nacl.signing


def signed_text(place, fields):
    items = [place["type"], place["archive_id"], str(place["number"]), place["previous"],
             place["signer"], place["key"]] + fields
    text = b"vexlo signed 1"
    for item in items:
        data = item.encode("utf-8")
        text += b"\n" + str(len(data)).encode() + b":" + data
    return text


def main(path):
    with open(path, encoding="utf-8") as f:
        row = json.load(f)
    public_key = bytes.fromhex(row["public_key"])
    fingerprint = "ed25519:" + hashlib.sha256(public_key).hexdigest()[:32]
    if row["place"]["key"] != fingerprint:
        print("the key named is not the public key's", file=sys.stderr)
        return 1
    try:
        nacl.signing.VerifyKey(public_key).verify(signed_text(row["place"], row["fields"]),
                                                  bytes.fromhex(row["signature"]))
    except nacl.exceptions.BadSignatureError:
        print("the signature does not hold", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
