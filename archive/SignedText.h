// VexloSoft — the text that an Ed25519 signature of the archive covers: a domain tag and its
// version, then the row's place (its type, the archive's id, its number, the chain hash of the
// row before it) and who signs (the user's id and key fingerprint), then every field a reader is
// shown, each with its length in front. A row copied to another archive, to another number or
// after another row, or to another signer, no longer matches its signature.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CSignedPlace {
    std::string strType;       // "user entry", "signature", "event"
    std::string strArchiveId;  // random, made with the archive
    std::int64_t nNumber = 0;  // the row's number in its table
    std::string
        strPrevious;        // hex: the chain hash of the row before (of every chain, for an event)
    std::string strSigner;  // the user's id
    std::string strKey;     // the fingerprint of the key that signs (KeyFingerprint)
};

// "vexlo signed 1", then the place and the fields, each as LENGTH:TEXT on a line of its own.
std::string SignedText(const CSignedPlace& place, const std::vector<std::string>& fields);
