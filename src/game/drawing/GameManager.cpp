/*
 * Connects the canvas, the level data and the line judge through the event sets of the normal and
 * the challenge mode. A level start loads canvas placement, brush and hints, then raises
 * ChangedTargetImage, which brings the mask to the judge. Stamped pixels reach the judge in runs
 * while the finger draws; the end of the line makes Compare raise OnLineGood or OnLineBad, whose
 * handlers here show the piece or clear the judge. Init does all the subscribing and reads the
 * texture that Drawable::Awake prepares, so it has to run after that.
 */
#include "game/drawing/GameManager.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/core/ConfigManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameEvents.h"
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

void GameManager::Init() {
    auto* normal = m_eventManager->NormalGameEvents.get();
    auto* challenge = m_eventManager->ChallengeGameEvents.get();
    const auto sets = {normal, challenge};
    for (auto* set : sets) {
        // Both modes get the same handlers, and each handler reads CurrentLevel or
        // CurrentGameEvents when it runs, so it needs no knowledge of which set called it.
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
    // Only the normal set counts bad lines, so a challenge never adds to drawAttempts.
    normal->OnLineBad.Subscribe(this, &GameManager::CheckAttemtsNum);
    challenge->OnLineBad.Subscribe(this, &GameManager::Clear);
    for (auto* set : sets) {
        set->OnLevelFinished.Subscribe(this, &GameManager::Clear);
        set->EndedGameMode.Subscribe(this, &GameManager::Clear);
        set->EndedGameMode.Subscribe(this, &GameManager::ResetAttemtps);
        set->ChangedTargetImage.Subscribe(this, &GameManager::SetTargetImage);
    }

    drawable = Object().GetComponentInChildren<Drawable>();
    // Remembered because GetLevelData overwrites Pen_Width for levels with their own brush; later
    // levels without one return to this value.
    if (drawable) canvasPenWidth = drawable->Pen_Width;
    userImage = drawable ? drawable->drawableTexture : nullptr;
    SetCanvas(userImage ? &userImage->GetImage() : nullptr);
    if (m_hint) m_hint->Init(m_eventManager);
    if (m_trail) {
        // The trail is built at run time from its template, in the container that VisitFields
        // stored.
        m_trailObject = m_trail->Instantiate(Object().GetScene(), nullptr, m_container);
        m_trailObject->SetLocalRotation(0);
        // The line's feedback explains a rating with what the judge saw.
        if (auto* trail = m_trailObject->GetComponent<TrailDraw>()) trail->m_judge = this;
    }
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
    // With no current level, the previous canvas placement, hints and mask stay in force.
    if (level.IsEmpty()) return;
    auto& canvas = drawable->Object();
    // Position and scale must be set before the hints are converted below: WorldToPixelCoordinates
    // goes through the canvas's transform, so a late change would leave the hints at the wrong
    // pixels.
    canvas.SetPosition(level.baseImage->Position());
    canvas.SetLocalScale({level.OriginalScale, level.OriginalScale, level.OriginalScale});
    drawableSize = drawable->PixelWidth();
    // A level drawn with a finer or broader line than the rest brings its own brush.
    float levelPen = level.LevelComponent ? level.LevelComponent->m_penWidth : 0.f;
    // A level pen of 6.6 is rounded to 7; 0, or a level without the component, takes the canvas's
    // authored pen.
    drawable->Pen_Width = levelPen > 0 ? static_cast<int>(std::lround(levelPen)) : canvasPenWidth;
    hintPositions.clear();
    hintPositionsForDebug.clear();
    float hintRadius = level.LevelComponent ? level.LevelComponent->HintRadius() : 0.f;
    float pixelsPerUnit = drawable->m_drawableSprite ? drawable->m_drawableSprite->PixelsPerUnit() : 1.f;
    // Converts the radius from world units to canvas pixels. A larger canvas scale makes each
    // pixel cover more of the world: a radius of 0.2 at 100 pixels per unit and scale 2 becomes 10
    // pixels.
    hintTouchRadius = hintRadius * pixelsPerUnit / level.OriginalScale;
    std::vector<Vec2> positions;
    if (level.LevelComponent) {
        for (auto* dot : level.LevelComponent->Hints()) {
            Vec2 world = dot->Object().Position().xy();
            // The judge gets canvas pixels, while GetHintsData carries the same dots in world
            // units.
            positions.push_back(drawable->WorldToPixelCoordinates(world));
            hintPositionsForDebug.push_back(world);
        }
    }
    SetHintPositions(std::move(positions));
    m_eventManager->GetHintsData.Raise(hintPositionsForDebug, hintRadius);
    bool hard = m_configManager && m_configManager->forceHardMode;
    const auto& mask = hard ? level.hardTargetTexture : level.targetTexture;
    // Raised on the current mode's set, where Init subscribed SetTargetImage, so the mask reaches
    // the judge after the hints are in place.
    m_eventManager->CurrentGameEvents->ChangedTargetImage.Raise(mask.get());
}

void GameManager::HidePiece() {
    if (!m_dataManager) return;
    auto level = m_dataManager->CurrentLevel();
    // A level may have no separate piece image; then there is nothing to hide or show.
    if (!level.IsEmpty() && level.pieceImage) level.pieceImage->SetActive(false);
}

void GameManager::ShowPiece() {
    if (!m_dataManager) return;
    auto level = m_dataManager->CurrentLevel();
    if (!level.IsEmpty() && level.pieceImage) level.pieceImage->SetActive(true);
}

void GameManager::SetTargetImage(const engine::Image* targetImage) {
    // A mask of another size than the canvas is read at the wrong pixels: no line can be judged right.
    if (targetImage && userImage &&
        (targetImage->Width() != userImage->Width() || targetImage->Height() != userImage->Height())) {
        auto level = m_dataManager ? m_dataManager->CurrentLevel() : LevelData{};
        engine::Log::Error("The mask of level '" + (level.config ? level.config->Key() : std::string("?")) + "' is " +
                           std::to_string(targetImage->Width()) + "x" + std::to_string(targetImage->Height()) +
                           " pixels, the drawing canvas " + std::to_string(userImage->Width()) + "x" +
                           std::to_string(userImage->Height()) + "; its lines cannot be judged.");
    }
    // The mask is handed on even after a size mismatch, which is only logged, and a null image
    // skips the size check altogether.
    SetMask(targetImage);
}

void GameManager::Compare() {
    // A good line sets levelEnd, so further lines are not judged until Clear runs when the level
    // finishes or the mode ends.
    if (levelEnd) return;
    // Without a progress store, drawing counts as allowed.
    const bool good = LineIsGood(m_dataManager ? m_dataManager->CanDraw() : true);
    auto* set = m_eventManager->CurrentGameEvents;
    if (good) {
        // Stored before the event, so that handlers of OnLineGood can already read the stars.
        if (m_dataManager) m_dataManager->LineRating = RateLine();
        set->OnLineGood.Raise();
        levelEnd = true;
    } else {
        set->OnLineBad.Raise();
    }
}

void GameManager::Clear() {
    // The qualified name is needed: this method hides the judge's own Clear, and a plain call
    // would recurse for ever.
    LineJudge::Clear();
    levelEnd = false;
}

void GameManager::CheckAttemtsNum() {
    // A bad line that ends while drawing is not allowed does not count and also drops the attempts
    // gathered so far.
    if (m_dataManager && !m_dataManager->CanDraw()) {
        drawAttempts = 0;
        return;
    }
    ++drawAttempts;
    // With a limit of 3, the first two bad lines return here; the third goes on to the
    // interstitial and the count restarts at 0.
    if (drawAttempts < (m_configManager ? m_configManager->DrawAttempts() : 3)) return;
    // A tutorial is never hidden behind an ad.
    bool tutorial = m_dataManager && m_dataManager->CurrentLevel().Tutorial;
    if (m_tallo && !tutorial) m_tallo->ShowInterstitial(TalloInterstitial::INCORRECT_LINE, nullptr);
    // Reset even when a tutorial skipped the ad, so the count starts over there too.
    drawAttempts = 0;
}

void GameManager::VisitFields(engine::FieldVisitor& v) {
    // The coefficients and colours belong to the LineJudge base; reading them here lets the
    // template tune the judge.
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
