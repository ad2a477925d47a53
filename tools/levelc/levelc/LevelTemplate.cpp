#include "levelc/LevelTemplate.h"

#include <cmath>

namespace levelc {

// Ordered so that the files read in the order they are written here.
using json = nlohmann::ordered_json;

Point CanvasToWorld(PixelPos p) {
    const double perUnit = kCanvasSize / kWorldSize;
    return {(p.x + 0.5) / perUnit - kWorldSize / 2, (p.y + 0.5) / perUnit - kWorldSize / 2};
}

namespace {

// Whole numbers stay integers in the output, as authors write them.
json Number(double v) {
    if (v == std::floor(v) && std::fabs(v) < 1e15) return static_cast<int64_t>(v);
    return v;
}

json Sprite(const char* name, const char* image, int order) {
    return {{"name", name},
            {"components", json::array({{{"type", "SpriteRenderer"},
                                         {"m_image", image},
                                         {"m_sortingOrder", order},
                                         {"m_pixelsPerUnit", kDisplaySize / kWorldSize}}})}};
}

} // namespace

json MakeLevelTemplate(const CompiledLevel& level) {
    const LevelSettings& s = level.settings;
    json hintPixels = json::array();
    json hintObjects = json::array();
    for (size_t i = 0; i < level.hints.size(); ++i) {
        PixelPos p = level.hints[i];
        Point w = CanvasToWorld(p);
        auto tidy = [](double v) { return std::round(v * 1e6) / 1e6; };
        hintPixels.push_back({p.x, p.y});
        hintObjects.push_back({{"name", "Hint" + std::to_string(i)},
                               {"position", {tidy(w.x), tidy(w.y), 0.0}},
                               {"components", json::array({{{"type", "HintComponent"}}})}});
    }
    json component = {{"type", "LevelComponent"},
                      {"m_hintRadius", s.hintRadius},
                      {"m_isTutorial", s.tutorial},
                      {"m_tutorialSpeed", s.tutorialSpeed},
                      {"m_penWidth", Number(s.penWidth)},
                      {"m_specialLogic", s.specialLogic ? json(*s.specialLogic) : json(nullptr)},
                      {"m_title", s.title},
                      {"m_targetImage", "mask.png"},
                      {"m_hardTargetImage", level.hardMask ? json("hardmask.png") : json(nullptr)},
                      {"m_picture", "@Picture"},
                      {"m_piece", "@Piece"},
                      {"m_hints", "@Hints"},
                      {"m_hintPixels", hintPixels}};
    return {{"name", "Level " + level.source.key},
            {"components", json::array({component})},
            {"children", json::array({Sprite("Picture", "picture.png", 0),
                                      Sprite("Piece", "piece.png", 1),
                                      {{"name", "Hints"}, {"children", hintObjects}}})}};
}

json MakeCatalogue(const std::vector<CatalogueEntry>& entries) {
    json levels = json::array(), bonus = json::array();
    for (const auto& e : entries)
        (e.bonus ? bonus : levels)
            .push_back({{"key", e.key},
                        {"title", e.title},
                        {"template", "levels/" + e.key + "/level.json"},
                        {"tutorial", e.tutorial}});
    return {{"levels", levels}, {"bonus", bonus}};
}

} // namespace levelc
