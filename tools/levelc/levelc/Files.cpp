/*
 * Reads whole files and writes outputs through Commit, which creates the folder, lets a callback
 * fill a temporary file and renames that over the target.
 */
#include "levelc/Files.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace levelc {

namespace fs = std::filesystem;

// An empty file yields an empty string; nullopt means that it could not be opened or that reading
// broke off.
std::optional<std::string> ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream buf;
    buf << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return buf.str();
}

fs::path TempNameFor(const fs::path& target) {
    // Atomic, so threads of one process get different names; the process id separates processes.
    static std::atomic<unsigned> counter{0};
    return target.parent_path() / ("." + target.filename().string() + ".tmp-" + std::to_string(getpid()) +
                                   "-" + std::to_string(counter++));
}

namespace {

template <typename Write> bool Commit(const fs::path& target, std::string* error, Write write) {
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    // The temporary file sits in the target's own folder, which keeps the rename within one file
    // system.
    fs::path temp = TempNameFor(target);
    if (!write(temp)) {
        fs::remove(temp, ec);
        if (error) *error = "cannot write " + temp.string();
        return false;
    }
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        if (error) *error = "cannot rename into " + target.string() + ": " + ec.message();
        return false;
    }
    return true;
}

} // namespace

bool WriteTextAtomic(const fs::path& target, const std::string& text, std::string* error) {
    return Commit(target, error, [&](const fs::path& temp) {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // Closing flushes the buffer, so a write that fails only then still shows in the stream
        // state tested next.
        out.close();
        return static_cast<bool>(out);
    });
}

bool WritePngAtomic(const fs::path& target, const engine::Image& image, std::string* error) {
    return Commit(target, error, [&](const fs::path& temp) { return image.SavePng(temp.string()); });
}

} // namespace levelc
