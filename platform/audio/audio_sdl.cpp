// The desktop's audio device: SDL's, 16-bit mono, its callback on SDL's audio thread.
#include <SDL.h>
#include <dlfcn.h>

#include "platform/audio/audio_device.h"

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

SDL_AudioDeviceID openDevice = 0;
Fill fillFunction = nullptr;

void callback(void*, Uint8* stream, int len) {
    fillFunction(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(len) / 2);
}

}  // namespace

bool open(int sampleRate, int blockSamples, Fill fill) {
    quietenAlsa();
    const bool wasUp = SDL_WasInit(SDL_INIT_AUDIO) != 0;  // reopening after a silence
    if (!wasUp && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    fillFunction = fill;
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = static_cast<Uint16>(blockSamples);
    want.callback = callback;
    SDL_AudioSpec have{};
    openDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (openDevice == 0) {
        if (!wasUp) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

void play() {
    if (openDevice != 0) SDL_PauseAudioDevice(openDevice, 0);
}

void close() {
    if (openDevice != 0) SDL_CloseAudioDevice(openDevice);  // the subsystem stays up
    openDevice = 0;
}

void shutdown() {
    close();
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string lastError() {
    return SDL_GetError();
}

bool mayOpenLater() {
    return false;
}

}  // namespace plat::audio::device
