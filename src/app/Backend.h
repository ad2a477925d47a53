#pragma once
// Where the frames go: a window with its input, sound and text, or nowhere
// (headless). The frontend picks one backend at start and asks it for everything
// that differs between them; frame pacing and screenshot timing stay in the frontend.
#include <chrono>
#include <memory>
#include <string>
#include <thread>

struct Options;

namespace engine {
class Engine;
}

class Backend {
public:
    virtual ~Backend() = default;
    // A real window is open: the game runs on the steady clock, paced to the frame rate.
    virtual bool Windowed() const = 0;
    // Gives the engine this backend's platform services (window, sound, text).
    virtual void Attach(engine::Engine& engine) = 0;
    // Feeds pending window events to the engine; false once the window was closed.
    virtual bool PumpEvents(engine::Engine& engine) = 0;
    // Draws the frame that just ran; Present() shows it after the screenshots are taken.
    virtual void Draw(engine::Engine& engine) = 0;
    virtual void Present() = 0;
    // Writes the frame that just ran as a PNG; false (logged) when it cannot.
    virtual bool Capture(engine::Engine& engine, const std::string& path) = 0;
    // With a window, waits until the next frame is due. In the browser it only does the
    // work owed before the wait; the frontend then hands the page its thread back.
    virtual void WaitUntil(std::chrono::steady_clock::time_point next) { std::this_thread::sleep_until(next); }
};

// No window, no sound device, no pixels: every build has it.
std::unique_ptr<Backend> MakeHeadlessBackend();
// SDL2: a window unless headless or none can open, then frames drawn off screen for the
// screenshots; in the browser build the window fills the page. Only in builds that found SDL2.
std::unique_ptr<Backend> MakeSdlBackend(const Options& options);
