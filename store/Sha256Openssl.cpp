// VexloSoft — SHA-256 through OpenSSL's libcrypto.
#include <openssl/evp.h>

#include <stdexcept>

#include "store/Sha256.h"

namespace {

// SHA-256 fetched from the provider once: a fetch per hash would cost more than the hash.
const EVP_MD* Sha256Method() {
    static EVP_MD* const s_pMethod = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    if (s_pMethod == nullptr)
        throw std::runtime_error("SHA-256 is not available from libcrypto");
    return s_pMethod;
}

struct CContextFree {
    void operator()(EVP_MD_CTX* p) const { EVP_MD_CTX_free(p); }
};

}  // namespace

struct CSha256::CState {
    EVP_MD_CTX* pContext = nullptr;
};

CSha256::CSha256() : m_pState(std::make_unique<CState>()) {
    m_pState->pContext = EVP_MD_CTX_new();
    if (m_pState->pContext == nullptr ||
        EVP_DigestInit_ex2(m_pState->pContext, Sha256Method(), nullptr) != 1)
        throw std::runtime_error("SHA-256 is not available from libcrypto");
}

CSha256::~CSha256() {
    EVP_MD_CTX_free(m_pState->pContext);
}

void CSha256::Update(const void* pData, std::size_t nLength) {
    EVP_DigestUpdate(m_pState->pContext, pData, nLength);
}

CDigest CSha256::Final() {
    CDigest digest{};
    unsigned nLength = 0;
    EVP_DigestFinal_ex(m_pState->pContext, digest.data(), &nLength);
    return digest;
}

CDigest Sha256(const void* pData, std::size_t nLength) {
    // One context a thread, used again: a record is hashed in well under a microsecond.
    thread_local const std::unique_ptr<EVP_MD_CTX, CContextFree> t_pContext(EVP_MD_CTX_new());
    CDigest digest{};
    unsigned nDigest = 0;
    if (!t_pContext || EVP_DigestInit_ex2(t_pContext.get(), Sha256Method(), nullptr) != 1 ||
        EVP_DigestUpdate(t_pContext.get(), pData, nLength) != 1 ||
        EVP_DigestFinal_ex(t_pContext.get(), digest.data(), &nDigest) != 1)
        throw std::runtime_error("SHA-256 failed in libcrypto");
    return digest;
}
