#pragma once
// level.json: the per-level numbers that go into the template unchanged.
#include <optional>
#include <string>

namespace levelc {

struct LevelSettings {
    std::string title;
    double hintRadius = 22.0;
    bool tutorial = false;
    double tutorialSpeed = 1.0;
    double penWidth = 8;
    std::optional<std::string> specialLogic;
};

// Nothing on failure, with the reason in *error. Unknown keys are errors: a misspelt key would
// otherwise silently fall back to its default.
std::optional<LevelSettings> ParseLevelSettings(const std::string& text, std::string* error);

} // namespace levelc
