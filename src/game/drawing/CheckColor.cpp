/*
 * Copies the sprite's image into targetPixels once, at start, and writes one log line for each
 * pixel outside the three mask colours.
 */
#include "game/drawing/CheckColor.h"

#include <cstdio>

#include "engine/Log.h"
#include "engine/Template.h"

DRAWFIX_REGISTER_COMPONENT(CheckColor);

void CheckColor::Start() {
    auto* sprite = Object().GetComponent<engine::SpriteRenderer>();
    // Without a sprite or texture the component does nothing more and targetPixels stays empty.
    tex = sprite ? sprite->GetTexture() : nullptr;
    targetPixels.clear();
    if (!tex) return;
    for (auto px : tex->GetImage().Pixels()) targetPixels.push_back(engine::Color::From(px));
    for (const auto& c : targetPixels) {
        if (c == engine::Color::Red() || c == engine::Color::Green() || c == engine::Color::Blue()) continue;
        char line[96];
        std::snprintf(line, sizeof line, "RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
        engine::Log::Info(line);
    }
}
