#pragma once
// The scene-object template the game instantiates for a level, and the catalogue of all levels.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "levelc/Level.h"

namespace levelc {

constexpr double kWorldSize = 10.0; // the picture spans 10 x 10 world units centred on the origin

// World position of the centre of a canvas pixel.
Point CanvasToWorld(PixelPos p);

// Pivots of the picture and the piece sprites when their images are written cut (see Crop.h).
struct ShownPivots {
    engine::Vec2 picture{0.5f, 0.5f};
    engine::Vec2 piece{0.5f, 0.5f};
};

nlohmann::ordered_json MakeLevelTemplate(const CompiledLevel& level, const ShownPivots& pivots = {});

struct CatalogueEntry {
    std::string key;
    std::string title;
    bool bonus = false;
    bool tutorial = false;
    double tutorialSpeed = 1.0;
};

// Template paths in the catalogue are relative to the generated root.
nlohmann::ordered_json MakeCatalogue(const std::vector<CatalogueEntry>& entries);

} // namespace levelc
