#include "game/judge/LineJudge.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using engine::Vec2;

namespace {

// Colour equality of the float colours, decided once per distinct pixel value.
LineJudge::MaskClass ClassifyByColour(engine::Color32 pixel) {
    using C = engine::Color;
    using M = LineJudge::MaskClass;
    const C c = C::From(pixel);
    if (c == C::White()) return M::Background;
    if (c == C::Red()) return M::Red;
    if (c == C::Green()) return M::Green;
    if (c == C::Blue()) return M::Blue;
    if (c == C::Cyan()) return M::Cyan;
    if (c == C::Magenta()) return M::Magenta;
    if (c == C::Black()) return M::Dead;
    return M::Other;
}

// The largest squared distance whose root is within the radius: comparing squares
// against it decides exactly as comparing the roots with the radius, without a root.
float SquareWithin(float radius) {
    static thread_local float s_radius = -1.f, s_square = -1.f;
    if (radius == s_radius) return s_square;
    float square = -1.f; // a negative or NaN radius touches nothing
    if (radius >= 0) {
        square = radius * radius;
        const float up = std::numeric_limits<float>::infinity();
        while (square > 0 && std::sqrt(square) > radius) square = std::nextafter(square, 0.f);
        while (square < up && std::sqrt(std::nextafter(square, up)) <= radius) square = std::nextafter(square, up);
    }
    s_radius = radius;
    s_square = square;
    return square;
}

} // namespace

LineJudge::MaskClass LineJudge::Classify(engine::Color32 pixel) { return ClassifyByColour(pixel); }

void LineJudge::SetCanvas(const engine::Image* canvas) {
    userPixels.clear();
    m_userImageWidth = canvas ? canvas->Width() : 0;
    if (canvas)
        for (auto px : canvas->Pixels()) userPixels.push_back(MarkOf(engine::Color::From(px) == drawColor));
}

// The per-pixel work: constant time, no allocation. The arrays and counts come in
// as arguments so that a run of pixels keeps them in registers.
inline bool LineJudge::ClassifyNewPixel(int index, std::span<const MaskClass> mask, std::span<Mark> drawn,
                                        int& marked, int& inside) {
    // One unsigned test for the usual case, a pixel inside the mask (a negative index wraps high).
    if (static_cast<size_t>(index) >= mask.size()) [[unlikely]] {
        // Outside the mask: tested against the hint points, never classified.
        return !mask.empty() && !drawn.empty();
    }
    if (static_cast<size_t>(index) >= drawn.size()) [[unlikely]]
        return false;
    Mark& pixel = drawn[static_cast<size_t>(index)];
    if (pixel == Mark::Drawn) return false; // nothing is counted twice
    pixel = Mark::Drawn;
    if (mask[static_cast<size_t>(index)] == MaskClass::Background) {
        ++marked;
    } else {
        ++inside;
        CheckZones(index); // touches only the zone flags
    }
    return true;
}

void LineJudge::OnPixels(std::span<const Vec2> run) {
    const float size = static_cast<float>(drawableSize);
    const int width = m_userImageWidth;
    const std::span<const MaskClass> mask(targetPixels);
    const std::span<Mark> drawn(userPixels);
    int marked = markedPixels, inside = overlap;
    Vec2 last = currentPenPosition;
    for (const Vec2 pos : run) {
        if ((pos.x < 0 || pos.y >= size || pos.y < 0 || pos.x >= size) && !(pos == last)) ++marked;
        last = pos;
        const int index = static_cast<int>(pos.x) + width * static_cast<int>(pos.y);
        if (ClassifyNewPixel(index, mask, drawn, marked, inside)) TestHints(pos); // touches only the hint state
    }
    markedPixels = marked;
    overlap = inside;
    currentPenPosition = last;
}

void LineJudge::SetMask(const engine::Image* targetImage) {
    targetPixels.clear();
    totalTargetPixels = 0;
    addCyan = addMagenta = false;
    if (!targetImage) return;
    const auto& pixels = targetImage->Pixels();
    if (userPixels.size() < pixels.size())
        userPixels.assign(pixels.size(), MarkOf(engine::Color::Clear() == drawColor));
    targetPixels.resize(pixels.size());
    // Masks are long runs of one colour: classify each run once, count without branches.
    static constexpr uint8_t kCounted[8] = {0, 1, 1, 1, 1, 1, 0, 0};
    uint32_t lastBits = 0;
    MaskClass lastClass = Classify(engine::Color32{});
    int total = 0;
    bool cyan = false, magenta = false;
    for (size_t i = 0; i < pixels.size(); ++i) {
        uint32_t bits;
        std::memcpy(&bits, &pixels[i], sizeof bits);
        if (bits != lastBits) {
            lastBits = bits;
            lastClass = Classify(pixels[i]);
        }
        targetPixels[i] = lastClass;
        total += kCounted[static_cast<uint8_t>(lastClass)];
        cyan |= lastClass == MaskClass::Cyan;
        magenta |= lastClass == MaskClass::Magenta;
    }
    totalTargetPixels = total;
    addCyan = cyan;
    addMagenta = magenta;
}

bool LineJudge::SetPixel(int index) { return ClassifyNewPixel(index, targetPixels, userPixels, markedPixels, overlap); }

void LineJudge::SetPixel(Vec2 pos) { OnPixels({&pos, 1}); }

void LineJudge::CheckZones(int index) {
    switch (targetPixels[static_cast<size_t>(index)]) {
    case MaskClass::Red:
        redZone = true;
        break;
    case MaskClass::Green:
        greenZone = true;
        break;
    case MaskClass::Blue:
        blueZone = true;
        break;
    case MaskClass::Dead:
        deadZone = true;
        break;
    case MaskClass::Cyan:
        cyanZone = true;
        break;
    case MaskClass::Magenta:
        magentaZone = true;
        break;
    default:
        break;
    }
    allZones = redZone && greenZone && blueZone;
    if (addCyan || addMagenta) AddZonesToCheck();
}

void LineJudge::AddZonesToCheck() {
    if (!addCyan && !addMagenta) return;
    allZones = redZone && greenZone && blueZone && (!addCyan || cyanZone) && (!addMagenta || magentaZone);
}

void LineJudge::TestHints(Vec2 pos) {
    // The list is a public field: bring the touched flags in line if it was replaced directly.
    if (m_hintCanonical.size() != hintPositions.size()) SetHintPositions(hintPositions);
    const float within = SquareWithin(hintTouchRadius);
    bool near = false;
    for (size_t i = 0; i < hintPositions.size(); ++i) {
        if ((pos - hintPositions[i]).SqrLength() <= within) {
            MarkTouched(i);
            near = true;
        }
    }
    if (!near) ++pixelsOutsideHints;
}

void LineJudge::SetHintPositions(std::vector<Vec2> positions) {
    hintPositions = std::move(positions);
    m_hintCanonical.resize(hintPositions.size());
    for (size_t i = 0; i < hintPositions.size(); ++i) {
        size_t first = i;
        for (size_t j = 0; j < i; ++j)
            if (hintPositions[j] == hintPositions[i]) {
                first = j;
                break;
            }
        m_hintCanonical[i] = first;
    }
    m_touched.assign(hintPositions.size(), 0);
    m_touchedCount = 0;
}

void LineJudge::MarkTouched(size_t hintIndex) {
    uint8_t& flag = m_touched[m_hintCanonical[hintIndex]];
    if (flag) return;
    flag = 1;
    ++m_touchedCount;
}

bool LineJudge::IsHintTouched(size_t hintIndex) const {
    return hintIndex < m_touched.size() && m_touched[m_hintCanonical[hintIndex]] != 0;
}

bool LineJudge::LineIsGood(bool canDraw) const {
    const float total = static_cast<float>(totalTargetPixels);
    return colorPixelsCoef * total < static_cast<float>(overlap) &&
           whitePixelsCoef * total > static_cast<float>(markedPixels) && allZones && !deadZone && canDraw;
}

int LineJudge::RateLine() const {
    if (pixelsOutsideHints > outsideHintsMax) return 1;
    return ThreeStarCondition() ? 3 : 2;
}

bool LineJudge::TwoStarCondition() const { return pixelsOutsideHints <= outsideHintsMax; }

bool LineJudge::ThreeStarCondition() const {
    // Without hint points the share is not a number, and the comparison fails.
    return static_cast<float>(m_touchedCount) / static_cast<float>(hintPositions.size()) >= hintsTouchedCoef;
}

void LineJudge::Clear() {
    overlap = markedPixels = pixelsOutsideHints = 0;
    std::fill(m_touched.begin(), m_touched.end(), 0);
    m_touchedCount = 0;
    std::fill(userPixels.begin(), userPixels.end(), MarkOf(cleanColor == drawColor));
    magentaZone = allZones = cyanZone = deadZone = redZone = greenZone = blueZone = false;
}
