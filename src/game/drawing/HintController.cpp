/*
 * Moves a cursor along the level's hint path to show how the line is drawn. A level start first
 * stores the path and then, for a tutorial, starts the cursor; otherwise OnAskCursorHint does. The
 * routine in moveRoutine waits for the path to settle, fades the cursor in, moves it point by
 * point and fades it out. Update stops that routine while the level is covered and starts a new
 * one afterwards. cursorActive outlasts the routine: it stays set until HideCursor, and until then
 * ShowCursor does nothing.
 */
#include "game/drawing/HintController.h"

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Template.h"
#include "game/core/AppManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameEvents.h"
#include "game/drawing/HintComponent.h"
#include "game/drawing/HintConfig.h"
#include "game/drawing/LevelComponent.h"

DRAWFIX_REGISTER_COMPONENT(HintController);

using engine::Vec2;

namespace {
double Now() { return engine::Engine::Get().Time().GameTime(); }
} // namespace

// Init configures this sprite, so Awake has to come first.
void HintController::Awake() { cursorSprite = Object().GetComponent<engine::SpriteRenderer>(); }

void HintController::Init(EventManager* eventManager) {
    events = eventManager;
    if (cursorSprite) {
        if (m_config && m_config->m_cursorSprite) cursorSprite->SetImage(m_config->m_cursorSprite);
        cursorSprite->SetEnabled(false);
        cursorSprite->SetAlpha(0);
    }
    for (auto* set : {events->NormalGameEvents.get(), events->ChallengeGameEvents.get()}) {
        // UpdateHintPoints is subscribed ahead of ShowTutorial because ShowCursor refuses to start
        // without the new level's points.
        set->OnLevelStarted.Subscribe(this, &HintController::UpdateHintPoints);
        set->OnLevelStarted.Subscribe(this, &HintController::ShowTutorial);
        set->OnAskCursorHint.Subscribe(this, &HintController::ShowCursor);
        set->OnLineGood.Subscribe(this, &HintController::HideCursor);
        set->OnLevelFinished.Subscribe(this, &HintController::HideCursor);
    }
    events->VideoStarted.Subscribe(this, &HintController::OnVideoStarted);
    events->VideoCompleted.Subscribe(this, &HintController::OnVideoCompleted);
}

// Without a progress store, only a running video counts as covering the level.
bool HintController::Covered() const { return m_videoPlaying || (m_data && !m_data->CanDraw()); }

void HintController::Update() {
    // An ad or a popup over the level hides a running cursor; once the level is
    // uncovered the run starts again from the beginning, so the player sees all of it.
    if (!cursorActive) return;
    if (Covered()) {
        // The first covered frame does the stopping; the frames after it have nothing left to do.
        if (m_coveredRun) return;
        m_coveredRun = true;
        if (moveRoutine) StopRoutine(moveRoutine);
        moveRoutine = {};
        if (cursorSprite) cursorSprite->SetAlpha(0);
        return;
    }
    if (!m_coveredRun) return;
    m_coveredRun = false;
    // Restarts from hintPoints, as the stopped routine and its progress are gone.
    moveRoutine = StartRoutine(CursorCoroutine(hintPoints));
}

void HintController::UpdateHintPoints() {
    if (!m_data) return;
    LevelData level = m_data->CurrentLevel();
    LevelComponent* component = level.LevelComponent;
    // When the level data names no component, it is looked for on the base image.
    if (!component && level.baseImage) component = level.baseImage->GetComponent<LevelComponent>();
    if (component && m_config)
        for (auto* dot : component->Hints()) dot->UpdateHintParam(*m_config, events);
    hintPoints.assign(level.hint.begin(), level.hint.end());
}

void HintController::ShowTutorial() {
    if (!m_data) return;
    LevelData level = m_data->CurrentLevel();
    if (!level.Tutorial) return;
    moveSpeed = level.TutorialSpeed;
    ShowCursor();
}

void HintController::ShowCursor() {
    if (cursorActive) return;
    // A path needs its parent and at least one point to start from.
    if (hintPoints.size() < 2 || !cursorSprite || !m_config) return;
    cursorActive = true;
    m_coveredRun = false;
    moveRoutine = StartRoutine(CursorCoroutine(hintPoints));
    // Enabling the renderer shows nothing yet: Init and HideCursor leave its alpha at 0, and the
    // routine fades it in later.
    cursorSprite->SetEnabled(true);
}

void HintController::HideCursor() {
    // A good line and the finish of the level both call this, so a repeated call has to be
    // harmless.
    if (!cursorActive) return;
    cursorActive = false;
    m_coveredRun = false;
    if (moveRoutine) StopRoutine(moveRoutine);
    moveRoutine = {};
    if (cursorSprite) {
        cursorSprite->SetEnabled(false);
        cursorSprite->SetAlpha(0);
    }
}

void HintController::PlaceCursor(Vec2 world) {
    // Only x and y follow the path; z is kept, so the cursor's depth does not change.
    float z = Object().Position().z;
    Object().SetPosition({world, z});
}

// Takes the points by value: the routine lives across frames, and UpdateHintPoints may refill
// hintPoints meanwhile.
engine::Coroutine HintController::CursorCoroutine(std::vector<engine::Ref<engine::SceneObject>> points) {
    auto exists = [&](size_t i) { return i < points.size() && points[i] && !points[i]->IsDestroyed(); };
    // Entry 0 is the path's parent, so the path itself starts at entry 1.
    if (!exists(1)) co_return;
    if (cursorSprite) cursorSprite->SetAlpha(0);
    PlaceCursor(points[1]->Position().xy());
    // The picture grows and slides in when the level starts: the cursor waits,
    // unseen, until the path has come to rest, so it never aims at a moving target.
    std::vector<Vec2> before = PathPositions(points);
    for (double waited = 0; waited < kMaxSettleSeconds;) {
        double t = Now();
        co_await engine::NextFrame{};
        waited += Now() - t;
        // The level can be destroyed during any wait, so the points are checked again before they
        // are read.
        if (!exists(1)) co_return;
        std::vector<Vec2> now = PathPositions(points);
        PlaceCursor(points[1]->Position().xy());
        // Two successive frames with equal positions mean the path is at rest. A path that keeps
        // moving holds the cursor back only until kMaxSettleSeconds.
        if (now == before) break;
        before = std::move(now);
    }
    // With a parent and four points n is 4, and the three moves cover 0.25 to 0.5, 0.5 to 0.75 and
    // 0.75 to 1 of the easing curve.
    const float n = static_cast<float>(points.size() - 1);
    const float fade = m_config ? m_config->m_alphaDuration : 0.f;
    co_await AlphaCoroutine(cursorSprite, 1, fade);
    for (size_t i = 2; i < points.size(); ++i) {
        if (!exists(i) || !exists(i - 1)) co_return; // the level went away under the cursor
        co_await MoveCoroutine(points[i - 1].Get(), points[i].Get(), moveSpeed, static_cast<float>(i - 1) / n,
                               static_cast<float>(i) / n);
    }
    co_await AlphaCoroutine(cursorSprite, 0, fade);
}

std::vector<Vec2> HintController::PathPositions(const std::vector<engine::Ref<engine::SceneObject>>& points) {
    std::vector<Vec2> out;
    out.reserve(points.size());
    // A missing point is recorded as (0, 0), so every list keeps the same length and order and two
    // frames can be compared directly.
    for (const auto& p : points) out.push_back(p && !p->IsDestroyed() ? p->Position().xy() : Vec2{});
    return out;
}

engine::Coroutine HintController::MoveCoroutine(engine::SceneObject* from, engine::SceneObject* to, float addedSpeed,
                                                 float startProgress, float endProgress) {
    // The segment's own length decides its time.
    const float duration =
        addedSpeed > 0 ? Vec2::Distance(to->Position().xy(), from->Position().xy()) / addedSpeed : 0.f;
    const double t0 = Now();
    // A distance of 3 at speed 2 takes 1.5 seconds. A speed of 0 or less gives no duration: the
    // loop, and its division by the duration, is skipped and the cursor jumps to the target.
    const double t1 = t0 + duration;
    const float range = endProgress - startProgress;
    const auto& ease = m_config->m_moveEasing;
    const float p0 = ease.Evaluate(startProgress);
    // Rescales this segment's slice of the curve to run from 0 to 1. If the curve goes from 0.1 to
    // 0.5 here, a value of 0.3 puts the cursor halfway along the segment.
    const float span = ease.Evaluate(endProgress) - p0;
    // The raw pointers are used again only after these references confirm, following each wait,
    // that both dots still exist.
    const engine::Ref<engine::SceneObject> fromRef = from, toRef = to;
    while (Now() < t1) {
        float share = static_cast<float>((Now() - t0) / duration);
        float e = ease.Evaluate(startProgress + share * range);
        // A flat slice of the curve would divide by zero: move linearly through it.
        float along = span != 0 ? (e - p0) / span : share;
        // Read the dots anew each frame: the cursor stays on the path even if the picture moves.
        Vec2 start = from->Position().xy();
        Vec2 target = to->Position().xy();
        PlaceCursor(start + (target - start) * along);
        co_await engine::NextFrame{};
        if (!fromRef || !toRef) co_return;
    }
    // The last frame usually falls short of the end, so the cursor is put exactly on the dot from
    // which the next segment starts.
    PlaceCursor(to->Position().xy());
}

engine::Coroutine HintController::AlphaCoroutine(engine::SpriteRenderer* sprite, float value, float duration) {
    if (!sprite) co_return;
    // Fades from whatever alpha the sprite has now, so it does not jump at the start.
    const float a0 = sprite->Alpha();
    const double t0 = Now();
    const double t1 = t0 + duration;
    while (Now() < t1) {
        float e = m_config->m_alphaEasing.Evaluate(static_cast<float>((Now() - t0) / duration));
        sprite->SetAlpha(a0 + (value - a0) * e);
        co_await engine::NextFrame{};
    }
    // Sets the exact end value; with a duration of 0 this is the whole fade.
    sprite->SetAlpha(value);
}

void HintController::VisitFields(engine::FieldVisitor& v) {
    v.SetStore(&ProjectContext::Store());
    v("m_config", m_config);
    m_data = v.Resolve<DataManager>();
}
