// VexloSoft — the counter's 192-byte record block as it travels on the wire.
#pragma once

#include <array>
#include <cstddef>

constexpr std::size_t RECORD_SIZE = 192;

// One record exactly as the counter sends it: the evidence every text is decoded from.
using CRecordBlock = std::array<unsigned char, RECORD_SIZE>;
