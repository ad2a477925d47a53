#include "engine/Assets.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
std::string g_authored = "assets";
std::string g_generated;
} // namespace

void Assets::SetRoots(std::string authored, std::string generated) {
    g_authored = std::move(authored);
    g_generated = std::move(generated);
}

const std::string& Assets::AuthoredRoot() { return g_authored; }
const std::string& Assets::GeneratedRoot() { return g_generated; }

bool Assets::IsSafeRelative(const std::string& relative) {
    if (relative.empty() || relative.size() > 512) return false;
    if (relative.front() == '/' || relative.find('\\') != std::string::npos ||
        relative.find('\0') != std::string::npos)
        return false;
    for (const auto& part : fs::path(relative))
        if (part == "..") return false;
    return true;
}

std::string Assets::Join(const std::string& baseDir, const std::string& reference) {
    if (!reference.empty() && reference.front() == '/') return reference.substr(1);
    return baseDir.empty() ? reference : baseDir + "/" + reference;
}

std::optional<std::string> Assets::Resolve(const std::string& relative) {
    if (!IsSafeRelative(relative)) {
        Log::Error("Asset path '" + relative + "' is not allowed.");
        return std::nullopt;
    }
    for (const auto* root : {&g_generated, &g_authored}) {
        if (root->empty()) continue;
        fs::path p = fs::path(*root) / relative;
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return std::nullopt;
}

std::optional<std::string> Assets::ReadText(const std::string& relative, std::string* error) {
    auto path = Resolve(relative);
    if (!path) {
        if (error) *error = "not found";
        return std::nullopt;
    }
    auto text = ReadFile(*path);
    if (!text && error) *error = "unreadable";
    return text;
}

std::optional<Json> Assets::ReadJson(const std::string& relative) {
    std::string error;
    auto text = ReadText(relative, &error);
    if (!text) {
        Log::Error("Asset '" + relative + "': " + error + ".");
        return std::nullopt;
    }
    auto j = Json::parse(*text, nullptr, false);
    if (j.is_discarded()) {
        Log::Error("Asset '" + relative + "' is not valid JSON.");
        return std::nullopt;
    }
    return j;
}

std::optional<std::string> ReadFile(const std::string& path, size_t maxBytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    auto size = in.tellg();
    if (size < 0 || static_cast<size_t>(size) > maxBytes) return std::nullopt;
    in.seekg(0);
    std::string data(static_cast<size_t>(size), '\0');
    in.read(data.data(), size);
    if (!in) return std::nullopt;
    return data;
}

bool WriteFileAtomic(const std::string& path, const std::string& data, bool privateToUser) {
    std::string tmp = path + ".tmp" + std::to_string(::getpid());
    mode_t old = 0;
    if (privateToUser) old = ::umask(077);
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (privateToUser) ::umask(old);
    if (!f) return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(::fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

} // namespace engine
