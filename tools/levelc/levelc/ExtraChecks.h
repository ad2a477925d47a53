#pragma once
// Checks that run on every compiled level beyond the built-in ones.
#include <vector>

#include <nlohmann/json.hpp>

#include "levelc/Checks.h"

namespace levelc {

// The game's judge on a player's strokes; its summary is "judge path=good:3 scribble=bad ...".
// judgeFields: the judge template's thresholds (ReadJudgeFields); without them, the judge's defaults.
CheckOutcome JudgeStrokes(const CompiledLevel& level,
                          const nlohmann::json& judgeFields = nlohmann::json::object());

std::vector<ExtraCheck> StandardExtraChecks(const nlohmann::json& judgeFields = nlohmann::json::object());

} // namespace levelc
