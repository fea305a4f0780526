// VexloSoft — SHA-256, the archive's fingerprint of records, downloads and events. One file per
// platform: Sha256Openssl.cpp (libcrypto), Sha256Windows.cpp (the system's CNG).
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>

using CDigest = std::array<unsigned char, 32>;

// A hash over bytes given in pieces.
class CSha256 {
public:
    CSha256();
    ~CSha256();
    CSha256(const CSha256&) = delete;
    CSha256& operator=(const CSha256&) = delete;

    void Update(const void* pData, std::size_t nLength);
    void Update(const std::string& strText) { Update(strText.data(), strText.size()); }
    // The digest of everything given; the object may not be used afterwards.
    CDigest Final();

private:
    struct CState;
    std::unique_ptr<CState> m_pState;
};

CDigest Sha256(const void* pData, std::size_t nLength);

// 64 lower-case hex digits.
std::string HexOf(const CDigest& digest);
