// VexloSoft — SHA-256 through OpenSSL's libcrypto.
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <stdexcept>

#include "archive/Sha256.h"

// Computes SHA-256 with libcrypto in two ways: CSha256 takes a message in pieces through an EVP
// context, and Sha256 hashes one buffer in a single call, both giving the same digest for the same
// bytes.
struct CSha256::CState {
    EVP_MD_CTX* pContext = nullptr;
};

CSha256::CSha256() : m_pState(std::make_unique<CState>()) {
    m_pState->pContext = EVP_MD_CTX_new();
    if (m_pState->pContext == nullptr ||
        EVP_DigestInit_ex(m_pState->pContext, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 is not available from libcrypto");
}

CSha256::~CSha256() {
    EVP_MD_CTX_free(m_pState->pContext);
}

void CSha256::Update(const void* pData, std::size_t nLength) {
    EVP_DigestUpdate(m_pState->pContext, pData, nLength);
}

// Ends the message. The context is not initialised again, so an object serves for one message and
// takes no Update after this.
CDigest CSha256::Final() {
    CDigest digest{};
    unsigned nLength = 0;
    EVP_DigestFinal_ex(m_pState->pContext, digest.data(), &nLength);
    return digest;
}

CDigest Sha256(const void* pData, std::size_t nLength) {
    // One-shot, without a context to allocate: a record is hashed in well under a microsecond.
    CDigest digest{};
    SHA256(static_cast<const unsigned char*>(pData), nLength, digest.data());
    return digest;
}
