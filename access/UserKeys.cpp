// VexloSoft — a user's signing key, sealed by the password.
#include "access/UserKeys.h"

#include <sodium.h>

#include <vector>

#include "store/Sha256.h"

namespace {

// Makes Ed25519 signing keys, seals them under a password, opens them again, and signs and
// verifies text with them. The password and a random salt go through Argon2id to a master key,
// which yields two subkeys: one is stored to recognise the password, the other encrypts the secret
// key. UnsealKey repeats that path at the cost stored with the key, and compares the first subkey
// before it decrypts with the second. Secrets live in CSecret, whose IsValid must be checked
// before use, while everything stored is hex text.
constexpr std::size_t SALT_BYTES = crypto_pwhash_SALTBYTES;
constexpr std::size_t NONCE_BYTES = crypto_secretbox_NONCEBYTES;
// The verifier is sized with a plain 32 in SealSecret and UnsealKey, next to buffers sized by
// these constants.
static_assert(crypto_kdf_KEYBYTES == 32 && crypto_secretbox_KEYBYTES == 32, "32-byte keys");

// The two subkeys of the master key, each in a context of its own.
constexpr std::uint64_t VERIFIER_SUBKEY = 1, SEAL_SUBKEY = 2;
// Part of every derivation: with another context, both subkeys change and no key sealed before can
// be opened. The extra byte is for the terminating zero.
constexpr char KDF_CONTEXT[crypto_kdf_CONTEXTBYTES + 1] = "vxkeys01";

// sodium_bin2hex also writes a terminating zero, so two bytes need five characters, and the last
// is then dropped.
std::string Hex(const unsigned char* pData, std::size_t nSize) {
    std::string strHex(nSize * 2 + 1, '\0');
    sodium_bin2hex(strHex.data(), strHex.size(), pData, nSize);
    strHex.pop_back();
    return strHex;
}

// Exactly nSize bytes from their hex; false for anything else.
bool Bytes(const std::string& strHex, std::size_t nSize, std::vector<unsigned char>& bytes) {
    // The buffer has its full size even when the result is false, so the result must be checked,
    // not the size.
    bytes.assign(nSize, 0);
    std::size_t nLength = 0;
    return strHex.size() == nSize * 2 &&
           sodium_hex2bin(bytes.data(), nSize, strHex.data(), strHex.size(), nullptr, &nLength,
                          nullptr) == 0 &&
           nLength == nSize;
}

// The master key of one derivation, and its subkey nSubkey.
bool Derive(const std::string& strPassword, const unsigned char* pSalt, const CKeyCost& cost,
            CSecret& master) {
    // The same password, salt and cost are needed to reach the same master key, which is why salt
    // and cost are stored with it. Fails when the memory asked for cannot be had.
    return master.IsValid() &&
           crypto_pwhash(master.Data(), master.Size(), strPassword.data(), strPassword.size(),
                         pSalt, cost.nPasses, cost.nMemoryBytes, crypto_pwhash_ALG_ARGON2ID13) == 0;
}
// The derivation is one-way, so the stored verifier reveals neither the master key nor the sealing
// subkey.
bool Subkey(const CSecret& master, std::uint64_t nSubkey, CSecret& subkey) {
    return subkey.IsValid() && crypto_kdf_derive_from_key(subkey.Data(), subkey.Size(), nSubkey,
                                                          KDF_CONTEXT, master.Data()) == 0;
}

// Twelve digits at most, so std::stoull cannot overflow. "007" gives 7; "0", a sign or a space is
// refused.
bool Positive(const std::string& strText, unsigned long long& nValue) {
    if (strText.empty() || strText.size() > 12 ||
        strText.find_first_not_of("0123456789") != std::string::npos)
        return false;
    nValue = std::stoull(strText);
    return nValue > 0;
}

}  // namespace

bool SodiumReady() {
    // Runs once, on first use, and later calls get the same answer. sodium_init returns 1 when the
    // library was already started, which counts as ready.
    static const bool s_bReady = sodium_init() >= 0;
    return s_bReady;
}

namespace {
CKeyCost g_sealingCost = LEAST_KEY_COST;
}

const CKeyCost& SealingCost() {
    return g_sealingCost;
}

// Keys already sealed keep the cost stored with them; this changes only what SealingCost returns
// from now on.
void SetSealingCost(const CKeyCost& cost) {
    g_sealingCost = cost;
}

// The public key is not in the text, so it has to be kept beside it and handed to ParseSealedKey.
std::string SealedKeyText(const CSealedKey& key) {
    return KeyCostText(key.cost) + " " + key.strSalt + " " + key.strVerifier + " " + key.strSealed;
}

// Splits at every space, so a doubled space makes an empty fifth part and the text is refused. The
// hex is not checked until UnsealKey, and key is left as it was on failure.
bool ParseSealedKey(const std::string& strText, const std::string& strPublicKey, CSealedKey& key) {
    std::vector<std::string> parts;
    std::size_t nStart = 0;
    for (std::size_t nSpace = strText.find(' '); nSpace != std::string::npos;
         nSpace = strText.find(' ', nStart)) {
        parts.push_back(strText.substr(nStart, nSpace - nStart));
        nStart = nSpace + 1;
    }
    parts.push_back(strText.substr(nStart));
    CSealedKey parsed;
    if (parts.size() != 4 || !ParseKeyCost(parts[0], parsed.cost))
        return false;
    parsed.strPublicKey = strPublicKey;
    parsed.strSalt = parts[1];
    parsed.strVerifier = parts[2];
    parsed.strSealed = parts[3];
    key = parsed;
    return true;
}

// Memory is written in whole MiB: 67108864 bytes become 64. A cost must be a whole number of MiB,
// or the one read back would derive a different key.
std::string KeyCostText(const CKeyCost& cost) {
    return "argon2id;passes=" + std::to_string(cost.nPasses) +
           ";memory_mib=" + std::to_string(cost.nMemoryBytes >> 20);
}

// "argon2id;passes=3;memory_mib=64" gives 3 passes and 67108864 bytes. The upper limits keep a
// stored text from asking for unbounded time or memory, and cost is written only once everything
// has passed.
bool ParseKeyCost(const std::string& strText, CKeyCost& cost) {
    const std::string strPasses = "argon2id;passes=", strMemory = ";memory_mib=";
    const std::size_t nMemory = strText.find(strMemory);
    unsigned long long nPasses = 0, nMib = 0;
    if (strText.rfind(strPasses, 0) != 0 || nMemory == std::string::npos ||
        !Positive(strText.substr(strPasses.size(), nMemory - strPasses.size()), nPasses) ||
        !Positive(strText.substr(nMemory + strMemory.size()), nMib) || nPasses > 100 ||
        nMib > (std::size_t{crypto_pwhash_MEMLIMIT_MAX} >> 20) || nMib > 65536)
        return false;
    cost.nPasses = nPasses;
    cost.nMemoryBytes = static_cast<std::size_t>(nMib) << 20;
    return true;
}

// sodium_malloc needs the library started first. If either fails, the size is 0 and callers must
// find out through IsValid.
CSecret::CSecret(std::size_t nSize) {
    if (SodiumReady())
        m_pData = static_cast<unsigned char*>(sodium_malloc(nSize));
    m_nSize = m_pData != nullptr ? nSize : 0;
}

CSecret::~CSecret() {
    sodium_free(m_pData);  // wipes first; null is fine
}

namespace {

// secret (whose public half is strPublicKey) sealed under strPassword at cost, with a new salt.
bool SealSecret(const CSecret& secret, const std::string& strPublicKey,
                const std::string& strPassword, const CKeyCost& cost, CSealedKey& key,
                std::string& strError) {
    CSecret master(crypto_kdf_KEYBYTES), verifier(32), seal(crypto_secretbox_KEYBYTES);
    unsigned char salt[SALT_BYTES];
    // One buffer holds nonce, authentication tag and encrypted key in that order: 24 + 16 + 64 =
    // 104 bytes, or 208 hex digits.
    std::vector<unsigned char> sealed(NONCE_BYTES + crypto_secretbox_MACBYTES +
                                      crypto_sign_SECRETKEYBYTES);
    if (!secret.IsValid() || !verifier.IsValid() || !seal.IsValid()) {
        strError = "no key could be sealed: the key library could not start, or memory is short";
        return false;
    }
    randombytes_buf(salt, sizeof salt);
    randombytes_buf(sealed.data(), NONCE_BYTES);
    if (!Derive(strPassword, salt, cost, master) || !Subkey(master, VERIFIER_SUBKEY, verifier) ||
        !Subkey(master, SEAL_SUBKEY, seal) ||
        crypto_secretbox_easy(sealed.data() + NONCE_BYTES, secret.Data(), secret.Size(),
                              sealed.data(), seal.Data()) != 0) {
        strError = "the password could not be derived: not enough memory for " +
                   std::to_string(cost.nMemoryBytes >> 20) + " MiB";
        return false;
    }
    // Filled in only after every step has succeeded, so a failure leaves the caller's key
    // untouched.
    key.strPublicKey = strPublicKey;
    key.strSalt = Hex(salt, sizeof salt);
    key.cost = cost;
    key.strVerifier = Hex(verifier.Data(), verifier.Size());
    key.strSealed = Hex(sealed.data(), sealed.size());
    return true;
}

}  // namespace

bool MakeSealedKey(const std::string& strPassword, const CKeyCost& cost, CSealedKey& key,
                   std::unique_ptr<CSecret>* ppSecret, std::string& strError) {
    auto pSecret = std::make_unique<CSecret>(crypto_sign_SECRETKEYBYTES);
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    if (!pSecret->IsValid() || crypto_sign_keypair(publicKey, pSecret->Data()) != 0) {
        strError = "no key could be made: the key library could not start, or memory is short";
        return false;
    }
    if (!SealSecret(*pSecret, Hex(publicKey, sizeof publicKey), strPassword, cost, key, strError))
        return false;
    // A caller that needs only the sealed form passes null, and the secret is wiped on return.
    if (ppSecret != nullptr)
        *ppSecret = std::move(pSecret);
    return true;
}

// The key pair stays the same, so signatures made earlier still hold by the same public key; salt,
// nonce and verifier are new.
bool ResealKey(const CSecret& secret, const std::string& strPublicKey,
               const std::string& strPassword, const CKeyCost& cost, CSealedKey& key,
               std::string& strError) {
    return SealSecret(secret, strPublicKey, strPassword, cost, key, strError);
}

// Less in either measure is enough, so this is no ordering to sort by: 3 passes with 64 MiB and 2
// passes with 128 MiB each cost less than the other.
bool CostsLess(const CKeyCost& cost, const CKeyCost& than) {
    return cost.nMemoryBytes < than.nMemoryBytes || cost.nPasses < than.nPasses;
}

CUnsealResult UnsealKey(const CSealedKey& key, const std::string& strPassword,
                        std::unique_ptr<CSecret>& pSecret) {
    // Cleared first, so pSecret is null after every result but Unsealed.
    pSecret.reset();
    std::vector<unsigned char> salt, verifier, sealed;
    // Malformed fields are turned away before the slow derivation, and as Failed, since no
    // password could open them.
    if (!Bytes(key.strSalt, SALT_BYTES, salt) || !Bytes(key.strVerifier, 32, verifier) ||
        !Bytes(key.strSealed, NONCE_BYTES + crypto_secretbox_MACBYTES + crypto_sign_SECRETKEYBYTES,
               sealed))
        return CUnsealResult::Failed;
    CSecret master(crypto_kdf_KEYBYTES), mine(32), seal(crypto_secretbox_KEYBYTES);
    if (!mine.IsValid() || !seal.IsValid() || !Derive(strPassword, salt.data(), key.cost, master) ||
        !Subkey(master, VERIFIER_SUBKEY, mine))
        return CUnsealResult::Failed;
    // Compared in constant time, so the time taken does not tell how many bytes agree.
    if (sodium_memcmp(mine.Data(), verifier.data(), verifier.size()) != 0)
        return CUnsealResult::WrongPassword;
    auto pKey = std::make_unique<CSecret>(crypto_sign_SECRETKEYBYTES);
    // The password is already known to match here, so a sealed key that does not open is reported
    // as Failed, not as WrongPassword.
    if (!pKey->IsValid() || !Subkey(master, SEAL_SUBKEY, seal) ||
        crypto_secretbox_open_easy(pKey->Data(), sealed.data() + NONCE_BYTES,
                                   sealed.size() - NONCE_BYTES, sealed.data(), seal.Data()) != 0)
        return CUnsealResult::Failed;
    // The key unsealed must be the one whose public half the archive shows.
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    crypto_sign_ed25519_sk_to_pk(publicKey, pKey->Data());
    if (Hex(publicKey, sizeof publicKey) != key.strPublicKey)
        return CUnsealResult::Failed;
    pSecret = std::move(pKey);
    return CUnsealResult::Unsealed;
}

// Does the derivation work of a wrong password in UnsealKey at the same cost, and keeps nothing.
// The zero salt does no harm, because no result is stored or compared.
void UnsealNothing(const std::string& strPassword, const CKeyCost& cost) {
    unsigned char salt[SALT_BYTES] = {};
    CSecret master(crypto_kdf_KEYBYTES), mine(32);
    if (Derive(strPassword, salt, cost, master))
        Subkey(master, VERIFIER_SUBKEY, mine);
}

// The secret must be valid, which is not checked here. Ed25519 is deterministic: the same key and
// text give the same 128 hex digits.
std::string SignText(const CSecret& secret, const std::string& strText) {
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(strText.data()),
                         strText.size(), secret.Data());
    return Hex(signature, sizeof signature);
}

// A key that is not 64 hex digits or a signature that is not 128 gives false, just as a signature
// that does not match does.
bool SignatureHolds(const std::string& strPublicKey, const std::string& strText,
                    const std::string& strSignature) {
    std::vector<unsigned char> publicKey, signature;
    return SodiumReady() && Bytes(strPublicKey, crypto_sign_PUBLICKEYBYTES, publicKey) &&
           Bytes(strSignature, crypto_sign_BYTES, signature) &&
           crypto_sign_verify_detached(signature.data(),
                                       reinterpret_cast<const unsigned char*>(strText.data()),
                                       strText.size(), publicKey.data()) == 0;
}

// Hashes the 32 raw bytes, not their hex, so the case of the digits makes no difference. The first
// 32 hex digits of the SHA-256 are kept, and a malformed key gives an empty string.
std::string KeyFingerprint(const std::string& strPublicKey) {
    std::vector<unsigned char> publicKey;
    if (!Bytes(strPublicKey, crypto_sign_PUBLICKEYBYTES, publicKey))
        return std::string();
    const CDigest digest = Sha256(publicKey.data(), publicKey.size());
    return "ed25519:" + HexOf(digest).substr(0, 32);
}
