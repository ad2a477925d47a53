#include "game/debug/DeadEndWatch.h"

#include <algorithm>
#include <cstdio>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/core/DataManager.h"
#include "game/debug/ScreenButtons.h"
#include "game/ui/BaseUiController.h"
#include "sdk/Tallo.h"

namespace autoplay {

WayOn LookForWayOn(engine::Engine& engine, const DataManager& data) {
    if (Tallo::Ads().Playing()) return {true, "ad playing"};
    auto& scene = engine.ActiveScene();
    const auto level = data.CurrentLevel();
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
    for (auto* screen : ShownScreens(scene)) shown += (shown.empty() ? "" : ", ") + screen->Object().Name();
    return {false, "no control on " + (shown.empty() ? std::string("an empty screen") : shown)};
}

void DeadEndWatch::AfterFrame(engine::Engine& engine, const DataManager& data) {
    m_last = LookForWayOn(engine, data);
    const double now = engine.Time().GameTime();
    if (m_last.found) {
        m_since = -1;
        m_reported = false;
        return;
    }
    if (m_since < 0) m_since = now;
    m_longest = std::max(m_longest, now - m_since);
    if (m_reported || now - m_since <= m_bound) return;
    m_reported = true;
    ++m_deadEnds;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.0f", m_bound);
    engine::Log::Error("Dead end: " + m_last.how + " for more than " + seconds + " s.");
}

} // namespace autoplay
