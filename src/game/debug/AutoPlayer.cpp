#include "game/debug/AutoPlayer.h"

#include <cmath>

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/headless/InputScript.h"
#include "game/core/ConfigManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/drawing/HintComponent.h"
#include "game/drawing/LevelComponent.h"

namespace autoplay {

std::vector<engine::Vec2> HintPathOnScreen(const DataManager& data) {
    std::vector<engine::Vec2> points;
    auto level = data.CurrentLevel();
    auto* camera = engine::Camera::Main();
    if (level.IsEmpty() || !level.LevelComponent || !camera) return points;
    for (auto* dot : level.LevelComponent->Hints())
        if (dot) points.push_back(camera->WorldToScreen(dot->Object().Position().xy()));
    return points;
}

std::deque<PointerFrame> StrokeThrough(const std::vector<engine::Vec2>& points, int framesPerSegment) {
    std::deque<PointerFrame> frames;
    if (points.empty()) return frames;
    frames.push_back({points.front(), true});
    for (size_t i = 1; i < points.size(); ++i)
        for (int f = 1; f <= framesPerSegment; ++f)
            frames.push_back({engine::Vec2::Lerp(points[i - 1], points[i], static_cast<float>(f) / framesPerSegment), true});
    frames.push_back({points.back(), true}); // a still finger for a frame before lifting
    frames.push_back({points.back(), false});
    return frames;
}

std::deque<PointerFrame> BadStroke(engine::Vec2 screen) {
    engine::Vec2 a{screen.x * 0.06f, screen.y * 0.06f}, b{screen.x * 0.16f, screen.y * 0.09f};
    return StrokeThrough({a, b, {a.x, b.y}}, 3);
}

namespace {

// Plays the current level's hint path; the path is read when the step starts.
class DrawHintStep : public engine::headless::ScriptStep {
public:
    explicit DrawHintStep(DataManager* data) : m_data(data) {}
    Result Frame(engine::headless::ScriptContext& ctx) override {
        if (!m_started) {
            m_started = true;
            if (m_data) m_frames = StrokeThrough(HintPathOnScreen(*m_data), 4);
            if (m_frames.empty()) {
                engine::Log::Warning("drawhint: no level with hint dots is shown.");
                return Result::Skip;
            }
        }
        auto f = m_frames.front();
        m_frames.pop_front();
        ctx.pointer = f.position;
        if (f.down)
            ctx.input.PointerDown(f.position);
        else
            ctx.input.PointerUp(f.position);
        return m_frames.empty() ? Result::Done : Result::Continue;
    }

private:
    DataManager* m_data;
    bool m_started = false;
    std::deque<PointerFrame> m_frames;
};

DataManager*& ScriptData() {
    static DataManager* data = nullptr;
    return data;
}

} // namespace

void RegisterScriptCommands() {
    engine::headless::InputScript::RegisterCommand(
        "drawhint", [](const std::vector<std::string>& args, std::string& error) -> std::unique_ptr<engine::headless::ScriptStep> {
            if (!args.empty()) {
                error = "drawhint takes no arguments";
                return nullptr;
            }
            return std::make_unique<DrawHintStep>(ScriptData());
        });
}

void SetScriptData(DataManager* data) { ScriptData() = data; }

} // namespace autoplay

namespace {
// A level is drawn once its slide-in has settled.
constexpr double kSettleSeconds = 1.0;
// The finish and the next level are given this long to come from the game's own flow.
constexpr double kFlowPatience = 3.0;
} // namespace

AutoPlayer::AutoPlayer(EventManager& events, DataManager& data, Policy policy, int levelsToSolve)
    : m_events(events), m_data(data), m_policy(policy), m_levelsToSolve(levelsToSolve) {
    events.OnGameStarted.Subscribe(this, &AutoPlayer::OnGameStarted);
    events.OnForkFinished.Subscribe(this, &AutoPlayer::OnForkFinished);
    events.NormalGameEvents->OnLineGood.Subscribe(this, &AutoPlayer::OnNormalLineGood);
    for (auto* set : {events.NormalGameEvents.get(), events.ChallengeGameEvents.get()}) {
        set->OnLevelStarted.Subscribe(this, &AutoPlayer::OnLevelStarted);
        set->OnLineGood.Subscribe(this, &AutoPlayer::OnLineGood);
        set->OnLineBad.Subscribe(this, &AutoPlayer::OnLineBad);
        set->OnLevelFinished.Subscribe(this, &AutoPlayer::OnLevelFinished);
    }
}

void AutoPlayer::OnGameStarted() { m_gameStarted = true; }

void AutoPlayer::OnLevelStarted() {
    ++m_levelsStarted;
    m_badLinesThisLevel = 0;
    m_phase = Phase::Settling;
    m_phaseStart = engine::Engine::Get().Time().UnscaledTime();
    m_stroke.clear();
}

void AutoPlayer::OnLineGood() {
    ++m_solved;
    m_phase = Phase::Finishing;
    m_phaseStart = engine::Engine::Get().Time().UnscaledTime();
    m_levelFinished = false;
    m_forkFinished = false;
    m_hiddenAt = -1;
}

// Until the win screen plays its part, the player keeps its level bookkeeping:
// the next level is the one after the solved one, stored at once when progress
// is saved on a good line.
void AutoPlayer::OnNormalLineGood() {
    if (m_data.IsBonusLevelNow) return;
    m_nextLevelNumber = m_data.LevelNumber() + 1;
    if (m_data.configManager && m_data.configManager->SaveProgressOnLineGood()) m_data.SetLevelNumber(m_nextLevelNumber);
}

void AutoPlayer::OnLineBad() {
    ++m_badLinesThisLevel;
    m_phase = Phase::Settling;
    m_phaseStart = engine::Engine::Get().Time().UnscaledTime() - kSettleSeconds + 0.3;
}

void AutoPlayer::OnLevelFinished() { m_levelFinished = true; }
void AutoPlayer::OnForkFinished() { m_forkFinished = true; }

void AutoPlayer::BeforeFrame(engine::Engine& engine) {
    double now = engine.Time().UnscaledTime();
    auto& input = engine.Input();
    switch (m_phase) {
    case Phase::WaitingForGame:
        if (!m_gameStarted) return;
        // Leaving the logo screen: the game proper begins.
        m_events.OnGameLoaded.Raise();
        m_phase = Phase::WaitingForLevel;
        m_phaseStart = now;
        return;
    case Phase::WaitingForLevel:
        // Entering the normal mode loads the player's level; until the after-level
        // flow answers that, the player asks for it.
        if (m_levelsStarted == 0 && now - m_phaseStart > kFlowPatience) {
            m_events.LoadFirstLevel.Raise();
            m_phaseStart = now + 1e9;
        }
        return;
    case Phase::Settling:
        if (now - m_phaseStart < kSettleSeconds || !m_data.IsDrawing || !m_data.CanDraw()) return;
        if (m_policy == Policy::Mixed && m_levelsStarted % 3 == 0 && m_badLinesThisLevel == 0)
            m_stroke = autoplay::BadStroke(engine.GetPlatform().ScreenSize());
        else
            m_stroke = autoplay::StrokeThrough(autoplay::HintPathOnScreen(m_data), 4);
        if (m_stroke.empty()) return;
        m_phase = Phase::Drawing;
        [[fallthrough]];
    case Phase::Drawing: {
        auto f = m_stroke.front();
        m_stroke.pop_front();
        if (f.down)
            input.PointerDown(f.position);
        else
            input.PointerUp(f.position);
        if (m_stroke.empty()) {
            m_phase = Phase::Judging;
            m_phaseStart = now;
        }
        return;
    }
    case Phase::Judging:
        if (now - m_phaseStart > kFlowPatience) m_phase = Phase::Settling; // no verdict: draw again
        return;
    case Phase::Finishing:
        if (Done()) return;
        // Moving on: hide the level; the game's flow finishes it and forks to the
        // next. What the flow does not do yet within its time, the player does.
        if (m_hiddenAt < 0) {
            if (now - m_phaseStart < 0.8) return;
            if (m_data.Mode == GameMode::Normal && m_nextLevelNumber >= 0) m_data.NextLevelNumber = m_nextLevelNumber;
            m_nextLevelNumber = -1;
            m_events.CurrentGameEvents->OnHideLevel.Raise();
            m_hiddenAt = now;
            return;
        }
        if (!m_levelFinished && now - m_hiddenAt > kFlowPatience) {
            m_events.FinishLevel();
            m_levelFinished = true;
        }
        if (m_levelFinished && !m_forkFinished && now - m_hiddenAt > 2 * kFlowPatience) {
            m_forkFinished = true;
            m_events.OnForkFinished.Raise();
        }
        return;
    }
}
