// SPDX-License-Identifier: GPL-3.0-or-later
// Little-endian words in byte buffers, as the DOS program's files and memory blocks hold them.
// A word that would reach outside the buffer is not touched (a read answers 0): callers check
// their offsets against what they read. Header-only, as the file codecs that use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

inline bool wordFits(size_t bufferSize, size_t at, size_t bytes) {
    return at <= bufferSize && bufferSize - at >= bytes;
}

inline uint16_t readLe16(std::span<const uint8_t> bytes, size_t at) {
    if (!wordFits(bytes.size(), at, 2)) return 0;
    return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

inline void writeLe16(std::span<uint8_t> bytes, size_t at, uint16_t value) {
    if (!wordFits(bytes.size(), at, 2)) return;
    bytes[at] = static_cast<uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

inline uint32_t readLe32(std::span<const uint8_t> bytes, size_t at) {
    if (!wordFits(bytes.size(), at, 4)) return 0;
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
    return value;
}

inline void writeLe32(std::span<uint8_t> bytes, size_t at, uint32_t value) {
    if (!wordFits(bytes.size(), at, 4)) return;
    for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}
