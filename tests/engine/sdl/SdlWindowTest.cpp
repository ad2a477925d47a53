// The desktop window on SDL's dummy video driver: no display needed, and no GPU
// libraries loaded (their own allocations would show as leaks under the sanitizers).
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdlib>
#include <vector>

#include "engine/Engine.h"
#include "engine/sdl/SdlWindow.h"

namespace {

void PressKey(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

void PushWindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
}

// A window opened on the dummy driver, or the test skipped where there is none.
class SdlWindow : public testing::Test {
protected:
    void SetUp() override {
        if (!window.Open("test")) GTEST_SKIP() << "no dummy video driver";
    }
    struct DummyDriver {
        DummyDriver() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
    } driver; // before the window
    engine::Engine engine;
    engine::sdl::SdlWindow window;
};

} // namespace

TEST_F(SdlWindow, F11AndAltEnterSwitchBetweenTheWindowAndTheWholeScreen) {
    EXPECT_FALSE(window.IsFullscreen());
    PressKey(SDLK_F11);
    ASSERT_TRUE(window.PumpEvents(engine));
    EXPECT_TRUE(window.IsFullscreen());
    PressKey(SDLK_RETURN, KMOD_LALT);
    window.PumpEvents(engine);
    EXPECT_FALSE(window.IsFullscreen());
    // Enter alone and other keys leave it be.
    PressKey(SDLK_RETURN);
    PressKey(SDLK_ESCAPE);
    window.PumpEvents(engine);
    EXPECT_FALSE(window.IsFullscreen());
}

// The dummy driver's screen is 1024 x 768: the 540 x 960 window would not fit.
TEST_F(SdlWindow, APortraitWindowTallerThanTheScreenIsShrunkToFitIt) {
    SDL_Rect usable;
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    ASSERT_LT(usable.h, 960);
    const engine::Vec2 game = window.GameSize();
    EXPECT_LE(game.y, usable.h * 0.9f + 1);
    EXPECT_NEAR(game.x / game.y, 9.f / 16.f, 0.01f);
}

// Losing focus or being minimised pauses the application; it resumes only when the
// window is back and has focus.
TEST_F(SdlWindow, FocusLossAndMinimisingPauseTheApplicationUntilBothAreOver) {
    // Whatever opening the window queued, it starts shown and focused.
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    window.PumpEvents(engine);
    ASSERT_FALSE(engine.ApplicationPaused());
    struct Step {
        Uint8 event;
        bool paused;
    } steps[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, true},  {SDL_WINDOWEVENT_FOCUS_GAINED, false},
        {SDL_WINDOWEVENT_MINIMIZED, true},   {SDL_WINDOWEVENT_FOCUS_LOST, true},
        {SDL_WINDOWEVENT_RESTORED, true}, // back, but still without focus
        {SDL_WINDOWEVENT_FOCUS_GAINED, false},
    };
    for (const auto& step : steps) {
        PushWindowEvent(step.event);
        window.PumpEvents(engine);
        EXPECT_EQ(engine.ApplicationPaused(), step.paused) << "after window event " << int(step.event);
    }
}
