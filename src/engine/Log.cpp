#include "engine/Log.h"

#include <cstdio>
#include <deque>
#include <mutex>

#include "engine/Assets.h"

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::deque<LogEntry> entries;
    bool echo = false;
    LogLevel echoLevel = LogLevel::Info;
    FILE* file = nullptr;
};

LogState& State() {
    static LogState state;
    return state;
}

constexpr size_t kMaxEntries = 10000;

const char* LevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}

// The code point of a UTF-8 control character that is no byte below 0x20: the C1
// controls (U+0080–U+009F; a terminal takes U+009B as an escape) and the marks
// that reorder text (U+061C, U+200E, U+200F, U+202A–U+202E, U+2066–U+2069), which
// make a line read other than it is. Zero for anything else; len is its length.
unsigned ControlCodePoint(std::string_view s, size_t i, size_t& len) {
    const auto at = [&](size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
    if (at(0) == 0xc2 && at(1) >= 0x80 && at(1) <= 0x9f) {
        len = 2;
        return at(1);
    }
    if (at(0) == 0xd8 && at(1) == 0x9c) {
        len = 2;
        return 0x61c;
    }
    if (at(0) == 0xe2 && (at(1) == 0x80 || at(1) == 0x81)) {
        const unsigned cp = 0x2000 + ((at(1) & 0x3f) << 6) + (at(2) & 0x3f);
        if (cp == 0x200e || cp == 0x200f || (cp >= 0x202a && cp <= 0x202e) || (cp >= 0x2066 && cp <= 0x2069)) {
            len = 3;
            return cp;
        }
    }
    return 0;
}

// One entry is one line: bytes from outside (a key in a downloaded file, a line
// of a script) print their control characters as \xNN (or \uNNNN), so they can
// neither start a new line, send a terminal an escape sequence, nor turn text round.
void PrintLine(FILE* out, LogLevel level, std::string_view message) {
    static const char* hex = "0123456789abcdef";
    std::string line;
    line.reserve(message.size());
    for (size_t i = 0; i < message.size(); ++i) {
        const auto ch = static_cast<unsigned char>(message[i]);
        size_t len = 0;
        if (ch < 0x20 || ch == 0x7f) {
            line += "\\x";
            line += hex[ch >> 4];
            line += hex[ch & 15];
        } else if (const unsigned cp = ch >= 0xc2 ? ControlCodePoint(message, i, len) : 0; cp != 0) {
            line += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4) line += hex[(cp >> shift) & 15];
            i += len - 1;
        } else {
            line += static_cast<char>(ch);
        }
    }
    std::fprintf(out, "[%s] %s\n", LevelName(level), line.c_str());
}

} // namespace

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.entries.push_back({level, std::string(message)});
    if (s.entries.size() > kMaxEntries) s.entries.pop_front();
    if (s.echo && level >= s.echoLevel) PrintLine(stderr, level, message);
    if (s.file) {
        PrintLine(s.file, level, message);
        std::fflush(s.file);
    }
}

std::vector<LogEntry> Log::Entries() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return {s.entries.begin(), s.entries.end()};
}

size_t Log::Count(LogLevel level, std::string_view message) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    size_t n = 0;
    for (const auto& e : s.entries)
        if (e.level == level && e.message == message) ++n;
    return n;
}

bool Log::Contains(std::string_view fragment) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    for (const auto& e : s.entries)
        if (e.message.find(fragment) != std::string::npos) return true;
    return false;
}

void Log::Clear() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.entries.clear();
}

void Log::SetEcho(bool echo) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

void Log::SetEchoLevel(LogLevel level) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.echoLevel = level;
}

void Log::SetFile(const std::string& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = path.empty() ? nullptr : OpenForWriting(path, true);
}

} // namespace engine
