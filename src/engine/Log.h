#pragma once
// The engine log: info, warnings and errors with fixed messages. Every entry is
// kept in memory (bounded) so tests can read what was logged.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string message;
};

class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    static std::vector<LogEntry> Entries();
    static size_t Count(LogLevel level, std::string_view message);
    static bool Contains(std::string_view fragment);
    static void Clear();
    // Echo to stderr; off in tests by default, on in the executable.
    static void SetEcho(bool echo);
    // The lowest level that is echoed.
    static void SetEchoLevel(LogLevel level);
    // Appends every entry to this file as well (empty path: none).
    static void SetFile(const std::string& path);
};

} // namespace engine
