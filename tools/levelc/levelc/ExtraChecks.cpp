#include "levelc/ExtraChecks.h"

namespace levelc {

// The judge-based checks belong here once the game's judge can be linked: a stroke along the hint
// path must earn three stars, while a scribble and a straight line across the canvas must be judged bad.
std::vector<ExtraCheck> StandardExtraChecks() {
    return {};
}

} // namespace levelc
