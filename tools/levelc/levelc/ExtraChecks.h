#pragma once
// Checks that run on every compiled level beyond the built-in ones.
#include <vector>

#include "levelc/Checks.h"

namespace levelc {

// The game's judge on a player's strokes; its summary is "judge path=good:3 scribble=bad ...".
CheckOutcome JudgeStrokes(const CompiledLevel& level);

std::vector<ExtraCheck> StandardExtraChecks();

} // namespace levelc
