/*
 * Maps relative asset names to files under two root folders and reads them, and supplies the plain
 * file helpers this rests on. ReadJson goes through ReadText, which goes through Resolve and then
 * ReadFile, so the path check and the search order sit in one place. The roots and the remote
 * hooks are process-wide state, read afresh on each call. Files missing on disk may still be had
 * through the hooks, either waiting (Resolve) or ahead of need (WhenFolderReady,
 * PrefetchFolderOf).
 */
#include "engine/Assets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
std::string g_authored = "assets";
// Empty until SetRoots gives a folder; the searches skip an empty root, so by default only
// "assets" is looked in.
std::string g_generated;

// A function-local static: the page's store installs itself while statics start.
Assets::RemoteFiles& TheRemote() {
    static Assets::RemoteFiles remote;
    return remote;
}
} // namespace

void Assets::SetRoots(std::string authored, std::string generated) {
    g_authored = std::move(authored);
    g_generated = std::move(generated);
}

const std::string& Assets::AuthoredRoot() { return g_authored; }
const std::string& Assets::GeneratedRoot() { return g_generated; }

bool Assets::IsSafeRelative(const std::string& relative) {
    if (relative.empty() || relative.size() > 512) return false;
    // A NUL would end the name early in c_str(), so the path opened would differ from the one
    // checked.
    if (relative.front() == '/' || relative.find('\\') != std::string::npos ||
        relative.find('\0') != std::string::npos)
        return false;
    // Whole path components are compared, so "a..b/c" passes while "a/../b" is refused.
    for (const auto& part : fs::path(relative))
        if (part == "..") return false;
    return true;
}

std::string Assets::Join(const std::string& baseDir, const std::string& reference) {
    // Drops one slash only: "/ui/a.json" gives "ui/a.json". The result is not checked here;
    // Resolve refuses a ".." that comes in through the reference.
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
        // The error_code overload does not throw, so a path that cannot be examined counts as
        // absent and the search goes on.
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    // Fetching waits, so it comes after both roots were searched on disk. An authored file on disk
    // therefore wins over a generated one that would have to be fetched.
    if (const auto& fetchNow = TheRemote().fetchNow) {
        for (const auto* root : {&g_generated, &g_authored}) {
            if (root->empty()) continue;
            const std::string p = (fs::path(*root) / relative).string();
            if (fetchNow(p)) return p;
        }
    }
    return std::nullopt;
}

void Assets::SetRemoteFiles(RemoteFiles remote) { TheRemote() = std::move(remote); }

void Assets::WhenFolderReady(const std::string& relativeFolder, std::function<void()> ready) {
    const auto& fetchFolders = TheRemote().fetchFolders;
    // Here ready runs before this call returns, otherwise whenever fetchFolders calls it, so
    // callers must cope with both orders. An empty folder name counts as not safe and takes this
    // path too.
    if (!fetchFolders || !IsSafeRelative(relativeFolder)) {
        ready();
        return;
    }
    std::vector<std::string> folders;
    for (const auto* root : {&g_generated, &g_authored})
        if (!root->empty()) folders.push_back((fs::path(*root) / relativeFolder).string());
    fetchFolders(folders, std::move(ready));
}

void Assets::PrefetchFolderOf(const std::string& relative) {
    const auto slash = relative.rfind('/');
    // For "ui/icons/a.png" the folder is "ui/icons". A name without a slash has no folder part and
    // starts nothing.
    if (slash != std::string::npos && TheRemote().fetchFolders) WhenFolderReady(relative.substr(0, slash), [] {});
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
    // Checked on the raw text, before a tree exists that recursive code would have to walk.
    if (!JsonNestingWithin(*text, kMaxAssetNesting)) {
        Log::Error("Asset '" + relative + "' nests deeper than " + std::to_string(kMaxAssetNesting) +
                   " levels; it is not read.");
        return std::nullopt;
    }
    // No callback and no exceptions: bad JSON comes back as a discarded value, tested below.
    auto j = Json::parse(*text, nullptr, false);
    if (j.is_discarded()) {
        Log::Error("Asset '" + relative + "' is not valid JSON.");
        return std::nullopt;
    }
    return j;
}

// Counts open brackets in one pass without recursion. With maxDepth 2, "[[1]]" passes and "[[["
// fails at its third bracket. Brackets are not matched by kind; that is left to the parser.
bool JsonNestingWithin(const std::string& text, int maxDepth) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char ch : text) {
        // Brackets inside strings do not nest. The escape flag keeps a \" from ending the string
        // too early.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (ch == '\\')
                escaped = true;
            else if (ch == '"')
                inString = false;
        } else if (ch == '"') {
            inString = true;
        } else if (ch == '{' || ch == '[') {
            if (++depth > maxDepth) return false;
        } else if (ch == '}' || ch == ']') {
            --depth;
        }
    }
    return true;
}

void LogFieldOutOfRange(const std::string& where, const char* key, double value, double low, double high) {
    // A stream prints 0.5 as "0.5", where std::to_string would give "0.500000".
    const auto number = [](double d) {
        std::ostringstream s;
        s << d;
        return s.str();
    };
    Log::Error(where + ": field '" + key + "' is " + number(value) + ", outside " + number(low) + " to " + number(high) +
               "; its default is kept.");
}

std::optional<std::string> ReadFile(const std::string& path, size_t maxBytes) {
    // Only a regular file is read: opening a FIFO or a device for reading could wait
    // forever (O_NONBLOCK keeps the open itself from waiting).
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    // Asks the open descriptor, not the path, so the file checked is the file read even if the
    // path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
        static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    std::string data(static_cast<size_t>(st.st_size), '\0');
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // Zero means the file ended before the size fstat gave, as when it shrank; the check below
        // then returns nothing instead of a cut-off text.
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    if (done != data.size()) return std::nullopt;
    return data;
}

std::FILE* OpenForWriting(const std::string& path, bool append) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | (append ? O_APPEND : O_TRUNC), 0644);
    if (fd < 0) return nullptr;
    // Writes wait as usual once it is open (a pipe with a reader that is slow).
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, append ? "a" : "w");
    // On success the FILE owns the descriptor and fclose closes both; only a failed fdopen leaves
    // it to be closed here.
    if (!f) ::close(fd);
    return f;
}

// Writes everything to a new file beside the target, then renames it over the target. Being in the
// same folder keeps the rename within one file system, which it needs to be atomic. The mode is
// given at creation, so private data is at no moment readable by others.
bool WriteFileAtomic(const std::string& path, const std::string& data, bool privateToUser) {
    // The temporary file is made new (O_EXCL) and never through a link (O_NOFOLLOW):
    // a file or link planted under its name is not written through, another name is tried.
    const mode_t mode = privateToUser ? 0600 : 0644;
    std::string tmp;
    int fd = -1;
    for (int n = 0; n < 8 && fd < 0; ++n) {
        // For process 42 and path "save" the names are "save.tmp42", then "save.tmp42-1" up to
        // "save.tmp42-7".
        tmp = path + ".tmp" + std::to_string(::getpid()) + (n ? "-" + std::to_string(n) : std::string());
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        // Another name helps only when this one is taken; other errors, such as a missing folder,
        // end the attempt.
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    bool ok = true;
    for (size_t done = 0; ok && done < data.size();) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as failure, so the loop cannot spin without progress.
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the new name on an
    // incomplete file. Both calls stand left of && so that they run, and the descriptor is closed,
    // even after a failed write.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        // The old file at path, if there was one, is still whole.
        return false;
    }
    return true;
}

} // namespace engine
