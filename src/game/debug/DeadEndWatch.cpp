/*
 * Works out once per frame whether the player has a way on, and uses that one answer for two
 * records: the current stretch without a way on, and the rewarded video being followed. Both are
 * timed in game time. LookForWayOn keeps no state; AfterFrame stores its result in m_last, which
 * FollowVideo and Finish read.
 */
#include "game/debug/DeadEndWatch.h"

#include <algorithm>
#include <cstdio>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/core/DataManager.h"
#include "game/debug/ScreenButtons.h"
#include "game/publisher/TalloController.h"
#include "game/ui/BaseUiController.h"
#include "sdk/Tallo.h"

namespace autoplay {

WayOn LookForWayOn(engine::Engine& engine, const DataManager& data) {
    if (Tallo::Ads().Playing()) return {true, "ad playing"};
    auto& scene = engine.ActiveScene();
    const auto level = data.CurrentLevel();
    // Under a modal screen drawing does not count, so a control has to supply the way on. One is
    // added for display: levelNumber 11 reads "in level 12".
    if (!level.IsEmpty() && data.IsDrawing && data.CanDraw() && !ModalScreenShown(scene))
        return {true, "in level " + std::to_string(level.levelNumber + 1)};
    const auto controls = PressableControls(scene);
    if (!controls.empty()) {
        std::string how = controls.front().screen + ":";
        for (size_t i = 0; i < controls.size() && i < 6; ++i)
            how += (i ? ", " : " ") + controls[i].name;
        return {true, how};
    }
    std::string shown;
    for (auto* screen : ShownScreens(scene))
        shown += (shown.empty() ? "" : ", ") + screen->Object().Name();
    return {false, "no control on " + (shown.empty() ? std::string("an empty screen") : shown)};
}

void DeadEndWatch::FollowVideo(engine::Engine& engine, double now) {
    const auto* awaited = m_tallo ? m_tallo->AwaitedReward() : nullptr;
    if (awaited) {
        // The same placement still awaited counts as the same request, so the screens and retry
        // count noted at first sight stay.
        if (m_video && m_video->endedAt < 0 && m_video->placement == awaited->Placement()) return;
        std::string screens;
        for (auto* screen : ShownScreens(engine.ActiveScene()))
            screens += (screens.empty() ? "" : " ") + screen->Object().Name();
        m_video = VideoCase{awaited->Placement(), awaited->RetryCount(), screens, -1};
        return;
    }
    if (!m_video) return;
    if (m_video->endedAt < 0) m_video->endedAt = now;
    // What came after, once the fades of the answer are over.
    constexpr double kSettle = 1.5;
    const double after = now - m_video->endedAt;
    // With a bound of 10, a video that ended at 100 is printed from 101.5 if there is a way on,
    // otherwise only after 110, as a dead end.
    if (after < kSettle || (!m_last.found && after <= m_bound)) return;
    std::printf("video %s retry %d on [%s]: %s after %.1f s\n", m_video->placement.c_str(), m_video->retries,
                m_video->screens.c_str(),
                m_last.found ? m_last.how.c_str() : ("DEAD END, " + m_last.how).c_str(), after);
    m_video.reset();
}

void DeadEndWatch::Finish() {
    if (m_video)
        std::printf("video %s retry %d on [%s]: %s at the end of the run\n", m_video->placement.c_str(),
                    m_video->retries, m_video->screens.c_str(),
                    m_video->endedAt < 0 ? "still awaited" : m_last.how.c_str());
    m_video.reset();
}

void DeadEndWatch::AfterFrame(engine::Engine& engine, const DataManager& data) {
    // Must come before FollowVideo, which prints m_last.
    m_last = LookForWayOn(engine, data);
    const double now = engine.Time().GameTime();
    FollowVideo(engine, now);
    if (m_last.found) {
        m_since = -1;
        m_reported = false;
        return;
    }
    if (m_since < 0) m_since = now;
    // Updated before the early return, so the longest wait keeps growing after the dead end was
    // reported.
    m_longest = std::max(m_longest, now - m_since);
    if (m_reported || now - m_since <= m_bound) return;
    m_reported = true;
    ++m_deadEnds;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.0f", m_bound);
    engine::Log::Error("Dead end: " + m_last.how + " for more than " + seconds + " s.");
}

} // namespace autoplay
