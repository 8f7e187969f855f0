// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's sound server, reached directly (PulseAudio, or PipeWire's server for its
// clients): a stream that keeps about a tenth of a second rendered ahead, so the program's
// thread and the server wake a dozen times a second while a sound plays, not fifty. A new
// sound does not wait behind what was rendered ahead: restart() drops it at the server and
// the machine's next samples are played at once. Closing ends the stream, so the server has
// nothing to wake for; the connection stays for the next sound.
#include "platform/audio/audio_pulse.h"

#include <pulse/pulseaudio.h>

#include <algorithm>

#include "platform/platform_state.h"

namespace plat::audio::pulse {
namespace {

// What the stream asks to hold ahead of the play position; the server may grant less.
constexpr int kAheadSamples = 8192;

struct Connection {
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    device::Fill fill = nullptr;
    // Since the last flush nothing was written: the server has rewound its sink, and what is
    // written next is heard at once.
    bool flushed = true;
    // What was written since the flush and when its first sample began to play: what is still
    // ahead of the play position follows from them, without asking the server for its timing
    // (a question after every flush would cost both sides a handful of wake-ups per sound).
    int64_t playingSinceUs = 0;
    uint64_t samplesSinceFlush = 0;
    int sampleRate = 0;
    int64_t aheadUs = -1;  // before the block being written, for delayUs
    bool failed = false;   // no server: the other device is tried, and this one not again
};

Connection c;

void signalLoop(void*) {
    pa_threaded_mainloop_signal(c.loop, 0);
}

void onContextState(pa_context*, void* data) {
    signalLoop(data);
}

void onStreamState(pa_stream*, void* data) {
    signalLoop(data);
}

// How long until a sample written now is heard: what was written since the flush, less what
// has played since (an underrun makes it a little early).
int64_t aheadOfPlayUs() {
    if (c.flushed) return 0;
    const auto written = static_cast<int64_t>(c.samplesSinceFlush * 1000000 / c.sampleRate);
    return std::max<int64_t>(0, written - (detail::processMicros() - c.playingSinceUs));
}

// The first write after a flush is heard at once: the play position starts there.
void noteWrite(size_t samples) {
    if (c.flushed) {
        c.flushed = false;
        c.playingSinceUs = detail::processMicros();
        c.samplesSinceFlush = 0;
    }
    c.samplesSinceFlush += samples;
}

// The server asks for more: the machine renders it straight into the server's buffer.
// Closed, nothing is rendered: the machine's time is the program's then.
void onWritable(pa_stream* stream, size_t bytes, void*) {
    if (!c.fill || bytes == 0 || bytes == static_cast<size_t>(-1)) return;
    void* buffer = nullptr;
    size_t size = bytes;
    if (pa_stream_begin_write(stream, &buffer, &size) != 0 || !buffer) return;
    size &= ~size_t{1};
    c.aheadUs = aheadOfPlayUs();
    noteWrite(size / 2);
    c.fill(static_cast<int16_t*>(buffer), size / 2);
    pa_stream_write(stream, buffer, size, nullptr, 0, PA_SEEK_RELATIVE);
}

// Waits (the loop locked) until the context or stream leaves its connecting states.
template <class GetState, class Ready, class Failed>
bool waitFor(GetState state, Ready ready, Failed failed) {
    for (;;) {
        const auto s = state();
        if (ready(s)) return true;
        if (failed(s)) return false;
        pa_threaded_mainloop_wait(c.loop);
    }
}

bool connectContext() {
    c.loop = pa_threaded_mainloop_new();
    if (!c.loop) return false;
    c.context = pa_context_new(pa_threaded_mainloop_get_api(c.loop), "Quorbix");
    if (!c.context) return false;
    pa_context_set_state_callback(c.context, onContextState, nullptr);
    // No autospawn: a desktop without a server plays through SDL's devices instead.
    if (pa_context_connect(c.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;
    pa_threaded_mainloop_lock(c.loop);
    const bool started = pa_threaded_mainloop_start(c.loop) == 0;
    const bool ready =
        started && waitFor([] { return pa_context_get_state(c.context); },
                           [](pa_context_state_t s) { return s == PA_CONTEXT_READY; },
                           [](pa_context_state_t s) { return !PA_CONTEXT_IS_GOOD(s); });
    pa_threaded_mainloop_unlock(c.loop);
    return ready;
}

bool connectStream(int sampleRate) {
    c.sampleRate = sampleRate;
    const pa_sample_spec spec{PA_SAMPLE_S16NE, static_cast<uint32_t>(sampleRate), 1};
    pa_threaded_mainloop_lock(c.loop);
    c.stream = pa_stream_new(c.context, "Quorbix", &spec, nullptr);
    bool ready = false;
    if (c.stream) {
        pa_stream_set_state_callback(c.stream, onStreamState, nullptr);
        pa_stream_set_write_callback(c.stream, onWritable, nullptr);
        // The request size and the start threshold are the server's choice: it then wakes
        // as seldom as the length ahead allows.
        pa_buffer_attr attr{};
        attr.maxlength = attr.prebuf = attr.minreq = attr.fragsize = UINT32_MAX;
        attr.tlength = static_cast<uint32_t>(kAheadSamples * 2);
        const auto flags =
            static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED);
        ready =
            pa_stream_connect_playback(c.stream, nullptr, &attr, flags, nullptr, nullptr) == 0 &&
            waitFor([] { return pa_stream_get_state(c.stream); },
                    [](pa_stream_state_t s) { return s == PA_STREAM_READY; },
                    [](pa_stream_state_t s) { return !PA_STREAM_IS_GOOD(s); });
    }
    pa_threaded_mainloop_unlock(c.loop);
    return ready;
}

void disconnect() {
    if (c.loop) pa_threaded_mainloop_stop(c.loop);
    if (c.stream) {
        pa_stream_disconnect(c.stream);
        pa_stream_unref(c.stream);
    }
    if (c.context) {
        pa_context_disconnect(c.context);
        pa_context_unref(c.context);
    }
    if (c.loop) pa_threaded_mainloop_free(c.loop);
    const bool failed = c.failed;
    c = Connection{};
    c.failed = failed;
}

}  // namespace

bool open(int sampleRate, device::Fill fill) {
    if (c.failed) return false;
    c.fill = fill;
    c.flushed = true;
    if (c.context) return connectStream(sampleRate);  // the server reached at the first open
    if (!connectContext() || !connectStream(sampleRate)) {
        disconnect();
        c.failed = true;
        return false;
    }
    return true;
}

// Uncorked and filled at once: the server asked while the stream was still corked, and asks again
// only when it has played some of what it holds.
void play() {
    if (!c.stream) return;
    pa_threaded_mainloop_lock(c.loop);
    if (pa_operation* o = pa_stream_cork(c.stream, 0, nullptr, nullptr)) pa_operation_unref(o);
    onWritable(c.stream, pa_stream_writable_size(c.stream), nullptr);
    pa_threaded_mainloop_unlock(c.loop);
}

int64_t restart() {
    if (!c.stream) return 0;
    pa_threaded_mainloop_lock(c.loop);
    const int64_t dropped = aheadOfPlayUs();
    if (pa_operation* o = pa_stream_flush(c.stream, nullptr, nullptr)) pa_operation_unref(o);
    c.flushed = true;
    pa_threaded_mainloop_unlock(c.loop);
    return dropped;
}

// The stream goes (a corked one would still keep the server's sink waking at its pace); the
// connection to the server stays, so that opening again is one short request.
void close() {
    if (!c.stream) return;
    pa_threaded_mainloop_lock(c.loop);
    c.fill = nullptr;
    pa_stream_disconnect(c.stream);
    pa_stream_unref(c.stream);
    c.stream = nullptr;
    pa_threaded_mainloop_unlock(c.loop);
}

void shutdown() {
    disconnect();
    c.failed = false;
}

int64_t delayUs() {
    return c.aheadUs;
}

}  // namespace plat::audio::pulse
