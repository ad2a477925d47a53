#pragma once
// Every bonus level ends in a gift: the template gets the gift object (hidden until the
// line is good) with its art and animator, and the bonus logic that drives it.
#include <nlohmann/json.hpp>

namespace levelc {

// How long the opening plays before the game goes on, in seconds.
constexpr double kGiftOpenDuration = 1.0;

void AttachBonusGift(nlohmann::ordered_json& levelTemplate);

} // namespace levelc
