#pragma once
// Checks that run on every compiled level beyond the built-in ones.
#include <vector>

#include "levelc/Checks.h"

namespace levelc {

std::vector<ExtraCheck> StandardExtraChecks();

} // namespace levelc
