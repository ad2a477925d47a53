/*
 * Checks that text scripts drive pointer input frame by frame. Play parses a script, applies it to
 * a fresh Input at 30 frames a second and records what a game would see each frame; the tests
 * index that record by frame number. Bad scripts go to the parser directly, and the last test
 * registers a command of its own before parsing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/headless/InputScript.h"

using engine::Input;
using engine::Vec2;
using engine::headless::InputScript;

namespace {

struct FrameState {
    bool held, pressed, released;
    Vec2 pos;
};

// Plays a script against a pointer for a number of frames, as the runner does.
std::vector<FrameState> Play(const std::string& text, int frames, Vec2 screen = {1000, 2000}) {
    std::string error;
    auto script = InputScript::Parse(text, error);
    EXPECT_TRUE(script) << error;
    std::vector<FrameState> out;
    Input input;
    // A script that failed to parse plays no frames, so the result stays empty.
    for (int f = 0; f < frames && script; ++f) {
        script->Apply(input, screen, f / 30.0);
        out.push_back({input.Held(), input.PressedThisFrame(), input.ReleasedThisFrame(), input.Position()});
        // Comes after the state is recorded: pressed and released hold for one frame, and starting
        // the next one first would lose them.
        input.BeginFrame();
    }
    return out;
}

} // namespace

TEST(InputScript, DownDragUpOneFrameEachWithPercentCoordinates) {
    // On the default 1000 x 2000 screen, 50% 25% is (500, 500). Frame 0 is the down, 1 to 4 the
    // move, 5 the up.
    auto f = Play("# a drag\ndown 100 200\nmove 50% 25% 4  # to the middle, quarter height\nup\n", 7);
    ASSERT_EQ(f.size(), 7u);
    EXPECT_TRUE(f[0].pressed && f[0].held);
    EXPECT_EQ(f[0].pos, Vec2(100, 200));
    // 4 frames from (100, 200) to (500, 500): a quarter of the way each frame.
    EXPECT_EQ(f[1].pos, Vec2(200, 275));
    EXPECT_EQ(f[4].pos, Vec2(500, 500));
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(f[i].held && !f[i].pressed);
    EXPECT_TRUE(f[5].released && !f[5].held);
    EXPECT_EQ(f[5].pos, Vec2(500, 500));
    EXPECT_FALSE(f[6].held || f[6].released); // script over: nothing more happens
}

TEST(InputScript, WaitsCountFramesAndSeconds) {
    // wait 0 takes no frame; waitsec 0.1 at 30 fps takes 3 frames.
    auto f = Play("down 1 1\nwait 2\nwait 0\nwaitsec 0.1\nup\n", 8);
    // Frame 0 is the down, 1 and 2 the wait, 3 to 5 the waitsec, 6 the up.
    EXPECT_TRUE(f[0].pressed);
    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(f[i].held && !f[i].released) << i;
    EXPECT_TRUE(f[6].released);
}

TEST(InputScript, RejectsBadLinesWithTheirNumber) {
    struct Case {
        const char* text;
        const char* fragment;
    } cases[] = {
        {"down 1\n", "line 1: 'down'"},
        {"wait 1\nmove 1 2 0\n", "line 2: 'move'"},
        {"wait -3\n", "'wait'"},
        {"waitsec nan\n", "'waitsec'"},
        {"down 1x 2\n", "'down'"},
        {"up now\n", "'up'"},
        {"\n\njump 1 2\n", "line 3: unknown command 'jump'"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(InputScript, LaterSubsystemsAddCommands) {
    struct Tap final : engine::headless::ScriptStep {
        Result Frame(engine::headless::ScriptContext& ctx) override {
            // The up that follows has no coordinates and is expected at this point.
            ctx.pointer = {7, 7};
            ctx.input.PointerDown(ctx.pointer);
            return Result::Done;
        }
    };
    InputScript::RegisterCommand("tap-corner", [](const std::vector<std::string>&, std::string&) {
        return std::make_unique<Tap>();
    });
    auto f = Play("tap-corner\nup\n", 2);
    EXPECT_TRUE(f[0].pressed);
    EXPECT_EQ(f[1].pos, Vec2(7, 7));
    EXPECT_TRUE(f[1].released);
}
