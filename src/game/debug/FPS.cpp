#include "game/debug/FPS.h"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/OverlayLabel.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiText.h"

DRAWFIX_REGISTER_COMPONENT(FPS);

std::string FPS::Format(float dt) {
    char ms[32];
    std::snprintf(ms, sizeof ms, "%.1f", static_cast<double>(dt) * 1000.0);
    // A frame time of zero has no rate: shown as the infinity it divides to.
    std::string fps = "\xE2\x88\x9E";
    if (dt > 0) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", 1.0 / static_cast<double>(dt));
        fps = buf;
    }
    return std::string(ms) + " ms (" + fps + " fps)";
}

std::string FPS::Text() const {
    return Format(deltaTime);
}

void FPS::Awake() {
    // Its own overlay canvas, so it draws above every screen and never takes a click.
    m_label = engine::CreateOverlayLabel(Object(), "FPS Overlay", OverlayOrder,
                                         {{"m_anchorMin", {0, 1}}, {"m_anchorMax", {1, 1}}, {"m_pivot", {0, 1}}},
                                         {{"m_color", {0, 0, 0.5, 1}}, {"m_align", "left"}, {"m_verticalAlign", "top"}});
}

void FPS::Update() {
    deltaTime += (engine::Engine::Get().Time().UnscaledDeltaTime() - deltaTime) * Smoothing;
}

void FPS::LateUpdate() {
    if (!m_label) return;
    auto* canvas = engine::Canvas::Of(m_label->Object());
    float scale = canvas ? canvas->ScaleFactor() : 1.f;
    engine::Vec2 screen = engine::Engine::Get().GetPlatform().ScreenSize();
    // Laid out in screen pixels, as the device draws it: a strip across the top, 2 % high.
    float h = static_cast<float>(LineHeight(static_cast<int>(screen.y))) / scale;
    if (auto* rect = engine::RectTransform::Of(m_label->Object())) rect->SetSizeDelta({0, h});
    m_label->SetFontSize(h);
    m_label->SetText(Text());
}
