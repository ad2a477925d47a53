#include "game/drawing/GameManager.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/core/ConfigManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/drawing/Drawable.h"
#include "game/drawing/HintComponent.h"
#include "game/drawing/HintController.h"
#include "game/drawing/LevelComponent.h"
#include "game/drawing/TrailDraw.h"
#include "game/levels/LevelConfig.h"
#include "game/publisher/TalloController.h"
#include "game/publisher/TalloPlacements.h"

DRAWFIX_REGISTER_COMPONENT(GameManager);

using engine::Vec2;

namespace {

// Colour equality of the float colours, decided once per distinct pixel value.
GameManager::MaskClass ClassifyByColour(engine::Color32 pixel) {
    using C = engine::Color;
    using M = GameManager::MaskClass;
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

GameManager::MaskClass GameManager::Classify(engine::Color32 pixel) { return ClassifyByColour(pixel); }

void GameManager::Init() {
    auto* normal = m_eventManager->NormalGameEvents.get();
    auto* challenge = m_eventManager->ChallengeGameEvents.get();
    const auto sets = {normal, challenge};
    for (auto* set : sets) {
        set->OnLevelStarted.Subscribe(this, &GameManager::GetLevelData);
        set->OnLevelStarted.Subscribe(this, &GameManager::HidePiece);
    }
    ObserveLine();
    for (auto* set : sets) {
        set->OnLevelStarted.Subscribe(this, &GameManager::ResetAttemtps);
        set->OnLineGood.Subscribe(this, &GameManager::ShowPiece);
    }
    // A bad normal line is counted toward the interstitial after it is cleared; a challenge line is only cleared.
    normal->OnLineBad.Subscribe(this, &GameManager::Clear);
    normal->OnLineBad.Subscribe(this, &GameManager::CheckAttemtsNum);
    challenge->OnLineBad.Subscribe(this, &GameManager::Clear);
    for (auto* set : sets) {
        set->OnLevelFinished.Subscribe(this, &GameManager::Clear);
        set->EndedGameMode.Subscribe(this, &GameManager::Clear);
        set->EndedGameMode.Subscribe(this, &GameManager::ResetAttemtps);
        set->ChangedTargetImage.Subscribe(this, &GameManager::SetTargetImage);
    }

    drawable = Object().GetComponentInChildren<Drawable>();
    if (drawable) canvasPenWidth = drawable->Pen_Width;
    userImage = drawable ? drawable->drawableTexture : nullptr;
    userPixels.clear();
    m_userImageWidth = userImage ? userImage->Width() : 0;
    // The copy starts as the canvas's own pixels; the first Clear makes it clean.
    if (userImage)
        for (auto px : userImage->GetImage().Pixels()) userPixels.push_back(MarkOf(engine::Color::From(px) == drawColor));
    if (m_hint) m_hint->Init(m_eventManager);
    if (m_trail) {
        m_trailObject = m_trail->Instantiate(Object().GetScene(), nullptr, m_container);
        m_trailObject->SetLocalRotation(0);
        // The line's feedback explains a rating with what the judge saw.
        if (auto* trail = m_trailObject->GetComponent<TrailDraw>()) trail->m_judge = this;
    }
}

// The per-pixel work: constant time, no allocation. The arrays and counts come in
// as arguments so that a run of pixels keeps them in registers.
inline bool GameManager::ClassifyNewPixel(int index, std::span<const MaskClass> mask, std::span<Mark> drawn,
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

// Inlined into both entries: a single pixel must not pay for a call that sets up a run.
[[gnu::always_inline]] inline void GameManager::OnPixels(std::span<const Vec2> run) {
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

void GameManager::ObserveLine() {
    for (auto* set : {m_eventManager->NormalGameEvents.get(), m_eventManager->ChallengeGameEvents.get()}) {
        // The brush's pixels come as runs: one call per run, the judge's loop inlined.
        set->OnSetPixel.SubscribeRuns(*this, [this](std::span<const Vec2> run) { OnPixels(run); });
        set->OnLineFinished.Subscribe(this, &GameManager::Compare);
    }
}

void GameManager::GetLevelData() {
    if (!m_dataManager || !drawable) return;
    const LevelData level = m_dataManager->CurrentLevel();
    if (level.IsEmpty()) return;
    auto& canvas = drawable->Object();
    canvas.SetPosition(level.baseImage->Position());
    canvas.SetLocalScale({level.OriginalScale, level.OriginalScale, level.OriginalScale});
    drawableSize = drawable->PixelWidth();
    // A level drawn with a finer or broader line than the rest brings its own brush.
    float levelPen = level.LevelComponent ? level.LevelComponent->m_penWidth : 0.f;
    drawable->Pen_Width = levelPen > 0 ? static_cast<int>(std::lround(levelPen)) : canvasPenWidth;
    hintPositions.clear();
    hintPositionsForDebug.clear();
    float hintRadius = level.LevelComponent ? level.LevelComponent->HintRadius() : 0.f;
    float pixelsPerUnit = drawable->m_drawableSprite ? drawable->m_drawableSprite->PixelsPerUnit() : 1.f;
    hintTouchRadius = hintRadius * pixelsPerUnit / level.OriginalScale;
    std::vector<Vec2> positions;
    if (level.LevelComponent) {
        for (auto* dot : level.LevelComponent->Hints()) {
            Vec2 world = dot->Object().Position().xy();
            positions.push_back(drawable->WorldToPixelCoordinates(world));
            hintPositionsForDebug.push_back(world);
        }
    }
    SetHintPositions(std::move(positions));
    m_eventManager->GetHintsData.Raise(hintPositionsForDebug, hintRadius);
    bool hard = m_configManager && m_configManager->forceHardMode;
    const auto& mask = hard ? level.hardTargetTexture : level.targetTexture;
    m_eventManager->CurrentGameEvents->ChangedTargetImage.Raise(mask.get());
}

void GameManager::HidePiece() {
    if (!m_dataManager) return;
    auto level = m_dataManager->CurrentLevel();
    if (!level.IsEmpty() && level.pieceImage) level.pieceImage->SetActive(false);
}

void GameManager::ShowPiece() {
    if (!m_dataManager) return;
    auto level = m_dataManager->CurrentLevel();
    if (!level.IsEmpty() && level.pieceImage) level.pieceImage->SetActive(true);
}

void GameManager::SetTargetImage(const engine::Image* targetImage) {
    targetPixels.clear();
    totalTargetPixels = 0;
    addCyan = addMagenta = false;
    if (!targetImage) return;
    // A mask of another size than the canvas is read at the wrong pixels: no line can be judged right.
    if (userImage && (targetImage->Width() != userImage->Width() || targetImage->Height() != userImage->Height())) {
        auto level = m_dataManager ? m_dataManager->CurrentLevel() : LevelData{};
        engine::Log::Error("The mask of level '" + (level.config ? level.config->Key() : std::string("?")) + "' is " +
                           std::to_string(targetImage->Width()) + "x" + std::to_string(targetImage->Height()) +
                           " pixels, the drawing canvas " + std::to_string(userImage->Width()) + "x" +
                           std::to_string(userImage->Height()) + "; its lines cannot be judged.");
    }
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

bool GameManager::SetPixel(int index) { return ClassifyNewPixel(index, targetPixels, userPixels, markedPixels, overlap); }

void GameManager::SetPixel(Vec2 pos) { OnPixels({&pos, 1}); }

void GameManager::CheckZones(int index) {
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

void GameManager::AddZonesToCheck() {
    if (!addCyan && !addMagenta) return;
    allZones = redZone && greenZone && blueZone && (!addCyan || cyanZone) && (!addMagenta || magentaZone);
}

void GameManager::TestHints(Vec2 pos) {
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

void GameManager::SetHintPositions(std::vector<Vec2> positions) {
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

void GameManager::MarkTouched(size_t hintIndex) {
    uint8_t& flag = m_touched[m_hintCanonical[hintIndex]];
    if (flag) return;
    flag = 1;
    ++m_touchedCount;
}

bool GameManager::IsHintTouched(size_t hintIndex) const {
    return hintIndex < m_touched.size() && m_touched[m_hintCanonical[hintIndex]] != 0;
}

void GameManager::Compare() {
    if (levelEnd) return;
    const float total = static_cast<float>(totalTargetPixels);
    const bool canDraw = m_dataManager ? m_dataManager->CanDraw() : true;
    const bool good = colorPixelsCoef * total < static_cast<float>(overlap) &&
                      whitePixelsCoef * total > static_cast<float>(markedPixels) && allZones && !deadZone && canDraw;
    auto* set = m_eventManager->CurrentGameEvents;
    if (good) {
        if (m_dataManager) m_dataManager->LineRating = RateLine();
        set->OnLineGood.Raise();
        levelEnd = true;
    } else {
        set->OnLineBad.Raise();
    }
}

int GameManager::RateLine() const {
    if (pixelsOutsideHints > outsideHintsMax) return 1;
    return ThreeStarCondition() ? 3 : 2;
}

bool GameManager::TwoStarCondition() const { return pixelsOutsideHints <= outsideHintsMax; }

bool GameManager::ThreeStarCondition() const {
    // Without hint points the share is not a number, and the comparison fails.
    return static_cast<float>(m_touchedCount) / static_cast<float>(hintPositions.size()) >= hintsTouchedCoef;
}

void GameManager::Clear() {
    overlap = markedPixels = pixelsOutsideHints = 0;
    std::fill(m_touched.begin(), m_touched.end(), 0);
    m_touchedCount = 0;
    std::fill(userPixels.begin(), userPixels.end(), MarkOf(cleanColor == drawColor));
    levelEnd = magentaZone = allZones = cyanZone = deadZone = redZone = greenZone = blueZone = false;
}

void GameManager::CheckAttemtsNum() {
    if (m_dataManager && !m_dataManager->CanDraw()) {
        drawAttempts = 0;
        return;
    }
    ++drawAttempts;
    if (drawAttempts < (m_configManager ? m_configManager->DrawAttempts() : 3)) return;
    // A tutorial is never hidden behind an ad.
    bool tutorial = m_dataManager && m_dataManager->CurrentLevel().Tutorial;
    if (m_tallo && !tutorial) m_tallo->ShowInterstitial(TalloInterstitial::INCORRECT_LINE, nullptr);
    drawAttempts = 0;
}

void GameManager::VisitFields(engine::FieldVisitor& v) {
    v("colorPixelsCoef", colorPixelsCoef)("whitePixelsCoef", whitePixelsCoef);
    v("hintsTouchedCoef", hintsTouchedCoef);
    v("outsideHintsMax", outsideHintsMax)("drawColor", drawColor)("cleanColor", cleanColor);
    v("m_trail", m_trail);
    v("m_hint", m_hint);
    m_eventManager = v.Resolve<EventManager>();
    m_dataManager = v.Resolve<DataManager>();
    m_configManager = v.Resolve<ConfigManager>();
    m_tallo = v.Resolve<TalloController>();
    m_container = v.GetContainer();
}
