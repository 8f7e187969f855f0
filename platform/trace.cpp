// SPDX-License-Identifier: GPL-3.0-or-later
// The JSON-lines trace: one object a line, "tick" and "ev" first; nothing is built when no
// trace is open.
#include <cstdio>

#include "platform/pc_charset.h"
#include "platform/platform_state.h"

namespace plat {
namespace detail {
namespace {

// One character of a JSON string: the escapes JSON names, \uXXXX for the other control
// characters and for everything beyond ASCII (a pair of them above U+FFFF), so that every
// line is plain ASCII.
void appendCharacter(std::string& out, char32_t c) {
    static constexpr char kHex[] = "0123456789abcdef";
    auto unit = [&out](char32_t u) {
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(u >> shift) & 15];
    };
    switch (c) {
        case '"':
            out += "\\\"";
            return;
        case '\\':
            out += "\\\\";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        case '\b':
            out += "\\b";
            return;
        case '\f':
            out += "\\f";
            return;
        default:
            break;
    }
    if (c >= 0x20 && c < 0x7F) {
        out += static_cast<char>(c);
    } else if (c > 0xFFFF) {
        unit(0xD800 + ((c - 0x10000) >> 10));
        unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
        unit(c);
    }
}

// The game's texts are in the PC character set: each byte above 127 is the character it
// stands for there; control bytes are written as their codes.
void appendEscaped(std::string& out, std::string_view text) {
    out += '"';
    for (const char ch : text) {
        const auto code = static_cast<uint8_t>(ch);
        appendCharacter(out, code >= 0x80 ? unicodeOfPcCode(code) : code);
    }
    out += '"';
}

// The host's texts (file paths, key names) are UTF-8.
void appendEscapedUtf8(std::string& out, std::string_view text) {
    out += '"';
    for (size_t at = 0; at < text.size();) appendCharacter(out, nextUtf8Character(text, at));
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

TraceEvent& TraceEvent::hostText(std::string_view key, std::string_view utf8) {
    if (!active_) return *this;
    line_ += ',';
    detail::appendEscaped(line_, key);
    line_ += ':';
    detail::appendEscapedUtf8(line_, utf8);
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
