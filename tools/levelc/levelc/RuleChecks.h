#pragma once
// The rules of the levels' README that a compiled level can be measured against: zone widths, dead
// zones' clearance, the hint dots' count, spacing, order and clearance, stray specks, level.json's
// ranges. Each problem names the rule and the measured value.
#include <vector>

#include "levelc/Level.h"

namespace levelc {

// Zones are this wide across the path; a hard mask narrows them, or keeps them and adds dead zones.
constexpr double kZoneWidthMin = 28, kZoneWidthMax = 40;
constexpr double kHardZoneWidthMin = 18, kHardZoneWidthMax = 24;
constexpr double kWidthTolerance = 2; // snapped edges and the pixel grid
constexpr double kDeadFromPath = 20;
constexpr double kDeadFromZone = 2; // a white pixel at least between a dead zone and a zone
constexpr size_t kMinDots = 5, kMaxDots = 20;
constexpr double kDotSpacingMin = 20, kDotSpacingMax = 30;
constexpr double kSpacingTolerance = 2;
constexpr double kDotFromEdge = 12;
constexpr double kDotOffMiddle = 4; // in a zone too narrow for kDotFromEdge, this close to the middle
constexpr size_t kMinWidthSamples = 4; // a zone colour's width is judged on this many samples or more
constexpr double kHintRadiusMin = 18, kHintRadiusMax = 30;
constexpr double kPenWidthMin = 6, kPenWidthMax = 10;
constexpr size_t kMinSpeckPixels = 64; // a zone's piece smaller than this is a stray speck
constexpr int kTutorialLevels = 3;

// The specialLogic names the game acts on; it has none yet, so every level says null.
bool IsKnownSpecialLogic(const std::string& name);

std::vector<Problem> CheckLevelRules(const CompiledLevel& level);

} // namespace levelc
