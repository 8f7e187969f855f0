// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's audio device: WebAudio, through page.js. Browsers let a page sound only after the
// user has pressed a key or clicked on it, so until then the device "may open later" and the
// program keeps the machine's time itself. The page calls quorbix_fill_audio for every block
// while the device plays; a device closed for silence suspends the page's audio altogether.
#include <emscripten.h>

#include <algorithm>
#include <vector>

#include "platform/audio/audio_device.h"

EM_JS(int, web_audio_open, (int sampleRate, int blockSamples),
      { return Module.web.audioOpen(sampleRate, blockSamples) ? 1 : 0; });
EM_JS(int, web_audio_may_open_later, (), { return Module.web.audioMayOpenLater() ? 1 : 0; });
EM_JS(void, web_audio_play, (), { Module.web.audioPlay(); });
EM_JS(void, web_audio_close, (), { Module.web.audioClose(); });

namespace plat::audio::device {
namespace {

// The page's ScriptProcessor asks for 2,048 samples at a time.
constexpr int kBlockSamples = 2048;
// Suspending and resuming the page's audio is cheap, but resuming takes the browser a moment.
constexpr int kSilenceBeforeCloseMs = 1000;

Fill fillFunction = nullptr;
std::vector<int16_t> block;

}  // namespace

bool open(int sampleRate, Fill fill) {
    fillFunction = fill;
    block.assign(kBlockSamples, 0);
    return web_audio_open(sampleRate, kBlockSamples) != 0;
}

int64_t restart() {
    return 0;
}

int silenceBeforeCloseMs() {
    return kSilenceBeforeCloseMs;
}

int64_t delayUs() {
    return -1;
}

void play() {
    web_audio_play();
}

void close() {
    web_audio_close();
}

void shutdown() {
    close();
    fillFunction = nullptr;
}

std::string lastError() {
    return "this browser has no WebAudio";
}

bool mayOpenLater() {
    return web_audio_may_open_later() != 0;
}

}  // namespace plat::audio::device

// Called by the page with the number of samples it wants (its own block size); answers where
// they are.
extern "C" EMSCRIPTEN_KEEPALIVE const int16_t* quorbix_fill_audio(int samples) {
    using namespace plat::audio::device;
    const auto n = static_cast<size_t>(std::max(samples, 0));
    if (block.size() < n) block.resize(n);
    if (fillFunction) {
        fillFunction(block.data(), n);
    } else {
        std::fill_n(block.begin(), n, int16_t{0});
    }
    return block.data();
}
