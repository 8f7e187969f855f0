// SPDX-License-Identifier: GPL-3.0-or-later
// Little-endian words: the byte order of the DOS files, and words that would leave the buffer.
#include "core/little_endian.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

TEST(LittleEndian, LowByteFirst) {
    std::array<uint8_t, 6> bytes{};
    writeLe16(bytes, 0, 0x1234);
    writeLe32(bytes, 2, 0xA1B2C3D4);
    EXPECT_EQ(bytes, (std::array<uint8_t, 6>{0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1}));
    EXPECT_EQ(readLe16(bytes, 0), 0x1234);
    EXPECT_EQ(readLe16(bytes, 1), 0xD412);
    EXPECT_EQ(readLe32(bytes, 2), 0xA1B2C3D4u);
}

TEST(LittleEndian, AWordOutsideTheBufferIsNeitherReadNorWritten) {
    std::array<uint8_t, 3> bytes{1, 2, 3};
    for (size_t at : {size_t{2}, size_t{3}, SIZE_MAX}) {
        EXPECT_EQ(readLe16(bytes, at), 0) << at;
        writeLe16(bytes, at, 0xFFFF);
    }
    EXPECT_EQ(readLe32(bytes, 0), 0u);
    writeLe32(bytes, 0, 0xFFFFFFFF);
    EXPECT_EQ(bytes, (std::array<uint8_t, 3>{1, 2, 3}));
}

}  // namespace
