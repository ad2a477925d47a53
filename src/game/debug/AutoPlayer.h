#pragma once
// The scripted player: draws each level's hint path as a person would (down at
// the first dot, through the dots over several frames, up), and moves on to the
// next level. Headless runs and tests use it to play the real game.
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Event.h"
#include "engine/Math.h"

class EventManager;
class DataManager;
class ButtonController;
class TalloController;

namespace autoplay {

// A pointer gesture, one entry per frame: where the pointer is and whether it is down.
struct PointerFrame {
    engine::Vec2 position;
    bool down = false;
};

// The current level's hint path in screen pixels, in drawing order; empty when no level is shown.
std::vector<engine::Vec2> HintPathOnScreen(const DataManager& data);
// Down at the first point, through the others over framesPerSegment frames each, then up.
std::deque<PointerFrame> StrokeThrough(const std::vector<engine::Vec2>& points, int framesPerSegment);
// Puts one gesture frame into the pointer: down (or moved while down) or up there.
void Apply(engine::Input& input, const PointerFrame& frame);
// A short scribble in the bottom-left corner of the screen: a line judged bad.
std::deque<PointerFrame> BadStroke(engine::Vec2 screenSize);

// Registers the input-script command "drawhint" (draws the current level's hint
// path), reading the level from this store.
void RegisterScriptCommands();
void SetScriptData(DataManager* data);

} // namespace autoplay

// Plays through the real screens as a person would: presses play and the
// home screen's draw button, draws each level's hint path, waits for the win
// screen and presses next, and answers the coin screens. The mixed policy
// draws a bad line first on every third level and then buys a hint. An offer
// whose button comes back after it was pressed (its video was not watched) is
// declined the next time. The random policy presses any control that is shown
// and draws random strokes at random moments, from the seed of engine::Random.
class AutoPlayer : public engine::Trackable {
public:
    enum class Policy { Good, Mixed, Random };

    AutoPlayer(EventManager& events, DataManager& data, Policy policy, int levelsToSolve);
    // Shapes the pointer for the frame about to run and moves the game along.
    void BeforeFrame(engine::Engine& engine);
    int Solved() const { return m_solved; }
    // Done once the last level to solve has been finished (its next level is on its way).
    bool Done() const { return m_levelsToSolve >= 0 && m_finished >= m_levelsToSolve; }
    // Buttons pressed, each once in the run, before the ones that move the game on
    // (the win screen's "Replay", say), to take the offers behind them.
    void SetPreferred(std::vector<std::string> names) { m_preferred = std::move(names); }
    // A person waits for the answer to a video asked for (a connection check, a retry).
    void SetAds(const TalloController* ads) { m_ads = ads; }
    // No level has started for a long time (none can be played): the run should end.
    bool Stalled() const { return m_stalled; }
    int ControlsPressed() const { return m_controlsPressed; }
    int Strokes() const { return m_strokes; }
    int Declined() const { return m_declined; }

private:
    enum class Phase { WaitingForGame, Entering, Settling, Drawing, Judging, Finishing };
    void OnGameStarted();
    void OnGameLoaded();
    void OnLevelStarted();
    void OnLineGood();
    void OnLineBad();
    void OnLevelFinished();
    void OnAskPointsHint();
    // Presses the first known button of the screen in front; true while a press is under way.
    bool PressScreens(engine::Engine& engine, double now);
    bool FeedPointer(engine::Input& input);
    bool WaitForHint(engine::Engine& engine, double now);
    void StartTap(engine::Vec2 at, double now);
    void PlayRandomly(engine::Engine& engine, double now);

    EventManager& m_events;
    DataManager& m_data;
    Policy m_policy;
    int m_levelsToSolve;
    int m_solved = 0;
    int m_finished = 0;
    int m_levelsStarted = 0;
    int m_badLinesThisLevel = 0;
    Phase m_phase = Phase::WaitingForGame;
    double m_phaseStart = 0;
    double m_lastTap = -1e9;
    double m_hintUntil = -1;
    bool m_gameStarted = false;
    bool m_gameLoaded = false;
    bool m_levelFinished = false;
    bool m_hintPressed = false;
    std::deque<autoplay::PointerFrame> m_stroke;
    std::set<const ButtonController*> m_pressedSinceLevel; // a press that came back was refused
    std::vector<std::string> m_preferred;
    const TalloController* m_ads = nullptr;
    double m_awaitingSince = -1;
    double m_lastLevelAt = -1;
    bool m_stalled = false;
    int m_strokesUnjudged = 0; // strokes in a row that brought no verdict
    int m_controlsPressed = 0;
    int m_strokes = 0;
    int m_declined = 0;
    double m_nextRandomAt = 0;
};
