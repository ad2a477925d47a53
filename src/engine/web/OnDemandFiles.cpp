// The files the build leaves beside the page instead of in its data (levels past the
// first): fetched from the page's own origin the first time the game reads them, and
// kept in the page's memory file system from then on. The build lists them in
// /ondemand.json: {"base": "files/", "files": ["/generated/levels/.../picture.png", ...]},
// each served at base + its path without the leading slash.
//
// A level's template load asks for its whole folder first and waits for it frame by
// frame; any other read of a listed file fetches it at once, the page waiting. A fetch
// that fails is logged with the file's name, and the file then reads as missing, as a
// missing file does on the desktop.
#include <emscripten.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine::web {
namespace {

// A fetch waited for frame by frame gives up after this long; the page goes on.
constexpr int kFetchTimeoutMs = 30000;

// clang-format off
EM_JS(int, drawfix_ondemand_same_origin, (const char* url), {
    try { return new URL(UTF8ToString(url), location.href).origin === location.origin ? 1 : 0; }
    catch (e) { return 0; }
});
// The page waits for this one: the HTTP status, 0 when no answer came.
EM_JS(int, drawfix_ondemand_fetch_now, (const char* path, const char* url), {
    const xhr = new XMLHttpRequest();
    try {
        xhr.open('GET', UTF8ToString(url), false);
        // The bytes as they are: a waiting request cannot ask for an array buffer.
        xhr.overrideMimeType('text/plain; charset=x-user-defined');
        xhr.send(null);
    } catch (e) { return 0; }
    if (xhr.status !== 200) return xhr.status;
    const text = xhr.responseText, bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 0xff;
    const file = UTF8ToString(path);
    FS.mkdirTree(file.substring(0, file.lastIndexOf('/')) || '/');
    FS.writeFile(file, bytes);
    return 200;
});
// state: 0 under way, 1 written, -1 failed (error says why).
EM_JS(void, drawfix_ondemand_fetch_later, (const char* path, const char* url, int timeoutMs), {
    const jobs = Module.drawfixOnDemand || (Module.drawfixOnDemand = new Map());
    const file = UTF8ToString(path);
    const running = jobs.get(file);
    if (running && running.state === 0) return;
    const job = {state: 0, error: ""};
    jobs.set(file, job);
    const abort = new AbortController();
    const timer = setTimeout(() => abort.abort(), timeoutMs);
    fetch(UTF8ToString(url), {credentials: 'same-origin', redirect: 'error', signal: abort.signal})
        .then(async (response) => {
            if (response.status !== 200) throw new Error('HTTP status ' + response.status);
            const bytes = new Uint8Array(await response.arrayBuffer());
            FS.mkdirTree(file.substring(0, file.lastIndexOf('/')) || '/');
            FS.writeFile(file, bytes);
            job.state = 1;
        })
        .catch((e) => {
            job.state = -1;
            job.error = abort.signal.aborted ? 'no complete answer within ' + timeoutMs + ' ms' : String(e && e.message || e);
        })
        .finally(() => clearTimeout(timer));
});
// -2 when no fetch of the file was started (or it was forgotten).
EM_JS(int, drawfix_ondemand_state, (const char* path, char* error, int size), {
    const job = Module.drawfixOnDemand && Module.drawfixOnDemand.get(UTF8ToString(path));
    if (!job) return -2;
    if (job.state === -1) stringToUTF8(job.error, error, size);
    return job.state;
});
EM_JS(void, drawfix_ondemand_forget, (const char* path), {
    if (Module.drawfixOnDemand) Module.drawfixOnDemand.delete(UTF8ToString(path));
});
// clang-format on

namespace fs = std::filesystem;

struct Listing {
    std::string base;
    std::set<std::string> files;
};

std::string Normal(const std::string& path) {
    std::error_code ec;
    auto full = fs::absolute(path, ec);
    return (ec ? fs::path(path) : full).lexically_normal().string();
}

// Read once, when a file is first looked for: the data is unpacked by then.
const Listing& TheListing() {
    static const Listing listing = [] {
        Listing l;
        const std::string manifest = "/ondemand.json";
        auto text = ReadFile(manifest, 16u << 20);
        if (!text) return l; // everything is in the page's data
        auto json = Json::parse(*text, nullptr, false);
        const bool shaped = json.is_object() && json.value("base", Json()).is_string() &&
                            json.value("files", Json()).is_array();
        const std::string base = shaped ? json["base"].get<std::string>() : std::string();
        // Only a folder beside the page: nothing is fetched from anywhere else.
        if (!shaped || (!base.empty() && (!Assets::IsSafeRelative(base) || base.find(':') != std::string::npos ||
                                          !drawfix_ondemand_same_origin(base.c_str())))) {
            Log::Error("The list of the files beside the page, '" + manifest + "', is unusable; none is fetched.");
            return l;
        }
        l.base = base;
        for (const auto& f : json["files"])
            if (f.is_string() && !f.get_ref<const std::string&>().empty() && f.get_ref<const std::string&>()[0] == '/' &&
                Assets::IsSafeRelative(f.get_ref<const std::string&>().substr(1)))
                l.files.insert(Normal(f.get<std::string>()));
        Log::Info(std::to_string(l.files.size()) + " files are fetched from beside the page when first read.");
        return l;
    }();
    return listing;
}

std::string UrlOf(const std::string& file) { return TheListing().base + file.substr(1); }

bool Present(const std::string& file) {
    std::error_code ec;
    return fs::is_regular_file(file, ec);
}

// The failure of a fetch waited for frame by frame, if it failed.
std::optional<std::string> FailureOf(const std::string& file) {
    char error[256] = {};
    if (drawfix_ondemand_state(file.c_str(), error, sizeof error) != -1) return std::nullopt;
    return std::string(error);
}

bool FetchNow(const std::string& path) {
    const std::string file = Normal(path);
    if (!TheListing().files.count(file)) return false;
    if (FailureOf(file)) {
        // Already logged; the next load of it tries again.
        drawfix_ondemand_forget(file.c_str());
        return false;
    }
    const int status = drawfix_ondemand_fetch_now(file.c_str(), UrlOf(file).c_str());
    if (status == 200 && Present(file)) return true;
    Log::Error("The file '" + file + "' could not be fetched from beside the page: " +
               (status ? "HTTP status " + std::to_string(status) : std::string("no answer")) + ".");
    return false;
}

void WaitForFetches(std::vector<std::string> files, std::function<void()> ready) {
    std::vector<std::string> pending;
    for (const auto& file : files) {
        char error[256] = {};
        const int state = drawfix_ondemand_state(file.c_str(), error, sizeof error);
        if (state == 0)
            pending.push_back(file);
        else if (state == -1)
            Log::Error("The file '" + file + "' could not be fetched from beside the page: " + error + ".");
    }
    if (pending.empty() || !Engine::HasCurrent()) {
        ready();
        return;
    }
    Engine::Get().Post([pending = std::move(pending), ready = std::move(ready)]() mutable {
        WaitForFetches(std::move(pending), std::move(ready));
    });
}

void FetchFolders(const std::vector<std::string>& folders, std::function<void()> ready) {
    const auto& listed = TheListing().files;
    std::vector<std::string> started;
    for (const auto& folder : folders) {
        const std::string prefix = Normal(folder) + "/";
        for (auto it = listed.lower_bound(prefix); it != listed.end() && it->compare(0, prefix.size(), prefix) == 0;
             ++it) {
            if (Present(*it)) continue;
            drawfix_ondemand_fetch_later(it->c_str(), UrlOf(*it).c_str(), kFetchTimeoutMs);
            started.push_back(*it);
        }
    }
    WaitForFetches(std::move(started), std::move(ready));
}

// Installed while the program's statics start, before the game reads any asset.
[[maybe_unused]] const bool g_installed = [] {
    Assets::SetRemoteFiles({FetchNow, FetchFolders});
    return true;
}();

} // namespace
} // namespace engine::web
