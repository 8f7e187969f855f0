// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/audio_wav.h"

#include <array>

#include "platform/audio/pit.h"

namespace plat::hw {

namespace {

// Builds a fixed 44-byte header and streams 16-bit samples after it. open writes the header with a
// data size of zero, append counts the bytes it adds, and finish goes back to the start to write
// the header again with that count. Until finish runs, the sizes in the file stay those of an
// empty recording.
constexpr size_t kHeaderBytes = 44;

// Low byte first whatever the host's own order: 0x1234 is stored as 34 12.
void put16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void put32(uint8_t* at, uint32_t value) {
    put16(at, static_cast<uint16_t>(value));
    put16(at + 2, static_cast<uint16_t>(value >> 16));
}

std::array<uint8_t, kHeaderBytes> header(uint32_t dataBytes) {
    std::array<uint8_t, kHeaderBytes> h{'R', 'I', 'F', 'F', 0,   0,   0,   0, 'W', 'A', 'V',
                                        'E', 'f', 'm', 't', ' ', 0,   0,   0, 0,   0,   0,
                                        0,   0,   0,   0,   0,   0,   0,   0, 0,   0,   0,
                                        0,   0,   0,   'd', 'a', 't', 'a', 0, 0,   0,   0};
    // The RIFF size leaves out its own first 8 bytes, hence 44 - 8 = 36; 960 data bytes give 996.
    put32(&h[4], 36 + dataBytes);
    put32(&h[16], 16);  // fmt chunk size
    put16(&h[20], 1);   // PCM
    put16(&h[22], 1);   // mono
    put32(&h[24], kSampleRate);
    put32(&h[28], kSampleRate * 2);  // bytes per second
    put16(&h[32], 2);                // bytes per frame
    put16(&h[34], 16);               // bits per sample
    put32(&h[40], dataBytes);
    return h;
}

}  // namespace

bool WavWriter::open(const std::string& path) {
    file_.open(path, std::ios::binary | std::ios::trunc);
    if (!file_) return false;
    dataBytes_ = 0;
    const auto h = header(0);
    file_.write(reinterpret_cast<const char*>(h.data()), h.size());
    return static_cast<bool>(file_);
}

void WavWriter::append(std::span<const int16_t> samples) {
    if (!file_.is_open()) return;
    std::string bytes(samples.size() * 2, '\0');
    for (size_t i = 0; i < samples.size(); ++i) {
        // The unsigned cast keeps the two's complement bits, so -2 becomes 0xFFFE and is stored as
        // FE FF.
        const auto v = static_cast<uint16_t>(samples[i]);
        bytes[2 * i] = static_cast<char>(v & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(v >> 8);
    }
    file_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    dataBytes_ += static_cast<uint32_t>(bytes.size());
}

void WavWriter::finish() {
    if (!file_.is_open()) return;
    const auto h = header(dataBytes_);
    // The new header has the same length, so it replaces the old one without touching the samples.
    // Closing afterwards makes a second finish do nothing.
    file_.seekp(0);
    file_.write(reinterpret_cast<const char*>(h.data()), h.size());
    file_.close();
}

}  // namespace plat::hw
