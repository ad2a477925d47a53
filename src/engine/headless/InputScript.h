#pragma once
// Scripted pointer input for headless runs: a text file with one command a line,
// played one frame at a time before each frame runs.
//
//   # comment
//   wait 10            frames with the pointer left as it is
//   waitsec 0.5        game-clock seconds (unscaled)
//   down 540 960       press at screen pixels (origin bottom-left)
//   move 50% 40% 12    drag in a straight line over 12 frames (default 1)
//   up                 release where the pointer is
//
// Coordinates are screen pixels, or percent of the screen with a '%' suffix.
// Other subsystems add commands of their own with RegisterCommand.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Math.h"

namespace engine::headless {

// A coordinate as written: pixels, or a share of the screen's extent on its axis.
struct ScriptCoord {
    float value = 0;
    bool percent = false;
    float Resolve(float extent) const { return percent ? value * extent / 100.f : value; }
};

// What a step sees of the frame it is about to shape.
struct ScriptContext {
    Input& input;
    Vec2 screenSize;
    double time; // unscaled seconds at the start of the frame
    Vec2& pointer; // the scripted pointer's position, kept between steps
    Vec2 Resolve(ScriptCoord x, ScriptCoord y) const { return {x.Resolve(screenSize.x), y.Resolve(screenSize.y)}; }
};

class ScriptStep {
public:
    enum class Result {
        Continue, // used this frame; call again next frame
        Done,     // used this frame and is over
        Skip,     // over without using a frame: the next step runs in this frame
    };
    virtual ~ScriptStep() = default;
    virtual Result Frame(ScriptContext& ctx) = 0;
};

class InputScript {
public:
    // Parses the arguments after the command name; nothing (and error set) when they are wrong.
    using Parser = std::function<std::unique_ptr<ScriptStep>(const std::vector<std::string>& args, std::string& error)>;
    static void RegisterCommand(const std::string& name, Parser parser);

    static std::optional<InputScript> Parse(const std::string& text, std::string& error);
    static std::optional<InputScript> Load(const std::string& path, std::string& error);
    static std::optional<ScriptCoord> ParseCoord(const std::string& s);

    // Shapes the pointer for the frame about to run.
    void Apply(Input& input, Vec2 screenSize, double time);
    bool Finished() const { return m_next >= m_steps.size(); }
    size_t StepCount() const { return m_steps.size(); }

private:
    std::vector<std::unique_ptr<ScriptStep>> m_steps;
    size_t m_next = 0;
    Vec2 m_pointer{};
};

} // namespace engine::headless
