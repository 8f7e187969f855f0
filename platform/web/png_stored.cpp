// SPDX-License-Identifier: GPL-3.0-or-later
// PNG files without libpng (the browser's builds have none): the rows go into the zlib stream
// as stored, uncompressed blocks. The files are larger than compressed ones, with the same
// pixels; screenshots and printed pages are few and small.
#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "platform/platform_state.h"

namespace plat::detail {
namespace {

// A stored block gives its length in 16 bits, so 65,535 bytes is the most one block can hold.
constexpr size_t kLargestStoredBlock = 65535;

// Entry n is the CRC remainder of the single byte n, worked out bit by bit with the reflected
// polynomial. The table is built on the first call and shared afterwards.
const std::array<uint32_t, 256>& crcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// Returns the running register without the final inversion; putChunk applies that itself.
uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0xFFFFFFFFu) {
    const auto& table = crcTable();
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

// Reducing at every step keeps both sums below 65,536, so they pack into one word without
// overlapping. Empty data gives 1.
uint32_t adler32(const std::vector<uint8_t>& data) {
    uint32_t a = 1, b = 0;
    for (const uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

void putBigEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// The length counts the body alone, while the CRC covers the type and the body but not the length.
// `type` must have at least four characters.
void putChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
    putBigEndian(out, static_cast<uint32_t>(body.size()));
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    putBigEndian(out, crc32(out.data() + typeAt, out.size() - typeAt) ^ 0xFFFFFFFFu);
}

// The zlib stream of `raw` in stored blocks.
std::vector<uint8_t> storedZlib(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> z = {0x78, 0x01};
    size_t at = 0;
    // The body runs at least once, so empty input still gets the final block a stream needs.
    // 70,000 bytes become blocks of 65,535 and 4,465, with only the second marked last.
    do {
        const size_t n = std::min(kLargestStoredBlock, raw.size() - at);
        const bool last = at + n == raw.size();
        // Bit 0 marks the last block; the zero bits above it mean "stored".
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        // The length's complement follows it, low byte first: 4,465 (0x1171) is written 71 11 8E
        // EE.
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < raw.size());
    // The checksum is of the raw bytes, without block headers, and is big-endian, unlike the block
    // lengths.
    putBigEndian(z, adler32(raw));
    return z;
}

std::vector<uint8_t> pngBytes(const PngImage& image) {
    const size_t rowBytes = static_cast<size_t>(image.width) * image.channels;
    std::vector<uint8_t> raw;
    raw.reserve((rowBytes + 1) * image.height);
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);  // filter: none
        const uint8_t* row = image.pixels + static_cast<size_t>(y) * rowBytes;
        raw.insert(raw.end(), row, row + rowBytes);
    }
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    putBigEndian(header, static_cast<uint32_t>(image.width));
    putBigEndian(header, static_cast<uint32_t>(image.height));
    // Eight bits per sample; one channel is grey, any other count is declared RGB.
    header.insert(header.end(), {8, static_cast<uint8_t>(image.channels == 1 ? 0 : 2), 0, 0, 0});
    putChunk(out, "IHDR", header);
    // This chunk must come before IDAT. 300 dpi becomes 11,811 pixels per metre.
    if (image.dpi > 0) {
        // The physical size, so that a viewer prints it as large as it was meant to be.
        const auto perMetre = static_cast<uint32_t>(image.dpi / 0.0254 + 0.5);
        std::vector<uint8_t> physical;
        putBigEndian(physical, perMetre);
        putBigEndian(physical, perMetre);
        physical.push_back(1);  // unit: the metre
        putChunk(out, "pHYs", physical);
    }
    putChunk(out, "IDAT", storedZlib(raw));
    putChunk(out, "IEND", {});
    return out;
}

}  // namespace

bool writePng(const std::string& path, const PngImage& image) {
    if (image.width <= 0 || image.height <= 0) return false;
    const std::vector<uint8_t> bytes = pngBytes(image);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed even after a short write, and a failed close counts as failure because
    // buffered bytes may only be written then.
    return std::fclose(file) == 0 && written;
}

}  // namespace plat::detail
