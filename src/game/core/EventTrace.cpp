/*
 * Records bus events in a file as JSON lines. The constructor opens the file and subscribes; Watch
 * turns a raise into an argument array for Write, while WatchCounted only adds to a tally in
 * m_counts. FlushCounts writes the tallies ahead of the next ordinary line and at the end of the
 * frame, which keeps the file in order. Write also tests the condition set by KillAfter, and Tick
 * ends the process once the chosen frame is reached.
 */
#include "game/core/EventTrace.h"

#include <algorithm>
#include <csignal>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "game/core/EventManager.h"
#include "game/core/GameEvents.h"
#include "game/core/HeaderEvents.h"
#include "game/core/TimeChallengeEvents.h"

namespace {

// A function-local static, built on first use and shared by all traces, so a provider can be set
// before a trace exists. While it is empty, Write adds no extra fields.
EventTrace::ContextProvider& Provider() {
    static EventTrace::ContextProvider provider;
    return provider;
}

nlohmann::json ToJson(int v) { return v; }
nlohmann::json ToJson(float v) { return v; }
nlohmann::json ToJson(bool v) { return v; }
[[maybe_unused]] nlohmann::json ToJson(engine::Vec2 v) { return {v.x, v.y}; } // no Vec2 event is watched today
// Points become nested pairs: (1,2) and (3,4) give [[1.0,2.0],[3.0,4.0]].
nlohmann::json ToJson(const std::vector<engine::Vec2>& v) {
    auto a = nlohmann::json::array();
    for (auto p : v) a.push_back({p.x, p.y});
    return a;
}
// Catches argument types without an overload above. A raw pointer lands here too, as an exact
// template match beats the conversion to bool, so it is written as null and not as true.
template <typename T>
nlohmann::json ToJson(const T&) {
    return nullptr; // references to objects are not traced
}

} // namespace

void EventTrace::SetContextProvider(ContextProvider provider) { Provider() = std::move(provider); }

// The handler keeps set and name as bare pointers, so they must outlive the subscription; the
// callers pass string literals.
template <typename... A>
void EventTrace::Watch(engine::Sink<A...> event, const char* set, const char* name) {
    event.Subscribe(*this, [this, set, name](A... args) {
        // Starts as an explicit array so that an event without arguments gives [] and not null.
        // The fold appends in parameter order: a raise with 5 and 10 gives [5,10].
        auto list = nlohmann::json::array();
        (list.push_back(ToJson(args)), ...);
        Write(set, name, std::move(list));
    });
}

// Drops the position and counts the raise under its set and name. These events never pass through
// Write, so they cannot trigger a kill.
void EventTrace::WatchCounted(engine::Event<engine::Vec2>& event, const char* set, const char* name) {
    event.Subscribe(*this, [this, set, name](engine::Vec2) { ++m_counts[{set, name}]; });
}

EventTrace::EventTrace(EventManager& e, const std::string& path) {
    m_file = engine::OpenForWriting(path, false);
    // Without a file nothing is subscribed and the trace stays inert; Ok() tells the caller.
    if (!m_file) return;
    const char* app = "app";
    Watch(e.OnGameStarted, app, "OnGameStarted");
    Watch(e.OnGameLoaded, app, "OnGameLoaded");
    Watch(e.LoadFirstLevel, app, "LoadFirstLevel");
    Watch(e.LevelLoadStarted, app, "LevelLoadStarted");
    Watch(e.SoundStateChanged, app, "SoundStateChanged");
    Watch(e.MusicStateChanged, app, "MusicStateChanged");
    Watch(e.VibroStateChanged, app, "VibroStateChanged");
    Watch(e.OnNewLevelsOffered, app, "OnNewLevelsOffered");
    Watch(e.OnNewLevelsLoaded, app, "OnNewLevelsLoaded");
    Watch(e.OnForkFinished, app, "OnForkFinished");
    Watch(e.DebugShowRequested, app, "DebugShowRequested");
    Watch(e.DebugHideRequested, app, "DebugHideRequested");
    Watch(e.PingStarted, app, "PingStarted");
    Watch(e.PingResolved, app, "PingResolved");
    Watch(e.PingFailed, app, "PingFailed");
    Watch(e.ShowNoConnectionPopUp, app, "ShowNoConnectionPopUp");
    Watch(e.ShowBadConnectionPopUp, app, "ShowBadConnectionPopUp");
    Watch(e.ShowCustomRateUs, app, "ShowCustomRateUs");
    Watch(e.ChallengeUnlocked, app, "ChallengeUnlocked");
    Watch(e.ChallengeMenuShow, app, "ChallengeMenuShow");
    Watch(e.OfferedChallenge, app, "OfferedChallenge");
    Watch(e.ShowChallengeStart, app, "ShowChallengeStart");
    Watch(e.BonusLevelUnlocked, app, "BonusLevelUnlocked");
    Watch(e.LoadBonusLevel, app, "LoadBonusLevel");
    Watch(e.BonusLevelStarted, app, "BonusLevelStarted");
    Watch(e.BonusRewarded, app, "BonusRewarded");
    Watch(e.BonusOpened, app, "BonusOpened");
    Watch(e.BonusWinButtonsOn, app, "BonusWinButtonsOn");
    Watch(e.BonusLevelFinished, app, "BonusLevelFinished");
    Watch(e.ShowHome, app, "ShowHome");
    Watch(e.GetHintsData, app, "GetHintsData");
    Watch(e.UIClickSound, app, "UIClickSound");
    Watch(e.HintSound, app, "HintSound");
    Watch(e.NextLevelSound, app, "NextLevelSound");
    Watch(e.DrawingSoundStart, app, "DrawingSoundStart");
    Watch(e.DrawingSoundChanged, app, "DrawingSoundChanged");
    Watch(e.DrawingSoundStop, app, "DrawingSoundStop");
    Watch(e.AllowDrawing, app, "AllowDrawing");
    Watch(e.StopDrawing, app, "StopDrawing");
    Watch(e.GameCompleted, app, "GameCompleted");
    Watch(e.GameRestarted, app, "GameRestarted");
    Watch(e.FocusLost, app, "FocusLost");
    Watch(e.FocusGained, app, "FocusGained");
    Watch(e.OnCoinsUpdated, app, "OnCoinsUpdated");
    Watch(e.OnCoinsUpdatedDiff, app, "OnCoinsUpdatedDiff");
    Watch(e.NotEnoughCoins, app, "NotEnoughCoins");
    Watch(e.CoinsRewarded, app, "CoinsRewarded");
    Watch(e.PackageRewarded, app, "PackageRewarded");
    Watch(e.CoinsCollected, app, "CoinsCollected");
    Watch(e.PackageCollected, app, "PackageCollected");
    Watch(e.ShowPacks, app, "ShowPacks");
    Watch(e.VideoStarted, app, "VideoStarted");
    Watch(e.VideoCompleted, app, "VideoCompleted");
    // Both modes share their event names, so the set label is what tells their lines apart.
    WatchSet(e.NormalGameEvents.get(), "normal");
    WatchSet(e.ChallengeGameEvents.get(), "challenge");
    auto& t = *e.ChallengeModeEvents;
    Watch(t.TimerStarted(), "timer", "TimerStarted");
    Watch(t.TimerUpdated(), "timer", "TimerUpdated");
    Watch(t.Timeout(), "timer", "Timeout");
    Watch(t.Won(), "timer", "Won");
    Watch(t.ChallengeCompletedImagesChanged(), "timer", "ChallengeCompletedImagesChanged");
    Watch(t.LevelSelected(), "timer", "LevelSelected");
    auto& h = *e.HeaderPanelEvents;
    Watch(h.BackButtonVisible, "header", "BackButtonVisible");
    Watch(h.SetBackButtonLogic, "header", "SetBackButtonLogic");
    Watch(h.PlayCoinsFlightEffect, "header", "PlayCoinsFlightEffect");
    Watch(h.CoinsEndCollect, "header", "CoinsEndCollect");
    // Closes the tallies with their frame; otherwise they would be written later under another
    // frame number.
    engine::Engine::Get().FrameEnded.Subscribe(this, &EventTrace::FlushCounts);
}

// The pointer must be a GameEvents, as the cast relies on it. The header only forward-declares
// EventManager and so cannot name its nested type.
void EventTrace::WatchSet(void* gameEvents, const char* set) {
    auto& g = *static_cast<EventManager::GameEvents*>(gameEvents);
    Watch(g.EnteredGameMode, set, "EnteredGameMode");
    Watch(g.EndedGameMode, set, "EndedGameMode");
    Watch(g.OnLevelStarted, set, "OnLevelStarted");
    Watch(g.ChangedTargetImage, set, "ChangedTargetImage");
    Watch(g.OnLineFinished, set, "OnLineFinished");
    Watch(g.OnLineGood, set, "OnLineGood");
    Watch(g.OnLineBad, set, "OnLineBad");
    Watch(g.OnHideLevel, set, "OnHideLevel");
    Watch(g.BeforeLevelFinished, set, "BeforeLevelFinished");
    Watch(g.OnLevelFinished, set, "OnLevelFinished");
    Watch(g.AfterLevelFinished, set, "AfterLevelFinished");
    Watch(g.OnHintClicked, set, "OnHintClicked");
    Watch(g.OnAskCursorHint, set, "OnAskCursorHint");
    Watch(g.OnAskPointsHint, set, "OnAskPointsHint");
    Watch(g.OnDrawing, set, "OnDrawing");
    WatchCounted(g.OnPenChange, set, "OnPenChange");
    WatchCounted(g.OnSetPixel, set, "OnSetPixel");
}

EventTrace::~EventTrace() {
    if (!m_file) return;
    // Tallies of an unfinished frame are written while the file is still open.
    FlushCounts();
    std::fclose(m_file);
}

void EventTrace::Write(const char* set, const char* name, nlohmann::json args) {
    if (!m_file) return;
    FlushCounts(); // counted events of this frame so far come first
    auto& time = engine::Engine::Get().Time();
    nlohmann::json line = {{"frame", time.FrameCount()}, {"time", time.GameTime()}, {"set", set},
                           {"event", name}, {"args", std::move(args)}};
    if (Provider()) {
        auto extra = Provider()(name);
        // Anything but an object, such as null, means nothing to add. A field with the name of a
        // standard one, such as "frame", replaces it.
        if (extra.is_object())
            for (auto& [k, v] : extra.items()) line[k] = v;
    }
    // dump() without indentation escapes line breaks inside strings, so a record stays on one
    // line.
    std::fputs(line.dump().c_str(), m_file);
    std::fputc('\n', m_file);
    // Flushing after each record hands it to the system, so it survives a SIGKILL, which would
    // discard the stdio buffer. The error flag of a stream is sticky, so an earlier failed tally
    // line is noticed here as well.
    if (std::fflush(m_file) != 0 || std::ferror(m_file)) m_writesOk = false;
    // The count comes last in the condition so that only matching raises advance it. All listed
    // names share one count: with OnLineGood and OnLineBad and nth 3, the third raise of either
    // arms the kill. Once m_killFrame is set, further raises are ignored.
    if (!m_killEvents.empty() && m_killFrame < 0 && (m_killSet.empty() || m_killSet == set) &&
        std::find(m_killEvents.begin(), m_killEvents.end(), name) != m_killEvents.end() && ++m_killSeen == m_killNth) {
        // With m_killFrames 3 and the match in frame 100, the kill is due in frame 103.
        m_killFrame = static_cast<long long>(time.FrameCount()) + m_killFrames;
        // With a delay of 0 the process ends right here, after the record of the triggering event
        // was flushed.
        Tick();
    }
}

// Names must match those given to Watch. Counting starts at 1, so an nth below 1 never matches.
void EventTrace::KillAfter(std::vector<std::string> events, std::string set, long long nth, long long frames) {
    m_killEvents = std::move(events);
    m_killSet = std::move(set);
    m_killNth = nth;
    m_killFrames = frames;
}

void EventTrace::Tick() {
    // A negative m_killFrame means that no kill is armed. The comparison accepts later frames too,
    // so a skipped frame does not lose the kill.
    if (m_killFrame < 0 || static_cast<long long>(engine::Engine::Get().Time().FrameCount()) < m_killFrame) return;
    if (m_file) std::fflush(m_file);
    // SIGKILL cannot be handled, so no destructor runs after this.
    std::raise(SIGKILL);
}

// A frame can get several lines for one event: 30 OnSetPixel raises, an OnLineFinished and 10 more
// raises give counts of 30 and 10 around the other record.
void EventTrace::FlushCounts() {
    if (!m_file || m_counts.empty()) return;
    auto& time = engine::Engine::Get().Time();
    // The map yields sets and names in alphabetical order, not in the order of their raises.
    for (auto& [key, count] : m_counts) {
        nlohmann::json line = {{"frame", time.FrameCount()}, {"time", time.GameTime()}, {"set", key.first},
                               {"event", key.second}, {"args", nlohmann::json::array()}, {"count", count}};
        std::fputs(line.dump().c_str(), m_file);
        std::fputc('\n', m_file);
    }
    std::fflush(m_file);
    m_counts.clear();
}
