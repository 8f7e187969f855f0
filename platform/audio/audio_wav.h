// SPDX-License-Identifier: GPL-3.0-or-later
// A 48 kHz 16-bit mono WAV file written as the sound is rendered; the header's sizes are
// filled in when it is finished.
#pragma once

#include <cstdint>
#include <fstream>
#include <span>
#include <string>

namespace plat::hw {

class WavWriter {
public:
    bool open(const std::string& path);
    bool isOpen() const { return file_.is_open(); }
    void append(std::span<const int16_t> samples);
    void finish();

private:
    std::ofstream file_;
    uint32_t dataBytes_ = 0;
};

}  // namespace plat::hw
