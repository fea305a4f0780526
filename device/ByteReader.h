// VexloSoft — fixed-offset readers over one 192-byte record block.
#pragma once

#include <cstdint>

#include "device/RecordFields.h"

// The offset is a template argument so that reading past the block fails to compile.
template <std::size_t Offset>
inline unsigned ReadByte(const unsigned char* pBlock) {
    static_assert(Offset < RECORD_SIZE, "read past the record block");
    return pBlock[Offset];
}

template <std::size_t Offset>
inline unsigned ReadBE16(const unsigned char* pBlock) {
    static_assert(Offset + 2 <= RECORD_SIZE, "read past the record block");
    return (unsigned(pBlock[Offset]) << 8) | pBlock[Offset + 1];
}

template <std::size_t Offset>
inline std::uint32_t ReadBE32Bits(const unsigned char* pBlock) {
    static_assert(Offset + 4 <= RECORD_SIZE, "read past the record block");
    return (std::uint32_t(pBlock[Offset]) << 24) | (std::uint32_t(pBlock[Offset + 1]) << 16) |
           (std::uint32_t(pBlock[Offset + 2]) << 8) | std::uint32_t(pBlock[Offset + 3]);
}

// Two's-complement signed, as the counter sends counts and limits.
template <std::size_t Offset>
inline std::int32_t ReadBE32(const unsigned char* pBlock) {
    return static_cast<std::int32_t>(ReadBE32Bits<Offset>(pBlock));
}
