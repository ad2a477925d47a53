/*
 * Builds the JSON the game loads: one object tree per level and one catalogue listing the levels.
 * Canvas pixels are turned into world units on the way, and images of different resolution get a
 * matching pixels-per-unit so that they cover the same area. Components point at other objects by
 * name paths, so the names of the children and the references to them have to change together.
 */
#include "levelc/LevelTemplate.h"

#include <cmath>

#include "levelc/BonusGift.h"

namespace levelc {

// Ordered so that the files read in the order they are written here.
using json = nlohmann::ordered_json;

// A unit is 512 / 10 = 51.2 pixels. The half pixel aims at the pixel's centre, so pixel 0 lands at
// about -4.99 and pixel 511 at about +4.99, symmetric around the origin.
Point CanvasToWorld(PixelPos p) {
    const double perUnit = kCanvasSize / kWorldSize;
    return {(p.x + 0.5) / perUnit - kWorldSize / 2, (p.y + 0.5) / perUnit - kWorldSize / 2};
}

namespace {

// Whole numbers stay integers in the output, as authors write them.
json Number(double v) {
    // 8.0 is written as 8 and 7.5 stays 7.5. The bound keeps the cast within the range of int64_t
    // and also turns infinity away from it.
    if (v == std::floor(v) && std::fabs(v) < 1e15) return static_cast<int64_t>(v);
    return v;
}

// Six decimals are kept: -4.990234375 becomes -4.990234. This also removes the tail a float picks
// up when widened to double.
double Tidy(double v) { return std::round(v * 1e6) / 1e6; }

// The pivot and the enabled flag are written only when they differ from the centre and true, which
// keeps ordinary sprites short.
json SpriteComponent(const std::string& image, int order, double pixelsPerUnit, bool enabled = true,
                     engine::Vec2 pivot = {0.5f, 0.5f}) {
    json c = {{"type", "SpriteRenderer"},
              {"m_image", image},
              {"m_sortingOrder", order},
              {"m_pixelsPerUnit", pixelsPerUnit}};
    if (pivot.x != 0.5f || pivot.y != 0.5f) c["m_pivot"] = {Tidy(pivot.x), Tidy(pivot.y)};
    if (!enabled) c["enabled"] = false;
    return c;
}

json Child(const char* name, json components) {
    return {{"name", name}, {"components", std::move(components)}};
}

} // namespace

// The level object: the root carries the picture and the LevelComponent; the piece,
// the two masks (shown only by the debug panel) and the hint dots are its children,
// so they move, scale and go with the picture.
json MakeLevelTemplate(const CompiledLevel& level, const ShownPivots& pivots) {
    const LevelSettings& s = level.settings;
    // 1024 pixels at 102.4 per unit and 512 at 51.2 both span 10 units, so the masks lie exactly
    // over the full picture.
    const double displayPerUnit = kDisplaySize / kWorldSize;
    const double canvasPerUnit = kCanvasSize / kWorldSize;
    json hintPixels = json::array();
    json hintObjects = json::array();
    json hintRefs = json::array();
    for (size_t i = 0; i < level.hints.size(); ++i) {
        PixelPos p = level.hints[i];
        Point w = CanvasToWorld(p);
        std::string name = "Hint" + std::to_string(i);
        hintPixels.push_back({p.x, p.y});
        // The path must match the "Hints" child added below and the dot's own name, as in
        // "@Hints/Hint0".
        hintRefs.push_back("@Hints/" + name);
        // Dots start invisible; the points hint fades them in.
        json dotSprite = SpriteComponent("/ui/icons/hint_dot.png", 5, 320.0);
        dotSprite["m_color"] = {1.0, 1.0, 1.0, 0.0};
        hintObjects.push_back({{"name", name},
                               {"position", {Tidy(w.x), Tidy(w.y), 0.0}},
                               {"components", json::array({dotSprite, {{"type", "HintComponent"}}})}});
    }
    // The hint radius is stored twice, in world units and in canvas pixels: 25.6 pixels are 0.5
    // units. Both come from the same setting and must stay in step.
    json component = {{"type", "LevelComponent"},
                      {"m_hints", hintRefs},
                      {"m_hintParent", "@Hints"},
                      {"m_mainRenderer", "@"},
                      {"m_pieceRenderer", "@Piece"},
                      {"m_targetRenderer", "@Target"},
                      {"m_hardTargetRenderer", level.hardMask ? json("@HardTarget") : json(nullptr)},
                      {"m_hintRadius", std::round(s.hintRadius / canvasPerUnit * 1e6) / 1e6},
                      {"m_title", s.title},
                      {"m_penWidth", Number(s.penWidth)},
                      {"m_specialLogic", s.specialLogic ? json(*s.specialLogic) : json(nullptr)},
                      {"m_hintPixels", hintPixels},
                      {"m_hintRadiusPixels", s.hintRadius}};
    // Sorting orders put the piece (1) over the picture (0) and the hint dots (5) over both. The
    // masks take no pivot from `pivots` and keep the centre.
    json children =
        json::array({Child("Piece", json::array({SpriteComponent("piece.png", 1, displayPerUnit, true, pivots.piece)})),
                     Child("Target", json::array({SpriteComponent("mask.png", -1, canvasPerUnit, false)}))});
    // Same condition as for m_hardTargetRenderer above, so that reference is null exactly when
    // this child is absent.
    if (level.hardMask)
        children.push_back(
            Child("HardTarget", json::array({SpriteComponent("hardmask.png", -1, canvasPerUnit, false)})));
    children.push_back({{"name", "Hints"}, {"children", hintObjects}});
    json levelTemplate = {{"name", "Level " + level.source.key},
                          {"components", json::array({SpriteComponent("picture.png", 0, displayPerUnit, true, pivots.picture), component})},
                          {"children", children}};
    // Comes last so that the gift is attached to a complete tree.
    if (level.source.bonus) AttachBonusGift(levelTemplate);
    return levelTemplate;
}

// Entries keep their given order within each of the two lists. Both start as arrays, so a list
// without levels is written as [] and not as null.
json MakeCatalogue(const std::vector<CatalogueEntry>& entries) {
    json levels = json::array(), bonus = json::array();
    for (const auto& e : entries)
        (e.bonus ? bonus : levels)
            .push_back({{"key", e.key},
                        {"title", e.title},
                        {"template", "levels/" + e.key + "/level.json"},
                        {"tutorial", e.tutorial},
                        {"tutorialSpeed", e.tutorialSpeed}});
    return {{"levels", levels}, {"bonus", bonus}};
}

} // namespace levelc
