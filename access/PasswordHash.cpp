// VexloSoft — a password kept as its Argon2id hash.
#include "access/PasswordHash.h"

#include <sodium.h>

#include <vector>

#include "access/UserKeys.h"

bool HashPassword(const std::string& strPassword, std::string& strHash, std::string& strError) {
    if (!SodiumReady()) {
        strError = "the password library could not start";
        return false;
    }
    // libsodium's interactive cost (64 MB, two passes; above OWASP's least for Argon2id): about
    // a tenth of a second on a workstation, at each log-in and signature.
    std::vector<char> hash(crypto_pwhash_STRBYTES);
    if (crypto_pwhash_str_alg(
            hash.data(), strPassword.data(), strPassword.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0) {
        strError = "the password could not be hashed: not enough memory";
        return false;
    }
    strHash = hash.data();
    return true;
}

bool PasswordMatches(const std::string& strHash, const std::string& strPassword) {
    if (!SodiumReady() || strHash.size() >= crypto_pwhash_STRBYTES ||
        strHash.rfind("$argon2id$", 0) != 0)
        return false;
    return crypto_pwhash_str_verify(strHash.c_str(), strPassword.data(), strPassword.size()) == 0;
}

void MatchesNoPassword(const std::string& strPassword) {
    // Made once by HashPassword's call from 24 random bytes that were then forgotten.
    static const char* const NOBODYS_HASH =
        "$argon2id$v=19$m=65536,t=2,p=1$uCBJ7AghcS/PJq/HbQWluw$"
        "KMz3i9pgekV8j2eqcW88OU4RjraX54VK63b64Ay/x8M";
    PasswordMatches(NOBODYS_HASH, strPassword);
}
