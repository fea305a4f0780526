// VexloSoft — a user's signing key: an Ed25519 key pair (libsodium's crypto_sign) whose secret
// half the archive keeps sealed by the user's password. One Argon2id derivation of the password
// gives a master key; two different crypto_kdf subkeys of it are the log-in verifier and the key
// that seals the secret key, so that the verifier, which the archive shows to anyone who can read
// it, never opens the seal. The secret key is unsealed into guarded memory (sodium_malloc: no
// swap, guard pages, wiped when freed) and exists nowhere else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// libsodium started, once; false when it cannot start (no source of randomness).
bool SodiumReady();

// The cost of one derivation of a password: Argon2id's passes and memory.
struct CKeyCost {
    unsigned long long nPasses = 3;
    std::size_t nMemoryBytes = std::size_t{256} << 20;
};
// The least cost that keys are sealed with: 256 MiB and 3 passes.
constexpr CKeyCost LEAST_KEY_COST{};
// The cost that new keys are sealed with and an unknown id costs: LEAST_KEY_COST in the programs.
// Tests and benchmarks that make many keys lower it for their own process; a key keeps the cost
// it was sealed with, so any program opens it.
const CKeyCost& SealingCost();
void SetSealingCost(const CKeyCost& cost);
// "argon2id;passes=3;memory_mib=256", and back (false for a text that is none).
std::string KeyCostText(const CKeyCost& cost);
bool ParseKeyCost(const std::string& strText, CKeyCost& cost);

// Bytes that exist only in guarded memory, wiped when they go; never copied.
class CSecret {
public:
    explicit CSecret(std::size_t nSize);
    ~CSecret();
    CSecret(const CSecret&) = delete;
    CSecret& operator=(const CSecret&) = delete;
    bool IsValid() const { return m_pData != nullptr; }
    unsigned char* Data() { return m_pData; }
    const unsigned char* Data() const { return m_pData; }
    std::size_t Size() const { return m_nSize; }

private:
    unsigned char* m_pData = nullptr;
    std::size_t m_nSize = 0;
};

// What the archive keeps of a user's key, as text (hex): none of it is secret without the
// password.
struct CSealedKey {
    std::string strPublicKey;  // 32 bytes
    std::string strSalt;       // 16 bytes, the derivation's
    CKeyCost cost;
    std::string strVerifier;  // 32 bytes: subkey 1 of the master key
    std::string strSealed;    // nonce and secretbox of the 64-byte secret key, under subkey 2
};

// The sealed key as its users' entry keeps it (the public key apart): "COST SALT VERIFIER
// SEALED"; and back (false for a text that is none).
std::string SealedKeyText(const CSealedKey& key);
bool ParseSealedKey(const std::string& strText, const std::string& strPublicKey, CSealedKey& key);

// A new key pair sealed under strPassword at cost; the secret key unsealed in *ppSecret when
// asked. False (with the reason) when memory or randomness fails.
bool MakeSealedKey(const std::string& strPassword, const CKeyCost& cost, CSealedKey& key,
                   std::unique_ptr<CSecret>* ppSecret, std::string& strError);

// The same key (unsealed in secret, its public half strPublicKey) sealed again under the same
// password at a higher cost: the archive's setting rose.
bool ResealKey(const CSecret& secret, const std::string& strPublicKey,
               const std::string& strPassword, const CKeyCost& cost, CSealedKey& key,
               std::string& strError);
// Whether cost is below than in memory or in passes.
bool CostsLess(const CKeyCost& cost, const CKeyCost& than);

enum class CUnsealResult {
    Unsealed,
    WrongPassword,
    Failed,  // memory, or a key that is not one (damaged)
};
// One derivation: the password against the verifier, then the secret key unsealed.
CUnsealResult UnsealKey(const CSealedKey& key, const std::string& strPassword,
                        std::unique_ptr<CSecret>& pSecret);
// The same derivation at cost against nothing: an unknown id costs what a wrong password costs.
void UnsealNothing(const std::string& strPassword, const CKeyCost& cost);

// The Ed25519 signature (hex) of strText by the secret key.
std::string SignText(const CSecret& secret, const std::string& strText);
// Whether strSignature (hex) is strPublicKey's (hex) signature of strText.
bool SignatureHolds(const std::string& strPublicKey, const std::string& strText,
                    const std::string& strSignature);
// The public key's fingerprint, as signed texts name a key: "ed25519:" and the first 16 bytes of
// the SHA-256 of the key, in hex.
std::string KeyFingerprint(const std::string& strPublicKey);
