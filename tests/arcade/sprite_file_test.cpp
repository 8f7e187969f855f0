// SPDX-License-Identifier: GPL-3.0-or-later
// The sprite files: the reader refuses bad counts, offsets and short entries without reading
// outside the file; the built files and the program's own frames read back whole.
#include "arcade/sprite_file.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "arcade/arcade_internal.h"
#include "tests/arcade/arcade_fixture.h"
#include "toolkit/resources/art_format.h"
#include "toolkit/resources/embedded_art.h"

namespace arcade_test {
namespace {

// A file of entries with the given pixel bytes (each after its 16-byte header).
std::vector<uint8_t> spriteFile(const std::vector<std::vector<uint8_t>>& entries) {
    // The table takes 2 bytes for the count and 2 for each offset, so two entries begin at byte 6.
    // Byte 1 stays 0, and the count must fit in byte 0.
    std::vector<uint8_t> file(2 + 2 * entries.size(), 0);
    file[0] = static_cast<uint8_t>(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        // The offset is taken before the header is appended, so it points at the entry's header,
        // counted from the start of the file, low byte first.
        file[2 + 2 * i] = static_cast<uint8_t>(file.size());
        file[3 + 2 * i] = static_cast<uint8_t>(file.size() >> 8);
        file.insert(file.end(), 16, 0xEE);
        file.insert(file.end(), entries[i].begin(), entries[i].end());
    }
    return file;
}

// Targets for a two-entry file, of 4 and 3 bytes. The spans view the vectors, so storage must stay
// declared before spans, and a copied Buffers would still point into the original.
struct Buffers {
    std::array<std::vector<uint8_t>, 2> storage{std::vector<uint8_t>(4), std::vector<uint8_t>(3)};
    std::array<std::span<uint8_t>, 2> spans{storage[0], storage[1]};
};

TEST(SpriteFile, EntriesGoToTheirBuffersAndTheLastMayEndWithTheFile) {
    // The first entry carries a spare fifth byte, which must not reach its 4-byte buffer. The
    // second ends exactly at the end of the file, which must not count as short.
    const std::vector<uint8_t> file = spriteFile({{1, 2, 3, 4, 9}, {5, 6, 7}});
    Buffers b;
    ASSERT_TRUE(readSpriteEntries(file, b.spans));
    EXPECT_EQ(b.storage[0], (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(b.storage[1], (std::vector<uint8_t>{5, 6, 7}));
}

TEST(SpriteFile, DamagedFilesAreRefused) {
    // Layout of the sound file: bytes 2 0 6 0 26 0, the first entry at 6 to 25 (16 + 4 bytes), the
    // second at 26 to 44 (16 + 3 bytes). The patches below rely on these positions.
    const std::vector<uint8_t> good = spriteFile({{1, 2, 3, 4}, {5, 6, 7}});
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {{"empty", {}}, {"one byte", {2}}};
    // Patches one byte in a fresh copy, so each case has a single change and the sound file stays
    // intact.
    auto changed = [&](const char* what, size_t at, uint8_t value) {
        std::vector<uint8_t> b = good;
        b[at] = value;
        cases.push_back({what, b});
    };
    // Three entries would stretch the table to 8 bytes, over the first entry at 6, and do not
    // match the two buffers.
    changed("count above the table", 0, 3);
    changed("count below it", 0, 1);
    changed("offset inside the table", 2, 2);
    // Byte 5 is the high byte of the second offset, so 0x001A becomes 0x401A, far beyond the 45
    // bytes of the file.
    changed("offset past the end", 5, 0x40);
    changed("offsets backwards", 4, 3);
    cases.push_back({"table cut off", {2, 0, 6}});
    // The file itself is long enough here: a fourth byte could be read at 25, but that is already
    // the second entry's header. An entry must therefore be bounded by the next offset, not just
    // by the end of the file.
    cases.push_back({"first entry short", spriteFile({{1, 2, 3}, {5, 6, 7}})});
    cases.push_back({"last entry short", spriteFile({{1, 2, 3, 4}, {5, 6}})});
    for (const Case& c : cases) {
        Buffers b;
        EXPECT_FALSE(readSpriteEntries(c.bytes, b.spans)) << c.what;
    }
}

// Every entry of the built frames has the size its frame table gives, in both variants; the
// loaders read the shipped files and the program's frames whole.
class BuiltSpriteFiles : public ArcadeTest {};

TEST_F(BuiltSpriteFiles, FramesHaveTheSizesOfTheirTables) {
    const char* const kCga[arcade::kClipFileCount][2] = {{"cga/CLIPS1.CGA", "cga/MCLIPS1.CGA"},
                                                         {"cga/CLIPS2.CGA", "cga/MCLIPS2.CGA"}};
    const char* const kEmbedded[arcade::kClipFileCount] = {"arcadeClips1", "arcadeClips2"};
    for (int file = 0; file < arcade::kClipFileCount; ++file) {
        const std::string embedded = kEmbedded[file];
        // For each clip file, the picture and its mask in both depths, since all four must agree
        // with the one size table.
        const std::vector<std::pair<std::vector<uint8_t>, PixelDepth>> variants = {
            {game_.read(kCga[file][0]), PixelDepth::Cga},
            {game_.read(kCga[file][1]), PixelDepth::Cga},
            {std::vector<uint8_t>(embeddedArt(embedded).begin(), embeddedArt(embedded).end()),
             PixelDepth::Ega},
            {std::vector<uint8_t>(embeddedArt(embedded + "Mask").begin(),
                                  embeddedArt(embedded + "Mask").end()),
             PixelDepth::Ega}};
        for (const auto& [bytes, depth] : variants) {
            const DecodedCollection decoded = decodeCollection(bytes, depth);
            ASSERT_TRUE(decoded.ok()) << file;
            // Must stop the test on a mismatch, because the loop below indexes the images by the
            // table's count.
            ASSERT_EQ(static_cast<int>(decoded.images.size()), arcade::clipEntryCount(file));
            for (int e = 0; e < arcade::clipEntryCount(file); ++e) {
                const TkRect size = arcade::clipEntrySize(file, e);
                EXPECT_EQ(decoded.images[e].width, size.right) << file << " entry " << e;
                EXPECT_EQ(decoded.images[e].height, size.bottom) << file << " entry " << e;
            }
        }
    }
    for (const char* name : {"ega/STATS.EGA", "cga/STATS.CGA"}) {
        const DecodedCollection decoded =
            decodeCollection(game_.read(name), name[0] == 'e' ? PixelDepth::Ega : PixelDepth::Cga);
        ASSERT_TRUE(decoded.ok()) << name;
        ASSERT_EQ(decoded.images.size(), 4u);
        for (const ImageRecord& r : decoded.images) {
            EXPECT_EQ(r.width, 64);
            EXPECT_EQ(r.height, 32);
            EXPECT_LE(size_t(r.rowBytes) * r.height, 1100u);
        }
    }
}

TEST_F(BuiltSpriteFiles, LoadersReadEveryFileOnEveryDisplay) {
    for (int16_t display : {4, 3, 2}) {
        run("", [&] {
            startGame();
            shellState.displayCode = display;
            EXPECT_EQ(arcade::loadStationPictures(), nullptr) << display;
            // Both loaders return null on success. The art is released before the next display
            // code is tried, so each pass loads its own.
            EXPECT_EQ(arcade::loadArcadeFrames(), nullptr) << display;
            arcade::releaseArcadeArt();
        });
    }
}

}  // namespace
}  // namespace arcade_test
