#include "game/drawing/Drawable.h"

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Template.h"
#include "engine/TemplateLimits.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameEvents.h"
#include "game/judge/Brush.h"

DRAWFIX_REGISTER_COMPONENT(Drawable);
// The brush's half-size in canvas pixels: a pen of 0 draws a line one pixel wide,
// which no mask can be covered with; the level compiler allows up to 64.
DRAWFIX_REGISTER_FIELD_LIMIT(Drawable, Pen_Width, 1, 64);

using engine::Vec2;

int Drawable::PixelWidth() const { return drawableTexture ? drawableTexture->Width() : 0; }

void Drawable::Awake() {
    m_currentBrush = [this](Vec2 worldPoint) { PenBrush(worldPoint); };
    if (!m_drawableSprite) m_drawableSprite = Object().GetComponent<engine::SpriteRenderer>();
    if (m_drawableSprite && !m_drawableSprite->GetTexture() && m_canvasSize.x >= 1 && m_canvasSize.y >= 1) {
        engine::Image clean(static_cast<int>(m_canvasSize.x), static_cast<int>(m_canvasSize.y), resetColour.To32());
        m_drawableSprite->SetTexture(std::make_shared<engine::Texture>(std::move(clean), "canvas"));
    }
    drawableTexture = m_drawableSprite ? m_drawableSprite->GetTexture() : nullptr;
    int w = PixelWidth(), h = drawableTexture ? drawableTexture->Height() : 0;
    cleanColoursArray.assign(static_cast<size_t>(w) * h, resetColour);
    // The canvas starts with the image's own pixels; nothing clears it here.
    curColors = drawableTexture ? drawableTexture->GetImage().Pixels() : std::vector<engine::Color32>{};
}

void Drawable::Start() {
    cam = engine::Camera::Main();
    if (cam) camRes = cam->ScreenSize();
}

void Drawable::Update() {
    if (!m_data || !m_data->IsDrawing) return;
    auto& input = engine::Engine::Get().Input();
    if (input.Held() && m_data->CanDraw() && m_data->OnDrawableArea) {
        // The camera's size follows the window (resized, or switched to the whole screen).
        if (cam) camRes = cam->ScreenSize();
        Vec2 screen = input.Position();
        screen.x = std::clamp(screen.x, -camRes.x, camRes.x);
        screen.y = std::clamp(screen.y, -camRes.y, camRes.y);
        Vec2 world = cam ? cam->ScreenToWorld(screen) : screen;
        if (m_currentBrush) m_currentBrush(world);
        hasLine = true;
    } else {
        previousDragPosition = {0, 0}; // the next stroke starts fresh
    }
    if (input.ReleasedThisFrame() && hasLine) {
        if (m_eventManager && m_eventManager->CurrentGameEvents) m_eventManager->CurrentGameEvents->OnLineFinished.Raise();
        hasLine = false;
    }
}

void Drawable::PenBrush(Vec2 worldPoint) {
    Vec2 pixel = WorldToPixelCoordinates(worldPoint);
    ForEachStampOfSample(previousDragPosition, pixel,
                         [&](Vec2 centre) { MarkPixelsToColour(centre, Pen_Width, penColour); });
    previousDragPosition = pixel;
}

Vec2 Drawable::WorldToPixelCoordinates(Vec2 worldPosition) const {
    Vec2 local = Object().InverseTransformPoint(worldPosition);
    float w = drawableTexture ? static_cast<float>(drawableTexture->Width()) : 0.f;
    float h = drawableTexture ? static_cast<float>(drawableTexture->Height()) : 0.f;
    float boundsWidth = m_drawableSprite ? m_drawableSprite->Size().x : 0.f;
    return CanvasPixelAt(local, w, h, boundsWidth);
}

void Drawable::ColourBetween(Vec2 startPoint, Vec2 endPoint, int width, engine::Color color) {
    ForEachStampBetween(startPoint, endPoint, [&](Vec2 centre) { MarkPixelsToColour(centre, width, color); });
}

void Drawable::MarkPixelsToColour(Vec2 centerPixel, int penThickness, engine::Color colorOfPen) {
    Stamp(static_cast<int>(centerPixel.x), static_cast<int>(centerPixel.y), penThickness, colorOfPen.To32());
}

void Drawable::Stamp(int cx, int cy, int penThickness, engine::Color32 color) {
    const long long width = PixelWidth();
    const long long count = static_cast<long long>(curColors.size());
    // Row by row as runs of indices: no test of x and y alone, so an x past the right
    // edge lands in the next row, and only indices outside the canvas are left out.
    for (long long y = cy - penThickness; y <= cy + penThickness; ++y) {
        const long long first = std::max(y * width + cx - penThickness, 0LL);
        const long long last = std::min(y * width + cx + penThickness, count - 1);
        if (first <= last) std::fill(curColors.begin() + first, curColors.begin() + last + 1, color);
    }
    auto* set = m_eventManager ? m_eventManager->CurrentGameEvents : nullptr;
    if (!set || !set->OnSetPixel.HasHandlers()) return;
    // Raised apart from the painting, x-major, like the judge and the debug tools
    // expect, in runs of pixels so that a single handler is called without a lookup
    // per pixel.
    auto& pixelEvent = set->OnSetPixel;
    ForEachStampRun(cx, cy, penThickness,
                    [&](std::span<const Vec2> run) { pixelEvent.RaiseEach(run.data(), run.size()); });
}

void Drawable::MarkPixelToChange(int x, int y, engine::Color color) { Stamp(x, y, 0, color.To32()); }

void Drawable::ApplyMarkedPixelChanges() {
    if (!drawableTexture) return;
    auto& pixels = drawableTexture->Edit().Pixels();
    if (pixels.size() == curColors.size()) pixels = curColors;
    drawableTexture->Apply();
}

void Drawable::ResetCanvas() {
    curColors.assign(cleanColoursArray.size(), cleanColoursArray.colour.To32());
    ApplyMarkedPixelChanges();
}

void Drawable::VisitFields(engine::FieldVisitor& v) {
    // A pen 100 000 pixels wide stamped for ever; a canvas of 10^6 pixels a side could not be made.
    v("Pen_Width", Pen_Width, engine::Within{0, 512})("penColour", penColour)("resetColour", resetColour);
    v("m_drawableSprite", m_drawableSprite);
    engine::Vec2 canvas = m_canvasSize;
    v("m_canvasSize", canvas);
    if (v.Custom("m_canvasSize")) {
        if (canvas.x >= 1 && canvas.x <= 4096 && canvas.y >= 1 && canvas.y <= 4096)
            m_canvasSize = canvas;
        else
            engine::LogFieldOutOfRange(v.Where(), "m_canvasSize", std::max(canvas.x, canvas.y), 1, 4096);
    }
    m_data = v.Resolve<DataManager>();
    m_eventManager = v.Resolve<EventManager>();
}
