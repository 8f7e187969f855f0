// The JSON-lines trace: one object a line, "tick" and "ev" first; nothing is built when no
// trace is open.
#include <cstdio>

#include "platform/platform_state.h"

namespace plat {
namespace detail {
namespace {

// Keys go through here as well as values, so neither can break the JSON. The surrounding quotes
// are part of what is appended, and callers add none of their own.
void appendEscaped(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                // Control bytes, and bytes of the PC character set above 127 (taken as
                // Latin-1 so that every line stays valid UTF-8 JSON).
                if (c < 0x20 || c >= 0x7F) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 15];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

}  // namespace

// File and memory are independent sinks and a line may go to both; the copy in memory has no
// newline.
void writeTraceLine(const std::string& line) {
    TraceState& t = state().trace;
    if (t.file) {
        std::fwrite(line.data(), 1, line.size(), t.file);
        std::fputc('\n', t.file);
        // Flushed line by line, so that a run that ends abruptly still leaves its last events in
        // the file.
        std::fflush(t.file);
    }
    if (t.keepInMemory) t.lines.push_back(line);
}

void emitExit(int code) {
    TraceEvent("exit").num("code", code).emit();
}

std::string escapeJson(std::string_view text) {
    std::string out;
    appendEscaped(out, text);
    return out;
}

}  // namespace detail

bool traceActive() {
    const detail::TraceState& t = detail::state().trace;
    return t.file != nullptr || t.keepInMemory;
}

// Whether the event is recorded is settled here once: a trace opened later does not revive it. The
// object's brace stays open until emit() closes it.
TraceEvent::TraceEvent(std::string_view ev) : active_(traceActive()) {
    if (!active_) return;
    line_ = "{\"tick\":" + std::to_string(detail::currentTicks()) + ",\"ev\":";
    detail::appendEscaped(line_, ev);
}

// A leading comma is right in each adder, since "tick" and "ev" already stand before it.
// TraceEvent("exit").num("code", 3) ends in ,"ev":"exit","code":3 before the closing brace.
TraceEvent& TraceEvent::num(std::string_view key, long long value) {
    if (!active_) return *this;
    line_ += ',';
    detail::appendEscaped(line_, key);
    line_ += ':';
    line_ += std::to_string(value);
    return *this;
}

TraceEvent& TraceEvent::str(std::string_view key, std::string_view value) {
    if (!active_) return *this;
    line_ += ',';
    detail::appendEscaped(line_, key);
    line_ += ':';
    detail::appendEscaped(line_, value);
    return *this;
}

// The text goes in unescaped, so it must be one complete JSON value without a line break; anything
// else spoils the line for its readers.
TraceEvent& TraceEvent::json(std::string_view key, std::string_view jsonText) {
    if (!active_) return *this;
    line_ += ',';
    detail::appendEscaped(line_, key);
    line_ += ':';
    line_ += jsonText;
    return *this;
}

// Gives the quoted, escaped form, fit for building the text that json() takes.
std::string traceString(std::string_view text) {
    return detail::escapeJson(text);
}

TraceEvent& TraceEvent::null(std::string_view key) {
    if (!active_) return *this;
    line_ += ',';
    detail::appendEscaped(line_, key);
    line_ += ":null";
    return *this;
}

TraceEvent& TraceEvent::boolean(std::string_view key, bool value) {
    if (!active_) return *this;
    line_ += ',';
    detail::appendEscaped(line_, key);
    line_ += value ? ":true" : ":false";
    return *this;
}

// An empty list still writes its key, with [] as the value.
TraceEvent& TraceEvent::strings(std::string_view key, const std::vector<std::string>& values) {
    if (!active_) return *this;
    line_ += ',';
    detail::appendEscaped(line_, key);
    line_ += ":[";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) line_ += ',';
        detail::appendEscaped(line_, values[i]);
    }
    line_ += ']';
    return *this;
}

TraceEvent& TraceEvent::numbers(std::string_view key, const std::vector<long long>& values) {
    if (!active_) return *this;
    line_ += ',';
    detail::appendEscaped(line_, key);
    line_ += ":[";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) line_ += ',';
        line_ += std::to_string(values[i]);
    }
    line_ += ']';
    return *this;
}

// Headless runs leave the field out, so a reader of the trace cannot count on "us" being there.
TraceEvent& TraceEvent::micros() {
    if (!active_ || detail::state().headless) return *this;
    return num("us", detail::processMicros());
}

// The line reaches the trace only through this call; afterwards the adders do nothing either, as
// they test the same flag.
void TraceEvent::emit() {
    if (!active_) return;
    active_ = false;  // a second emit writes nothing
    line_ += '}';
    detail::writeTraceLine(line_);
}

void setStateReporter(std::function<void(TraceEvent&)> reporter) {
    detail::state().trace.stateReporter = std::move(reporter);
}

}  // namespace plat
