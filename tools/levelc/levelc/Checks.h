#pragma once
// Validation of a compiled level, and the one-line report printed for every level.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "levelc/Level.h"

namespace levelc {

constexpr size_t kMinZonePixels = 64;     // smaller zones are stray pixels, not something to aim at
constexpr double kPieceReach = 24.0;      // zone pixels should lie this close to the piece...
constexpr double kMinZoneNearPiece = 0.8; // ...at least this share of them
constexpr double kMaxPictureClear = 0.01; // the picture is shown as-is, so it must be opaque

struct MaskStats {
    std::array<size_t, 7> counts{}; // pixels per MaskClass
    int deadZones = 0;              // connected black regions
    std::string Zones() const;      // letters of the zone classes present, e.g. "RGBC"
};
MaskStats MeasureMask(const engine::Image& mask);

// A check that needs more than the level itself (the game's judge, say) plugs in here.
struct CheckOutcome {
    std::string summary;               // what it found, for the level's line
    std::vector<std::string> problems; // failure messages about the level's SVG; none means it passed
};
using ExtraCheck = std::function<CheckOutcome(const CompiledLevel&)>;

struct LevelReport {
    std::string key;
    std::vector<Problem> problems;
    bool compiled = false;
    std::string zones;
    int deadZones = 0;
    std::string hard = "no";
    size_t hints = 0;
    std::string checked; // the summaries of the extra checks
    bool Ok() const { return problems.empty(); }
    // "001-cup-handle  ok  zones=RGB  dead=0  hard=no  hints=8  <checked>", or FAIL with the first reason.
    std::string Line() const;
};

LevelReport CompileFailureReport(const LevelSource& source, std::vector<Problem> problems);
LevelReport ValidateLevel(const CompiledLevel& level, const std::vector<ExtraCheck>& extra = {});

} // namespace levelc
