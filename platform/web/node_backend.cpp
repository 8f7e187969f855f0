// SPDX-License-Identifier: GPL-3.0-or-later
// The Node.js build runs the program headless only (the tests' scripted runs): it has neither a
// window nor an audio device.
#include "platform/audio/audio_device.h"
#include "platform/dos/webdav.h"
#include "platform/window/window_backend.h"

namespace plat::detail {

bool startWindow(const Options&, std::string& error) {
    error = "this build has no window";
    return false;
}

void stopWindow() {}

bool showWindowMessage(const std::string&) {
    return false;
}

}  // namespace plat::detail

namespace plat::audio::device {

bool open(int, Fill) {
    return false;
}
void play() {}
int64_t restart() {
    return 0;
}
void close() {}
void shutdown() {}
std::string lastError() {
    return "this build has no audio device";
}
bool mayOpenLater() {
    return false;
}
int silenceBeforeCloseMs() {
    return 0;
}
int64_t delayUs() {
    return -1;
}

}  // namespace plat::audio::device

// No WebDAV transport: a remote drive's server never answers.
namespace plat::detail::dav {

Reply send(const Request&) {
    return {};
}

}  // namespace plat::detail::dav
