// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's audio device, 16-bit mono: the sound server's stream where there is a server
// (audio_pulse.cpp), else SDL's device, its callback on SDL's audio thread.
#include <SDL.h>
#include <dlfcn.h>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_pulse.h"

// alsa-lib's error handler, of the type snd_lib_error_handler_t: says nothing.
extern "C" {
static void quietAlsa(const char*, int, const char*, int, const char*, ...) {}
}

namespace plat::audio::device {
namespace {

// SDL's ALSA backend lets alsa-lib print its failures ("ALSA lib ... Unknown PCM default" and
// more) on standard error, which is what a machine without a sound card shows at every start;
// the program says once itself that it runs without sound. alsa-lib is reached by its name, as
// SDL loads it, so the program does not depend on it; it stays loaded, with the handler set,
// for SDL's use.
void quietenAlsa() {
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    using SetHandler = int (*)(void (*)(const char*, int, const char*, int, const char*, ...));
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(quietAlsa);
}

// SDL's blocks: 1,024 samples (21 ms) keep a sound within about 30 ms of the program, as SDL
// renders a whole block ahead; a driver that plays to nobody takes 4,096 (its thread wakes a
// quarter as often).
constexpr int kBlockSamples = 1024, kSilentDriverBlockSamples = 4096;
// Closing an SDL device waits two blocks for it to drain. The server's stream is closed once
// the silence is longer than what it holds ahead, so that closing cuts nothing audible.
constexpr int kSdlSilenceBeforeCloseMs = 1000;
constexpr int kServerSilenceBeforeCloseMs = 200;

SDL_AudioDeviceID openDevice = 0;
bool throughServer = false;  // the sound server's stream, not an SDL device
Fill fillFunction = nullptr;

void callback(void*, Uint8* stream, int len) {
    fillFunction(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(len) / 2);
}

// The sound server directly, unless SDL_AUDIODRIVER names another of SDL's drivers.
bool serverWanted() {
    const char* driver = SDL_getenv("SDL_AUDIODRIVER");
    return !driver || !*driver || SDL_strcasecmp(driver, "pulseaudio") == 0 ||
           SDL_strcasecmp(driver, "pulse") == 0;
}

int blockSamples() {
    const char* driver = SDL_GetCurrentAudioDriver();
    const bool nobody =
        driver && (SDL_strcmp(driver, "dummy") == 0 || SDL_strcmp(driver, "disk") == 0);
    return nobody ? kSilentDriverBlockSamples : kBlockSamples;
}

bool openSdl(int sampleRate) {
    const bool wasUp = SDL_WasInit(SDL_INIT_AUDIO) != 0;  // reopening after a silence
    if (!wasUp && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = static_cast<Uint16>(blockSamples());
    want.callback = callback;
    SDL_AudioSpec have{};
    openDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (openDevice == 0) {
        if (!wasUp) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

}  // namespace

bool open(int sampleRate, Fill fill) {
    quietenAlsa();
    fillFunction = fill;
    throughServer = serverWanted() && pulse::open(sampleRate, fill);
    return throughServer || openSdl(sampleRate);
}

void play() {
    if (throughServer) {
        pulse::play();
    } else if (openDevice != 0) {
        SDL_PauseAudioDevice(openDevice, 0);
    }
}

int64_t restart() {
    return throughServer ? pulse::restart() : 0;
}

void close() {
    if (throughServer) pulse::close();
    if (openDevice != 0) SDL_CloseAudioDevice(openDevice);  // the subsystem stays up
    openDevice = 0;
}

void shutdown() {
    close();
    pulse::shutdown();
    throughServer = false;
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string lastError() {
    return SDL_GetError();
}

bool mayOpenLater() {
    return false;
}

int silenceBeforeCloseMs() {
    return throughServer ? kServerSilenceBeforeCloseMs : kSdlSilenceBeforeCloseMs;
}

int64_t delayUs() {
    return throughServer ? pulse::delayUs() : -1;
}

}  // namespace plat::audio::device
