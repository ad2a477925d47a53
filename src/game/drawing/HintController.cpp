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

void HintController::Awake() { cursorSprite = Object().GetComponent<engine::SpriteRenderer>(); }

void HintController::Init(EventManager* eventManager) {
    events = eventManager;
    if (cursorSprite) {
        if (m_config && m_config->m_cursorSprite) cursorSprite->SetImage(m_config->m_cursorSprite);
        cursorSprite->SetEnabled(false);
        cursorSprite->SetAlpha(0);
    }
    for (auto* set : {events->NormalGameEvents.get(), events->ChallengeGameEvents.get()}) {
        set->OnLevelStarted.Subscribe(this, &HintController::UpdateHintPoints);
        set->OnLevelStarted.Subscribe(this, &HintController::ShowTutorial);
        set->OnAskCursorHint.Subscribe(this, &HintController::ShowCursor);
        set->OnLineGood.Subscribe(this, &HintController::HideCursor);
        set->OnLevelFinished.Subscribe(this, &HintController::HideCursor);
    }
    events->VideoStarted.Subscribe(this, &HintController::OnVideoStarted);
    events->VideoCompleted.Subscribe(this, &HintController::OnVideoCompleted);
}

bool HintController::Covered() const { return m_videoPlaying || (m_data && !m_data->CanDraw()); }

void HintController::Update() {
    // An ad or a popup over the level hides a running cursor; once the level is
    // uncovered the run starts again from the beginning, so the player sees all of it.
    if (!cursorActive) return;
    if (Covered()) {
        if (m_coveredRun) return;
        m_coveredRun = true;
        if (moveRoutine) StopRoutine(moveRoutine);
        moveRoutine = {};
        if (cursorSprite) cursorSprite->SetAlpha(0);
        return;
    }
    if (!m_coveredRun) return;
    m_coveredRun = false;
    moveRoutine = StartRoutine(CursorCoroutine(hintPoints));
}

void HintController::UpdateHintPoints() {
    if (!m_data) return;
    LevelData level = m_data->CurrentLevel();
    LevelComponent* component = level.LevelComponent;
    if (!component && level.baseImage) component = level.baseImage->GetComponent<LevelComponent>();
    if (component && m_config)
        for (auto* dot : component->Hints()) dot->UpdateHintParam(*m_config, events);
    hintPoints = level.hint;
    m_pointsAlive.clear();
    for (auto* p : hintPoints) m_pointsAlive.push_back(p ? p->AliveToken() : std::weak_ptr<void>{});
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
    cursorSprite->SetEnabled(true);
}

void HintController::HideCursor() {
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
    float z = Object().Position().z;
    Object().SetPosition({world, z});
}

engine::Coroutine HintController::CursorCoroutine(std::vector<engine::SceneObject*> points) {
    auto alive = m_pointsAlive;
    auto exists = [&](size_t i) { return i < alive.size() && points[i] && !alive[i].expired() && !points[i]->IsDestroyed(); };
    if (!exists(1)) co_return;
    if (cursorSprite) cursorSprite->SetAlpha(0);
    PlaceCursor(points[1]->Position().xy());
    // The picture grows and slides in when the level starts: the cursor waits,
    // unseen, until the path has come to rest, so it never aims at a moving target.
    std::vector<Vec2> before = PathPositions(points, alive);
    for (double waited = 0; waited < kMaxSettleSeconds;) {
        double t = Now();
        co_await engine::NextFrame{};
        waited += Now() - t;
        if (!exists(1)) co_return;
        std::vector<Vec2> now = PathPositions(points, alive);
        PlaceCursor(points[1]->Position().xy());
        if (now == before) break;
        before = std::move(now);
    }
    const float n = static_cast<float>(points.size() - 1);
    const float fade = m_config ? m_config->m_alphaDuration : 0.f;
    co_await AlphaCoroutine(cursorSprite, 1, fade);
    for (size_t i = 2; i < points.size(); ++i) {
        if (!exists(i) || !exists(i - 1)) co_return; // the level went away under the cursor
        co_await MoveCoroutine(points[i - 1], points[i], moveSpeed, static_cast<float>(i - 1) / n,
                               static_cast<float>(i) / n);
    }
    co_await AlphaCoroutine(cursorSprite, 0, fade);
}

std::vector<Vec2> HintController::PathPositions(const std::vector<engine::SceneObject*>& points,
                                                const std::vector<std::weak_ptr<void>>& alive) {
    std::vector<Vec2> out;
    out.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        out.push_back(i < alive.size() && points[i] && !alive[i].expired() && !points[i]->IsDestroyed()
                          ? points[i]->Position().xy()
                          : Vec2{});
    return out;
}

engine::Coroutine HintController::MoveCoroutine(engine::SceneObject* from, engine::SceneObject* to, float addedSpeed,
                                                 float startProgress, float endProgress) {
    // The segment's own length decides its time.
    const float duration =
        addedSpeed > 0 ? Vec2::Distance(to->Position().xy(), from->Position().xy()) / addedSpeed : 0.f;
    const double t0 = Now();
    const double t1 = t0 + duration;
    const float range = endProgress - startProgress;
    const auto& ease = m_config->m_moveEasing;
    const float p0 = ease.Evaluate(startProgress);
    const float span = ease.Evaluate(endProgress) - p0;
    auto fromAlive = from->AliveToken();
    auto toAlive = to->AliveToken();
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
        if (fromAlive.expired() || toAlive.expired()) co_return;
    }
    PlaceCursor(to->Position().xy());
}

engine::Coroutine HintController::AlphaCoroutine(engine::SpriteRenderer* sprite, float value, float duration) {
    if (!sprite) co_return;
    const float a0 = sprite->Alpha();
    const double t0 = Now();
    const double t1 = t0 + duration;
    while (Now() < t1) {
        float e = m_config->m_alphaEasing.Evaluate(static_cast<float>((Now() - t0) / duration));
        sprite->SetAlpha(a0 + (value - a0) * e);
        co_await engine::NextFrame{};
    }
    sprite->SetAlpha(value);
}

void HintController::Deserialize(const nlohmann::json& j, engine::TemplateContext& ctx) {
    if (auto it = j.find("m_config"); it != j.end() && it->is_string())
        m_config = ProjectContext::Store().Get<HintConfig>(it->get<std::string>());
    m_data = ctx.Config<DataManager>();
}
