#pragma once
// Where a square brush dragged over the canvas leaves pixels, in the canvas's pixel
// grid: the canvas and the level validator stamp through these, so a line is made
// of the same pixels in the game and in the validator.
#include <array>
#include <span>

#include "engine/Math.h"

// The canvas pixel under a point of the canvas's local space (origin at the canvas's
// centre, boundsWidth units across width pixels), to the nearest pixel.
inline engine::Vec2 CanvasPixelAt(engine::Vec2 local, float width, float height, float boundsWidth) {
    float r = boundsWidth > 0 ? width / boundsWidth : 0.f; // pixels per local unit, for both axes
    float cx = local.x * r + width / 2;
    float cy = local.y * r + height / 2;
    return {static_cast<float>(engine::RoundToInt(cx)), static_cast<float>(engine::RoundToInt(cy))};
}

// The stamp centres from start to end, one pixel of distance apart; equal points give
// an infinite step: one stamp at the start.
template <typename F>
void ForEachStampBetween(engine::Vec2 start, engine::Vec2 end, F&& stamp) {
    float step = 1.f / engine::Vec2::Distance(start, end);
    for (float t = 0; t <= 1; t += step) stamp(engine::Vec2::Lerp(start, end, engine::Clamp01(t)));
}

// The stamps of one finger sample at a canvas pixel: the first sample of a stroke
// (previous is (0, 0)) stamps there, a later one along the way from the previous.
template <typename F>
void ForEachStampOfSample(engine::Vec2 previous, engine::Vec2 pixel, F&& stamp) {
    if (previous == engine::Vec2(0, 0))
        stamp(pixel);
    else
        ForEachStampBetween(previous, pixel, stamp);
}

// The pixels one stamp covers, x-major, whether on the canvas or not, handed over
// in runs of up to 128 (on the stack: a handler may stamp again).
template <typename F>
void ForEachStampRun(int cx, int cy, int penThickness, F&& run) {
    std::array<engine::Vec2, 128> pixels;
    size_t used = 0;
    for (int x = cx - penThickness; x <= cx + penThickness; ++x) {
        const float fx = static_cast<float>(x);
        for (int y = cy - penThickness; y <= cy + penThickness; ++y) {
            pixels[used++] = engine::Vec2{fx, static_cast<float>(y)};
            if (used == pixels.size()) run(std::span<const engine::Vec2>(pixels.data(), used)), used = 0;
        }
    }
    if (used) run(std::span<const engine::Vec2>(pixels.data(), used));
}
