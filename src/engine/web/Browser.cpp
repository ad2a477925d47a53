#include "engine/web/Browser.h"

#include <emscripten/em_js.h>
#include <emscripten/em_macros.h>
#include <spawn.h>

#include <cerrno>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include <SDL.h>

#include "engine/Log.h"

// The yield cannot throw; declared so here (not through <emscripten.h>), the call to it
// is a plain one, which the page's unwinding of the loop needs: a call that may throw
// runs through the page's script, which the unwinding cannot cross.
extern "C" void emscripten_sleep(unsigned int ms) noexcept;

namespace engine::web {
namespace {

// clang-format off
EM_JS(int, drawfix_page_width, (), { return window.innerWidth || 390; });
EM_JS(int, drawfix_page_height, (), { return window.innerHeight || 844; });
EM_JS(int, drawfix_online, (), { return navigator.onLine ? 1 : 0; });
EM_JS(int, drawfix_can_vibrate, (), { return typeof navigator.vibrate === 'function' ? 1 : 0; });
EM_JS(void, drawfix_vibrate, (int ms), { try { navigator.vibrate(ms); } catch (e) {} });
EM_JS(int, drawfix_open_tab, (const char* url), {
    const w = window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
    return w === null ? 0 : 1;
});
EM_JS(int, drawfix_language, (char* out, int size), {
    const tag = (navigator.languages && navigator.languages[0]) || navigator.language || 'en';
    stringToUTF8(tag, out, size);
    return 0;
});
// state: 0 idle, 1 copying, 2 copying with another copy owed.
EM_JS(void, drawfix_sync_storage, (), {
    const s = Module.drawfixSync || (Module.drawfixSync = {state: 0, done: 0});
    if (s.state !== 0) { s.state = 2; return; }
    const run = () => {
        s.state = 1;
        FS.syncfs(false, (err) => {
            if (err) console.warn('drawfix: saving to the browser storage failed: ' + err);
            if (s.state === 2) { run(); return; }
            s.state = 0;
            s.done++;
            if (Module.onStorageFlushed) Module.onStorageFlushed(s.done);
        });
    };
    run();
});
EM_JS(int, drawfix_storage_idle, (), {
    const s = Module.drawfixSync;
    return !s || s.state === 0 ? 1 : 0;
});
// clang-format on

// The size and change time of every file of the folder: a changed entry means a
// write since the last look.
std::map<std::string, std::pair<uintmax_t, long long>> Snapshot(const std::string& folder) {
    namespace fs = std::filesystem;
    std::map<std::string, std::pair<uintmax_t, long long>> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const auto size = it->file_size(ec);
        const auto time = it->last_write_time(ec).time_since_epoch().count();
        files[it->path().string()] = {size, static_cast<long long>(time)};
    }
    return files;
}

} // namespace

void PrepareSdl() { SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0"); }

void YieldFrame(double seconds) noexcept {
    emscripten_sleep(static_cast<unsigned>(std::clamp(std::lround(seconds * 1000.0), 0L, 1000L)));
}

void FlushStorageIfChanged(const std::string& folder) {
    static std::map<std::string, std::pair<uintmax_t, long long>> last;
    if (folder.empty()) return;
    auto now = Snapshot(folder);
    if (now == last) return;
    last = std::move(now);
    drawfix_sync_storage();
}

bool StorageFlushed() { return drawfix_storage_idle() != 0; }

std::pair<int, int> PageSize() { return {drawfix_page_width(), drawfix_page_height()}; }

bool BrowserOnline() { return drawfix_online() != 0; }

std::string BrowserLanguage() {
    char tag[64] = {};
    drawfix_language(tag, sizeof tag);
    std::string code(tag);
    return code.substr(0, std::min<size_t>(2, code.size()));
}

std::string BrowserPlatform::SystemLanguage() const { return BrowserLanguage(); }

bool BrowserPlatform::OpenUrl(const std::string& url) {
    const bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    const bool clean = std::none_of(url.begin(), url.end(), [](unsigned char ch) { return ch < 0x21 || ch == 0x7f; });
    if (!web || !clean || url.size() > 2048) {
        Log::Warning("Refused to open an address that is not http or https.");
        return false;
    }
    if (drawfix_open_tab(url.c_str())) return true;
    Log::Warning("The browser did not open a new tab for the link.");
    return false;
}

void BrowserPlatform::HapticPulse() {
    ++m_hapticPulses;
    if (HasHaptics()) drawfix_vibrate(20);
}

bool BrowserPlatform::HasHaptics() const { return drawfix_can_vibrate() != 0; }

} // namespace engine::web

// A page starts no programs: the desktop's link opener is never reached here (the
// page's platform opens a tab), and the C library of the browser build lacks the call.
extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                            char* const[], char* const[]) {
    return ENOSYS;
}

// The page's files live in memory; they reach the browser's storage through
// FlushStorageIfChanged after the frame. The library's own call would try to wait
// for that storage in the middle of a frame, which the page cannot do.
extern "C" int fsync(int) { return 0; }
extern "C" int fdatasync(int) { return 0; }
