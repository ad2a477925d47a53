#pragma once
// The page around the game: the browser's own calls behind plain functions, so
// the rest of the code stays free of Emscripten. Only the browser build has them.
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/Engine.h"

namespace engine::web {

// Before SDL starts: the game's loop alone yields to the page (SDL would yield inside
// its buffer swap too, through calls the page's unwinding cannot cross).
void PrepareSdl();

// Hands the thread back to the browser for about `seconds` (it draws, delivers
// input and runs timers meanwhile); the game's loop then goes on where it was.
void YieldFrame(double seconds) noexcept;

// Copies the saved data's folder into the browser's persistent storage when a file
// in it changed since the last copy; a copy under way is followed by one more.
void FlushStorageIfChanged(const std::string& folder);
// The copy of the folder that was last started has reached the storage.
bool StorageFlushed();

// The page's size in CSS pixels (the window the game opens fills it).
std::pair<int, int> PageSize();

// The browser's online flag.
bool BrowserOnline();
// "en" from the browser's preferred language "en-GB".
std::string BrowserLanguage();

// The window's services in the page: links open in a new tab, haptics through the
// vibration call where the browser has one.
class BrowserPlatform : public Platform {
public:
    // screenSize: the game's area in the window, in pixels.
    explicit BrowserPlatform(std::function<Vec2()> screenSize) : m_screenSize(std::move(screenSize)) {}
    Vec2 ScreenSize() const override { return m_screenSize ? m_screenSize() : Platform::ScreenSize(); }
    std::string SystemLanguage() const override;
    bool OpenUrl(const std::string& url) override;
    void HapticPulse() override;
    bool HasHaptics() const override;

private:
    std::function<Vec2()> m_screenSize;
};

} // namespace engine::web
