// Headless input scripts (--script FILE): parsed, then played frame by frame.
#include <cmath>
#include <cstdlib>

#include "engine/Log.h"
#include "engine/headless/InputScript.h"
#include "game/debug/AutoPlayer.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzz {

int InputScriptText(const uint8_t* data, size_t size) {
    static const bool registered = [] {
        autoplay::RegisterScriptCommands(); // "drawhint", with no level shown
        return true;
    }();
    (void)registered;
    std::string error;
    auto script = engine::headless::InputScript::Parse(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!script) {
        if (error.empty()) std::abort(); // a refused script always says why
        return 0;
    }
    engine::Input input;
    const engine::Vec2 screen{1080, 1920};
    constexpr int kFrames = 2000;
    for (int frame = 0; frame < kFrames && !script->Finished(); ++frame) {
        input.BeginFrame();
        script->Apply(input, screen, frame / 30.0);
        if (!std::isfinite(input.Position().x) || !std::isfinite(input.Position().y)) std::abort();
    }
    engine::Log::Clear();
    return 0;
}

} // namespace fuzz
