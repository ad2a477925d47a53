#include "game/debug/AutoPlayer.h"

#include <cmath>

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/headless/InputScript.h"
#include "game/core/ConfigManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameEvents.h"
#include "game/drawing/HintComponent.h"
#include "game/debug/ScreenButtons.h"
#include "game/drawing/LevelComponent.h"
#include "game/publisher/TalloController.h"
#include "game/ui/ButtonController.h"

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

void Apply(engine::Input& input, const PointerFrame& frame) {
    if (frame.down)
        input.PointerDown(frame.position);
    else
        input.PointerUp(frame.position);
}

std::deque<PointerFrame> BadStroke(engine::Vec2 screen) {
    // Above the picture, below the header: clear of the piece, and of a banner at the bottom.
    engine::Vec2 a{screen.x * 0.06f, screen.y * 0.80f}, b{screen.x * 0.16f, screen.y * 0.83f};
    return StrokeThrough({a, b, {a.x, b.y}}, 3);
}

namespace {

DataManager*& ScriptData() {
    static DataManager* data = nullptr;
    return data;
}

// Plays the current level's hint path, read when the step starts from the game's store
// as it is then (a script is read before the game starts).
class DrawHintStep : public engine::headless::ScriptStep {
public:
    Result Frame(engine::headless::ScriptContext& ctx) override {
        if (!m_started) {
            m_started = true;
            if (DataManager* data = ScriptData()) m_frames = StrokeThrough(HintPathOnScreen(*data), 4);
            if (m_frames.empty()) {
                engine::Log::Warning("drawhint: no level with hint dots is shown.");
                return Result::Skip;
            }
        }
        ctx.pointer = m_frames.front().position;
        Apply(ctx.input, m_frames.front());
        m_frames.pop_front();
        return m_frames.empty() ? Result::Done : Result::Continue;
    }

private:
    bool m_started = false;
    std::deque<PointerFrame> m_frames;
};

} // namespace

void RegisterScriptCommands() {
    engine::headless::InputScript::RegisterCommand(
        "drawhint", [](const std::vector<std::string>& args, std::string& error) -> std::unique_ptr<engine::headless::ScriptStep> {
            if (!args.empty()) {
                error = "drawhint takes no arguments";
                return nullptr;
            }
            return std::make_unique<DrawHintStep>();
        });
    RegisterClickCommand();
}

void SetScriptData(DataManager* data) { ScriptData() = data; }

} // namespace autoplay

namespace {
// A level is drawn once its slide-in has settled.
constexpr double kSettleSeconds = 1.0;
// The finish and the next level are given this long to come from the game's own flow.
constexpr double kFlowPatience = 3.0;
// The win screen's stars have come by then.
constexpr double kLookAtStars = 1.8;
// A person does not tap twice within this.
constexpr double kTapGap = 0.4;
// How long a wanted hint is waited for: its button's delay, or a video and the coin screens.
constexpr double kHintPatience = 25.0;
// No level in this long (unscaled seconds; a challenge and every offer take less): nothing can be played.
constexpr double kNothingToPlay = 180.0;
// The buttons that move the game on, in the order they are preferred on one screen:
// the logo's play, the home screen's draw, the win screen's next, the coin screens, and
// any popup's close.
const std::vector<std::string> kOnwardButtons = {"Play", "Draw", "Next", "CollectNext", "Collect", "Watch", "Get", "Close"};
const std::vector<std::string> kHintButton = {"Hint"};
// What a person presses to turn down an offer whose video could not be watched.
const std::vector<std::string> kDeclineButtons = {"Skip", "GiveUp", "Close", "Back"};
} // namespace

AutoPlayer::AutoPlayer(EventManager& events, DataManager& data, Policy policy, int levelsToSolve)
    : m_events(events), m_data(data), m_policy(policy), m_levelsToSolve(levelsToSolve) {
    events.OnGameStarted.Subscribe(this, &AutoPlayer::OnGameStarted);
    events.OnGameLoaded.Subscribe(this, &AutoPlayer::OnGameLoaded);
    for (auto* set : {events.NormalGameEvents.get(), events.ChallengeGameEvents.get()}) {
        set->OnLevelStarted.Subscribe(this, &AutoPlayer::OnLevelStarted);
        set->OnLineGood.Subscribe(this, &AutoPlayer::OnLineGood);
        set->OnLineBad.Subscribe(this, &AutoPlayer::OnLineBad);
        set->OnLevelFinished.Subscribe(this, &AutoPlayer::OnLevelFinished);
        set->OnAskPointsHint.Subscribe(this, &AutoPlayer::OnAskPointsHint);
    }
}

void AutoPlayer::OnGameStarted() { m_gameStarted = true; }
void AutoPlayer::OnGameLoaded() { m_gameLoaded = true; }

void AutoPlayer::OnLevelStarted() {
    ++m_levelsStarted;
    m_lastLevelAt = engine::Engine::Get().Time().UnscaledTime();
    m_badLinesThisLevel = 0;
    m_hintUntil = -1;
    m_hintPressed = false;
    m_phase = Phase::Settling;
    m_phaseStart = engine::Engine::Get().Time().UnscaledTime();
    m_stroke.clear();
    m_pressedSinceLevel.clear();
}

void AutoPlayer::OnLineGood() {
    m_strokesUnjudged = 0;
    ++m_solved;
    m_phase = Phase::Finishing;
    m_phaseStart = engine::Engine::Get().Time().UnscaledTime();
    m_levelFinished = false;
    m_hintUntil = -1;
}

void AutoPlayer::OnLineBad() {
    m_strokesUnjudged = 0;
    double now = engine::Engine::Get().Time().UnscaledTime();
    ++m_badLinesThisLevel;
    // The mixed player asks for help after its bad line.
    if (m_policy == Policy::Mixed && m_badLinesThisLevel == 1) m_hintUntil = now + kHintPatience;
    m_phase = Phase::Settling;
    m_phaseStart = now - kSettleSeconds + 0.3;
}

void AutoPlayer::OnLevelFinished() {
    if (m_phase == Phase::Finishing && !m_levelFinished) ++m_finished;
    m_levelFinished = true;
}

void AutoPlayer::OnAskPointsHint() { m_hintUntil = -1; }

void AutoPlayer::StartTap(engine::Vec2 at, double now) {
    m_stroke = autoplay::Tap(at);
    m_lastTap = now;
}

bool AutoPlayer::FeedPointer(engine::Input& input) {
    if (m_stroke.empty()) return false;
    autoplay::Apply(input, m_stroke.front());
    m_stroke.pop_front();
    return true;
}

bool AutoPlayer::PressScreens(engine::Engine& engine, double now) {
    if (now - m_lastTap < kTapGap) return false;
    if (m_ads && m_ads->IsRewardAwaited()) {
        if (m_awaitingSince < 0) m_awaitingSince = now;
        if (now - m_awaitingSince < kHintPatience) return true;
    } else {
        m_awaitingSince = -1;
    }
    for (auto it = m_preferred.begin(); it != m_preferred.end(); ++it)
        if (auto* wanted = autoplay::FrontButton(engine.ActiveScene(), {*it})) {
            m_preferred.erase(it);
            m_pressedSinceLevel.insert(wanted);
            StartTap(autoplay::ButtonCentre(*wanted), now);
            return true;
        }
    auto* button = autoplay::FrontButton(engine.ActiveScene(), kOnwardButtons);
    // Nothing leads on and no level is up, or strokes bring no verdict (a menu left up
    // over the level after a start turned down): go back.
    const bool stuck = m_data.CurrentLevel().IsEmpty() || m_strokesUnjudged >= 2;
    if (!button && stuck && now - m_lastTap > kFlowPatience)
        button = autoplay::FrontButton(engine.ActiveScene(), {"Back"});
    if (!button) return false;
    // Pressed before and back again: what it offered did not happen. Turn it down.
    if (m_pressedSinceLevel.count(button))
        if (auto* decline = autoplay::ButtonBeside(engine.ActiveScene(), *button, kDeclineButtons)) {
            m_pressedSinceLevel.erase(button);
            button = decline;
            ++m_declined;
        }
    m_pressedSinceLevel.insert(button);
    StartTap(autoplay::ButtonCentre(*button), now);
    return true;
}

// A wanted hint: press its button once it is up, then wait for the dots.
bool AutoPlayer::WaitForHint(engine::Engine& engine, double now) {
    if (m_hintUntil < 0 || now > m_hintUntil) return false;
    if (now - m_lastTap < kTapGap) return true;
    if (auto* button = autoplay::FrontButton(engine.ActiveScene(), kHintButton)) {
        StartTap(autoplay::ButtonCentre(*button), now);
        m_hintPressed = true;
        return true;
    }
    // Before the first press the button may never come (a tutorial level): the wait is short.
    if (!m_hintPressed && now - m_phaseStart > 8.0) m_hintUntil = -1;
    return m_hintUntil >= 0;
}

// Now and then: a press of any control that is up, the level's hint path, or a scribble.
void AutoPlayer::PlayRandomly(engine::Engine& engine, double now) {
    if (now < m_nextRandomAt) return;
    m_nextRandomAt = now + 0.15 + 1.2 * engine::Random::Value();
    const float choice = engine::Random::Value();
    const auto controls = autoplay::PressableControls(engine.ActiveScene());
    if (choice < 0.55f && !controls.empty()) {
        const auto& control = controls[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(controls.size())))];
        auto* rect = engine::RectTransform::Of(control.selectable->Object());
        const engine::Vec2 at = rect ? rect->WorldRect().Center() : control.selectable->Object().Position().xy();
        engine::Log::Info("random player: presses " + control.screen + "/" + control.name);
        StartTap(at, now);
        ++m_controlsPressed;
        return;
    }
    const engine::Vec2 screen = engine.GetPlatform().ScreenSize();
    if (choice < 0.8f) m_stroke = autoplay::StrokeThrough(autoplay::HintPathOnScreen(m_data), 4);
    if (m_stroke.empty()) {
        std::vector<engine::Vec2> points;
        const int count = engine::Random::Range(2, 6);
        for (int i = 0; i < count; ++i)
            points.push_back({screen.x * engine::Random::Value(), screen.y * engine::Random::Value()});
        m_stroke = autoplay::StrokeThrough(points, engine::Random::Range(1, 5));
    }
    ++m_strokes;
}

void AutoPlayer::BeforeFrame(engine::Engine& engine) {
    double now = engine.Time().UnscaledTime();
    auto& input = engine.Input();
    if (m_lastLevelAt < 0) m_lastLevelAt = now;
    if (m_policy != Policy::Random && now - m_lastLevelAt > kNothingToPlay) m_stalled = true;
    if (m_policy == Policy::Random) {
        if (!m_gameStarted || FeedPointer(input)) return;
        PlayRandomly(engine, now);
        FeedPointer(input);
        return;
    }
    if (FeedPointer(input)) {
        if (m_phase == Phase::Drawing && m_stroke.empty()) {
            m_phase = Phase::Judging;
            m_phaseStart = now;
        }
        return;
    }
    if (m_phase == Phase::Drawing) m_phase = Phase::Judging;
    switch (m_phase) {
    case Phase::WaitingForGame:
        if (!m_gameStarted) return;
        m_phase = Phase::Entering;
        m_phaseStart = now;
        return;
    case Phase::Entering:
        if (PressScreens(engine, now)) return;
        // Entering the normal mode loads the player's level; until the after-level
        // flow answers that, the player asks for it.
        if (m_gameLoaded && m_levelsStarted == 0 && now - m_phaseStart > 2 * kFlowPatience) {
            m_events.LoadFirstLevel.Raise();
            m_phaseStart = now + 1e9;
        }
        return;
    case Phase::Settling:
        if (PressScreens(engine, now) || autoplay::ModalScreenShown(engine.ActiveScene())) return;
        if (now - m_phaseStart < kSettleSeconds || !m_data.IsDrawing || !m_data.CanDraw()) return;
        if (WaitForHint(engine, now)) return;
        if (m_policy == Policy::Mixed && m_levelsStarted % 3 == 0 && m_badLinesThisLevel == 0)
            m_stroke = autoplay::BadStroke(engine.GetPlatform().ScreenSize());
        else
            m_stroke = autoplay::StrokeThrough(autoplay::HintPathOnScreen(m_data), 4);
        if (m_stroke.empty()) return;
        m_phase = Phase::Drawing;
        FeedPointer(input);
        return;
    case Phase::Drawing:
    case Phase::Judging:
        if (now - m_phaseStart > kFlowPatience) { // no verdict: draw again
            m_phase = Phase::Settling;
            ++m_strokesUnjudged;
        }
        return;
    case Phase::Finishing:
        // A person looks at the stars before moving on.
        if (Done() || now - m_phaseStart < kLookAtStars || PressScreens(engine, now)) return;
        // The win screen, the bonus screen or the challenge's own progress moves the
        // level on, and the after-level flow forks; the player only presses buttons.
        return;
    }
}
