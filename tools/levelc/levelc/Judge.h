#pragma once
// The game's own judge arithmetic, set up as the game sets it up, drawing strokes on a compiled level.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "levelc/Level.h"

class LineJudge;

namespace levelc {

// Drag samples in canvas pixels (y up), as a finger reports them frame by frame.
using Stroke = std::vector<PixelPos>;

struct Judgement {
    bool good = false;
    int stars = 0; // only for a good line
    // What the judge counted, for the messages of a failing check.
    int zonePixels = 0; // zone pixels of the mask
    int overlap = 0;    // drawn pixels on the mask's zones and dead zones
    int stray = 0;      // drawn pixels on white or off the canvas
    int awayFromHints = 0;
    int hintsTouched = 0;
    int hints = 0;
    bool dead = false;
    std::string zonesMissed; // letters of the zones the line never reached
};

// What the judge counted for the line drawn so far (the verdict and stars are left unset).
Judgement CountsOf(const LineJudge& line);

// The fields of the "GameManager" component in the judge's template (its thresholds), so that levels
// are judged as the game judges them; nothing, with the reason, when the file has no such component.
std::optional<nlohmann::json> ReadJudgeFields(const std::filesystem::path& prefab, std::string* error);

// One level in the judge; levels on several threads each have their own.
class LevelJudge {
public:
    // judgeFields as ReadJudgeFields gives them; thresholds not named keep the judge's own defaults.
    explicit LevelJudge(const CompiledLevel& level,
                        const nlohmann::json& judgeFields = nlohmann::json::object());
    ~LevelJudge();
    LevelJudge(const LevelJudge&) = delete;
    LevelJudge& operator=(const LevelJudge&) = delete;

    // A fresh attempt on the mask, or on the hard mask (the level must have one).
    Judgement Judge(const Stroke& stroke, bool hardMask);

private:
    struct World;
    std::unique_ptr<World> m_world;
};

} // namespace levelc
