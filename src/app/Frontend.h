#pragma once
// What the player sees and hears: a real window on a desktop, or nothing headless,
// plus screenshots of frames in either mode (the backend of app/Backend.h does the
// drawing). The main loop asks it for the clock, lets it attach the platform
// services to the engine, and calls it around every frame.
#include <chrono>
#include <memory>
#include <string>

#include "app/Options.h"
#include "engine/Engine.h"

class Backend;

class Frontend {
public:
    // Opens the window unless headless (or when no display is there: Windowed() is false).
    explicit Frontend(const Options& options);
    ~Frontend();
    bool Windowed() const;
    // A steady clock with a window, the virtual clock headless.
    std::unique_ptr<engine::Clock> MakeClock() const;
    // The window's platform, sound and text for the engine.
    void Attach(engine::Engine& engine);
    // Pumps window events into the engine; false once the window was closed.
    bool BeginFrame(engine::Engine& engine);
    // Draws the frame that just ran (frame counts from 1), takes the screenshots
    // due, and with a window waits out the rest of the frame's time.
    void EndFrame(engine::Engine& engine, long long frame) noexcept;
    // Takes the last-frame screenshot if one is still due.
    void Finish(engine::Engine& engine);
    // The one screenshot asked for is written and nothing else limits the run.
    bool ScreenshotDone() const { return m_screenshotDone; }

private:
    std::unique_ptr<Backend> m_backend;
    const Options& m_options;
    std::chrono::steady_clock::time_point m_nextFrame;
    bool m_screenshotDone = false;
    long long m_lastFrame = 0;
};
