#pragma once
// Enumerations of the pooled effects.
#include <cstdint>

namespace PoolEffects {

enum class EffectType : int32_t { GraphicEffect = 0, Sound = 1, Music = 2 };
enum class GamePlace : int32_t { Game = 0, SubGame = 1 };
enum class PriorityType : int32_t { Time = 0, Distance = 1, Priority = 2, PriorityAndDist = 3 };

} // namespace PoolEffects
