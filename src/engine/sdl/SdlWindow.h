#pragma once
// The desktop window: resizable, portrait, high-DPI aware. The game is drawn
// into the largest 9:16 area of the window (letterboxed), whose size in pixels
// is the screen size the game sees. Mouse and the first touch drive the one
// pointer; focus changes and quit requests are passed on.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/sdl/SdlRenderer.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;
struct SDL_Keysym;

namespace engine::sdl {

class SdlWindow {
public:
    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Opens the window at this size in screen points; false (logged) without a display.
    bool Open(const std::string& title, int width = 540, int height = 960);
    // The picture the desktop shows for the window (title bar, task switcher).
    void SetIcon(const Image& icon);
    // Feeds pending events to the engine; false once the window was asked to close.
    bool PumpEvents(Engine& engine);
    // Draws the frame into the back buffer; Flip() shows it.
    void Draw(const RenderList& list);
    void Flip();
    // F11 or Alt+Enter switches between the window and the whole screen.
    bool IsFullscreen() const;
    void SetFullscreen(bool on);
    // Whether a window manager looks after the window (and grants full screen).
    bool HasWindowManager() const;
    // The 9:16 game area in renderer pixels.
    Viewport GameViewport() const;
    Vec2 GameSize() const;
    // Reads back the drawn (not yet flipped) pixels of the game area.
    std::optional<Image> ReadPixels() const;

private:
    Vec2 ToGame(float windowX, float windowY) const;
    void HandlePointer(const SDL_Event& e, Input& input);
    void HandleKey(const SDL_Keysym& key);
    // Paused while the window has no focus or is minimised.
    void UpdatePause(Engine& engine);

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    std::unique_ptr<SdlRenderer> m_painter;
    bool m_videoInit = false;
    // Full screen made by hand where no window manager grants it, and the window it replaced.
    bool m_coversDisplay = false;
    struct {
        int x = 0, y = 0, w = 0, h = 0;
    } m_windowed;
    int64_t m_finger = -1; // the touch that drives the pointer
    bool m_focused = true;
    bool m_minimized = false;
};

// The platform services of a desktop: the window's game area as the screen and
// haptics through SDL where a device has them.
class SdlPlatform : public Platform {
public:
    explicit SdlPlatform(const SdlWindow* window);
    ~SdlPlatform() override;
    Vec2 ScreenSize() const override;
    void HapticPulse() override;
    bool HasHaptics() const override { return m_haptic != nullptr; }

private:
    const SdlWindow* m_window;
    void* m_haptic = nullptr; // SDL_Haptic
};

} // namespace engine::sdl
