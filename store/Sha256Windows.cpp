// VexloSoft — SHA-256 through the system's cryptography (CNG).
#include <windows.h>

#include <bcrypt.h>

#include <algorithm>
#include <stdexcept>

#include "store/Sha256.h"

namespace {

// The algorithm provider, opened once for the process (the handles are thread-safe).
BCRYPT_ALG_HANDLE Sha256Provider() {
    // The first caller opens the provider while other threads wait. A failure is kept as well: the
    // null stays for the life of the process, and each later constructor throws.
    static const BCRYPT_ALG_HANDLE s_hProvider = [] {
        BCRYPT_ALG_HANDLE h = nullptr;
        return BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&h, BCRYPT_SHA256_ALGORITHM, nullptr, 0))
                   ? h
                   : nullptr;
    }();
    return s_hProvider;
}

}  // namespace

struct CSha256::CState {
    // Stays null until BCryptCreateHash succeeds, which is what the destructor tests.
    BCRYPT_HASH_HANDLE hHash = nullptr;
};

CSha256::CSha256() : m_pState(std::make_unique<CState>()) {
    if (Sha256Provider() == nullptr ||
        !BCRYPT_SUCCESS(
            BCryptCreateHash(Sha256Provider(), &m_pState->hHash, nullptr, 0, nullptr, 0, 0)))
        throw std::runtime_error("SHA-256 is not available from the system");
}

CSha256::~CSha256() {
    if (m_pState->hHash != nullptr)
        BCryptDestroyHash(m_pState->hHash);
}

void CSha256::Update(const void* pData, std::size_t nLength) {
    auto* p = static_cast<PUCHAR>(const_cast<void*>(pData));
    while (nLength > 0) {
        // CNG takes a 32-bit length, so longer input goes in pieces of at most 1 GiB: 2.5 GiB is
        // hashed as 1, 1 and 0.5.
        const ULONG nPiece = static_cast<ULONG>(std::min<std::size_t>(nLength, 1u << 30));
        BCryptHashData(m_pState->hHash, p, nPiece, 0);
        p += nPiece;
        nLength -= nPiece;
    }
}

CDigest CSha256::Final() {
    CDigest digest{};
    BCryptFinishHash(m_pState->hHash, digest.data(), static_cast<ULONG>(digest.size()), 0);
    return digest;
}

// With nLength 0 the loop in Update does not run, pData is not read, and the result is the digest
// of no bytes.
CDigest Sha256(const void* pData, std::size_t nLength) {
    CSha256 hash;
    hash.Update(pData, nLength);
    return hash.Final();
}
