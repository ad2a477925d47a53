#pragma once
// The judge's arithmetic: keeps its own copy of the drawn pixels, classifies every
// pixel the brush marks against the level's colour-coded mask and the hint points,
// and says whether the line is good and how many stars it earns. No scene, no
// events: the game's judge (GameManager) feeds it from the canvas, the level
// validator from its test strokes.
//
// Mask classes are decided once per level (SetMask) by colour equality and kept as
// one byte per pixel; the copy of the drawn pixels keeps, per pixel, whether it
// equals drawColor. Every count and verdict is the one the colours give.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/Image.h"
#include "engine/Math.h"

class LineJudge {
public:
    enum class MaskClass : uint8_t { Background, Red, Green, Blue, Cyan, Magenta, Dead, Other };
    static MaskClass Classify(engine::Color32 pixel);

    float colorPixelsCoef = 0.1f;
    float whitePixelsCoef = 0.1f;
    float hintsTouchedCoef = 1.0f;
    int outsideHintsMax = 10;
    // Per canvas pixel: whether the judge's copy holds drawColor there. Its own byte
    // type, not a character type, so that marking a pixel cannot alias the judge's
    // other fields and the per-pixel path keeps them in registers.
    enum class Mark : uint8_t { Clean, Drawn };
    static Mark MarkOf(bool drawn) { return drawn ? Mark::Drawn : Mark::Clean; }
    std::vector<Mark> userPixels;
    // The mask of the level, as one class per pixel (empty until a mask is set).
    std::vector<MaskClass> targetPixels;
    int drawableSize = 64;
    int totalTargetPixels = 0;
    int overlap = 0;
    int markedPixels = 0;
    int pixelsOutsideHints = 0;
    engine::Color drawColor = engine::Color::Black();
    engine::Color cleanColor = engine::Color::White();
    engine::Vec2 currentPenPosition{};
    bool deadZone = false;
    bool redZone = false, greenZone = false, blueZone = false;
    bool allZones = false;
    bool cyanZone = false, magentaZone = false;
    bool addCyan = false, addMagenta = false;
    float hintTouchRadius = 1.0f;
    std::vector<engine::Vec2> hintPositions;

    // The copy starts as the canvas's own pixels (none without a canvas); the first Clear makes it clean.
    void SetCanvas(const engine::Image* canvas);
    // The level's mask, classified (nothing: no mask, no line can be good).
    void SetMask(const engine::Image* mask);
    // The brush's pixels, in canvas pixels, as the canvas stamps them.
    void OnPixels(std::span<const engine::Vec2> run);
    void SetPixel(engine::Vec2 pos);
    bool SetPixel(int index);
    void CheckZones(int index);
    void AddZonesToCheck();
    void TestHints(engine::Vec2 pos);
    // Enough of the zones covered, little drawn outside them, every zone reached, no dead zone.
    bool LineIsGood(bool canDraw) const;
    int RateLine() const;
    bool TwoStarCondition() const;
    bool ThreeStarCondition() const;
    // Forgets the line: counts, touched hints, zones and the copy of the drawn pixels.
    void Clear();

    // Hint points touched by the line (distinct points).
    int TouchedHintCount() const { return m_touchedCount; }
    bool IsHintTouched(size_t hintIndex) const;
    // Replaces the hint points (canvas pixels) and forgets which were touched.
    void SetHintPositions(std::vector<engine::Vec2> positions);

private:
    bool ClassifyNewPixel(int index, std::span<const MaskClass> mask, std::span<Mark> drawn, int& marked, int& inside);
    void MarkTouched(size_t hintIndex);

    int m_userImageWidth = 0;
    // Equal hint points count once, as in a set: each point maps to the first equal one.
    std::vector<size_t> m_hintCanonical;
    std::vector<uint8_t> m_touched;
    int m_touchedCount = 0;
};
