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

// One entry is one line: bytes from outside (a key in a downloaded file, a line
// of a script) print their control characters as \xNN, so they can neither start
// a new line nor send a terminal an escape sequence.
void PrintLine(FILE* out, LogLevel level, std::string_view message) {
    std::string line;
    line.reserve(message.size());
    for (unsigned char ch : message) {
        if (ch < 0x20 || ch == 0x7f) {
            static const char* hex = "0123456789abcdef";
            line += "\\x";
            line += hex[ch >> 4];
            line += hex[ch & 15];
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
