// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's audio device when there is none: the program says so in one line of its own,
// and the sound libraries underneath print nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/audio/audio.h"
#include "platform/platform_state.h"

namespace {

std::string stderrOfStartingAudio() {
    plat::Options options;  // a window's run: the real device
    plat::detail::resetState(options, false);
    ::testing::internal::CaptureStderr();
    plat::audio::start(options);
    const bool opened = plat::audio::deviceOpen();
    plat::audio::stop();
    std::string said = ::testing::internal::GetCapturedStderr();
    plat::detail::closeState();
    return opened ? std::string() : said;
}

// SDL's ALSA backend at a device that does not exist, as on a machine without a sound card:
// alsa-lib reports such failures as "ALSA lib ..." lines unless the program quietens it.
TEST(AudioDevice, NoDeviceMeansOneLineAndNothingFromAlsa) {
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("AUDIODEV", "quorbix_no_such_device", 1);
    const std::string said = stderrOfStartingAudio();
    unsetenv("AUDIODEV");
    unsetenv("SDL_AUDIODRIVER");
    if (said.find("not available") != std::string::npos)
        GTEST_SKIP() << "SDL has no ALSA: " << said;
    EXPECT_EQ(said.find("ALSA lib"), std::string::npos) << said;
    EXPECT_NE(said.find("quorbix: no audio device ("), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
}

}  // namespace
