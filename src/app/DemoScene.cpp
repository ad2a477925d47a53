/*
 * Fills a scene with a camera, a picture, a ready-drawn trail, sparks and a UI tree without
 * starting the game. The picture and its path come from the first catalogued level if that loads;
 * otherwise a checker texture and a sine curve take their place, each chosen on its own. The path
 * feeds the trail, and its last point places the sparks, so it has to be complete before either is
 * built. From then on the pen's Update redraws the trail from pointer input.
 */
#include "app/DemoScene.h"

#include <cmath>

#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/ParticleSystem.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "engine/TrailRenderer.h"
#include "engine/ui/Pointer.h"

namespace {

// A soft two-tone checker standing in for a level picture.
std::shared_ptr<engine::Texture> Checker() {
    engine::Image img(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // Squares of 32 pixels, 8 by 8 of them: pixel (40, 10) is in column 1, row 0, sum 1,
            // and gets the lighter tone; (40, 40) sums to 2 and gets the darker.
            bool dark = ((x / 32) + (y / 32)) % 2 == 0;
            img.SetPixel(x, y, dark ? engine::Color32{250, 214, 165, 255} : engine::Color32{255, 240, 214, 255});
        }
    return std::make_shared<engine::Texture>(std::move(img), "checker");
}

// Parsed anew whenever the scene is built. The raw string ends at the first closing parenthesis
// followed directly by a quote, so no text in it may contain that pair. The progress bar stands at
// 60 percent through the right anchor of Fill, 0.6.
const char* kUi = R"({
  "name": "Demo UI",
  "components": [ { "type": "Canvas", "m_sortingOrder": 10 }, { "type": "RectTransform" } ],
  "children": [
    { "name": "Top Bar", "components": [
        { "type": "RectTransform", "m_anchorMin": [0, 1], "m_anchorMax": [1, 1], "m_pivot": [0.5, 1], "m_sizeDelta": [-40, 160], "m_anchoredPosition": [0, -20] },
        { "type": "UiImage", "m_color": [1, 1, 1, 0.92], "m_cornerRadius": 40 } ],
      "children": [
        { "name": "Title", "components": [
            { "type": "RectTransform", "m_anchorMin": [0, 0], "m_anchorMax": [1, 1], "m_sizeDelta": [-60, 0] },
            { "type": "UiText", "m_text": "Level 3", "m_font": "Bold", "m_fontSize": 64, "m_color": [0.25, 0.2, 0.45, 1] } ] } ] },
    { "name": "Japanese", "components": [
        { "type": "RectTransform", "m_anchorMin": [0, 1], "m_anchorMax": [1, 1], "m_pivot": [0.5, 1], "m_sizeDelta": [0, 120], "m_anchoredPosition": [0, -200] },
        { "type": "UiText", "m_text": "足りない部分を描こう", "m_font": "CJK", "m_fontSize": 56, "m_color": [0.3, 0.3, 0.35, 1] } ] },
    { "name": "Progress", "components": [
        { "type": "RectTransform", "m_anchorMin": [0.1, 0], "m_anchorMax": [0.9, 0], "m_sizeDelta": [0, 36], "m_anchoredPosition": [0, 420] },
        { "type": "UiImage", "m_color": [0.85, 0.83, 0.9, 1], "m_cornerRadius": 18 } ],
      "children": [
        { "name": "Fill", "components": [
            { "type": "RectTransform", "m_anchorMin": [0, 0], "m_anchorMax": [0.6, 1], "m_sizeDelta": [0, 0] },
            { "type": "UiImage", "m_color": [0.45, 0.75, 0.35, 1], "m_cornerRadius": 18 } ] } ] },
    { "name": "Next Button", "components": [
        { "type": "RectTransform", "m_anchorMin": [0.5, 0], "m_anchorMax": [0.5, 0], "m_sizeDelta": [520, 150], "m_anchoredPosition": [0, 220] },
        { "type": "UiImage", "m_color": [0.36, 0.55, 0.95, 1], "m_cornerRadius": 75 },
        { "type": "UiButton" } ],
      "children": [
        { "name": "Label", "components": [
            { "type": "RectTransform", "m_anchorMin": [0, 0], "m_anchorMax": [1, 1], "m_sizeDelta": [0, 0] },
            { "type": "UiText", "m_text": "Next level", "m_font": "Bold", "m_fontSize": 56, "m_outlineWidth": 3, "m_outlineColor": [0.15, 0.25, 0.6, 1] } ] } ] },
    { "name": "Timer", "components": [
        { "type": "RectTransform", "m_anchorMin": [1, 1], "m_anchorMax": [1, 1], "m_pivot": [1, 1], "m_sizeDelta": [120, 120], "m_anchoredPosition": [-40, -360] },
        { "type": "UiImage", "m_color": [0.95, 0.6, 0.2, 1], "m_type": "filled", "m_fillMethod": "radial", "m_fillAmount": 0.7 } ] }
  ]
})";

// Lays a trail behind the pointer while it is held.
class PenFollower : public engine::Component {
public:
    void Update() override {
        auto& input = engine::Engine::Get().Input();
        auto* trail = Object().GetComponent<engine::TrailRenderer>();
        auto* camera = engine::Camera::Main();
        if (!trail || !camera) return;
        // The release frame counts too, so the pen reaches the final pointer position before
        // emission stops below.
        if (input.Held() || input.ReleasedThisFrame())
            Object().SetPosition({camera->ScreenToWorld(input.Position()), 0});
        // Clearing first drops the previous line, including the path BuildDemoScene laid down, so
        // each press starts a new stroke.
        if (input.PressedThisFrame()) {
            trail->Clear();
            trail->SetEmitting(true);
        }
        // Tested after the press, so a press and release within one frame leave emission off.
        if (input.ReleasedThisFrame()) trail->SetEmitting(false);
    }
};

// The first level's picture, built from the sprite entry of its own template, and
// its hint path in world units; nothing when the levels are not compiled.
engine::SpriteRenderer* FirstLevelPicture(engine::Scene& scene, std::vector<engine::Vec2>& path) {
    // Each early return leaves path untouched, and the caller then uses the checker and the curve.
    if (!engine::Assets::Resolve("levels/catalogue.json")) return nullptr;
    auto catalogue = engine::Assets::ReadJson("levels/catalogue.json");
    if (!catalogue || !catalogue->contains("levels") || (*catalogue)["levels"].empty()) return nullptr;
    std::string templatePath = (*catalogue)["levels"][0].value("template", std::string());
    auto level = engine::Template::Load(templatePath);
    if (!level) return nullptr;
    // Only the sprite entries are copied, so the level's other components are not created in the
    // demo.
    engine::Json picture = {{"name", "Picture"}, {"components", engine::Json::array()}};
    // Points into the level's own data, so level has to stay alive until the hints are read below.
    const engine::Json* hints = nullptr;
    float hintPixelsPerUnit = 0; // hint pixels are in the mask's grid
    const auto& data = level->Data();
    auto comps = data.find("components");
    if (comps == data.end() || !comps->is_array()) return nullptr;
    for (const auto& c : *comps) {
        if (c.value("type", std::string()) == "SpriteRenderer") picture["components"].push_back(c);
        if (c.contains("m_hintPixels") && c.value("m_hintRadius", 0.f) > 0) {
            hints = &c["m_hintPixels"];
            // The same radius given in pixels and in units yields the scale: 20 pixels for 0.25
            // units is 80 pixels per unit. The test above keeps the divisor over zero; a missing
            // pixel radius gives 0, and the hints are then ignored.
            hintPixelsPerUnit = c.value("m_hintRadiusPixels", 0.f) / c.value("m_hintRadius", 1.f);
        }
    }
    auto* root = engine::Template::FromJson(picture, level->BaseDir())->Instantiate(scene);
    auto* sprite = root->GetComponent<engine::SpriteRenderer>();
    if (!sprite || !sprite->GetTexture()) return nullptr;
    if (hints && hints->is_array() && hintPixelsPerUnit > 0) {
        // Half the sprite in hint pixels, used to move the origin from the corner to the centre.
        // For a sprite 10 units wide at 80 pixels per unit it is 400, so pixel x 600 becomes (600
        // - 400) / 80 = 2.5 units.
        engine::Vec2 half = sprite->Size() * (0.5f * hintPixelsPerUnit);
        // Entries that are not pairs are skipped.
        for (const auto& p : *hints)
            if (p.is_array() && p.size() == 2)
                path.push_back({(p[0].get<float>() - half.x) / hintPixelsPerUnit,
                                (p[1].get<float>() - half.y) / hintPixelsPerUnit});
    }
    return sprite;
}

} // namespace

void BuildDemoScene(engine::Scene& scene) {
    auto& camera = scene.CreateObject("Main Camera").AddComponent<engine::Camera>();
    camera.orthographicSize = 10.f;

    std::vector<engine::Vec2> path;
    if (auto* level = FirstLevelPicture(scene, path)) {
        // The hint path is in the unscaled sprite's units, so picture and points must grow by the
        // same factor or the trail leaves the drawing: 2.5 becomes 4.
        level->Object().SetLocalScale({1.6f, 1.6f, 1});
        for (auto& p : path) p = p * 1.6f;
    } else {
        auto& picture = scene.CreateObject("Picture").AddComponent<engine::SpriteRenderer>();
        picture.SetTexture(Checker());
        picture.SetPixelsPerUnit(32); // 8 world units across
    }
    // Covers both a missing level and one without usable hints, and guarantees that path.back()
    // below has a point to return.
    if (path.size() < 2)
        for (int i = 0; i <= 60; ++i) {
            float t = static_cast<float>(i) / 60.f;
            // One sine wave from x -3 to 3 around y -0.5: i = 0 gives (-3, -0.5), i = 15 gives
            // about (-1.5, 1).
            path.push_back({-3.f + 6.f * t, 1.5f * std::sin(t * 6.2831f) - 0.5f});
        }

    auto& pen = scene.CreateObject("Trail");
    pen.SetLocalPosition({0, 0, 0});
    auto& trail = pen.AddComponent<engine::TrailRenderer>();
    // A million seconds is over eleven days, so the line does not age away during a normal run.
    trail.SetTime(1e6f);
    trail.SetEmitting(false);
    trail.SetWidth(0.35f, 0.35f);
    trail.SetColors({0.2f, 0.3f, 0.9f, 1}, {0.2f, 0.3f, 0.9f, 1});
    trail.SetSortingOrder(5);
    // Must sit on the same object as the trail, because Update looks the trail up there.
    pen.AddComponent<PenFollower>();
    for (auto p : path) trail.AddPosition(p);

    auto& sparks = scene.CreateObject("Sparks");
    sparks.SetLocalPosition({path.back(), 0});
    auto& ps = sparks.AddComponent<engine::ParticleSystem>();
    ps.main.speed = {1.5f, 4.f};
    ps.main.size = {0.15f, 0.4f};
    ps.main.lifetime = {0.6f, 1.2f};
    ps.main.startColor = {1, 0.85f, 0.3f, 1};
    ps.main.startColor2 = {1, 0.5f, 0.7f, 1};
    ps.main.gravity = 3;
    ps.emission.rateOverTime = 80;
    // The colour stays white while alpha falls from 1 to 0, so sparks fade out over their lifetime
    // instead of vanishing.
    ps.colorOverLifetime = {{0, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}};
    ps.SetSortingOrder(6);

    scene.CreateObject("EventSystem").AddComponent<engine::PointerInputModule>();
    engine::Template::FromJson(engine::Json::parse(kUi), "")->Instantiate(scene);
}
