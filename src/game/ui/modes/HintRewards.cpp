/*
 * Offers the hint button after a delay, numbering each run so that a wait overtaken by a later
 * Disable or Enable ends without effect.
 */
#include "game/ui/modes/HintRewards.h"

#include "game/core/DataManager.h"

namespace UI {

void HintRewards::Enable(engine::SceneObject& owner, const DataManager& data) {
    if (data.CurrentLevel().Tutorial || rewardsEnabled) return;
    rewardsEnabled = true;
    // An inactive owner starts no wait, yet the rewards still count as enabled.
    if (owner.ActiveInHierarchy()) owner.StartRoutine(AppearAfterDelay(appearDelay, ++m_run));
}

void HintRewards::Disable() {
    rewardsEnabled = false;
    ++m_run;
    button.Disable();
}

engine::Coroutine HintRewards::AppearAfterDelay(float delay, unsigned run) {
    co_await engine::RealSeconds{delay};
    // A good line within the delay takes the offer back.
    if (rewardsEnabled && run == m_run) button.Enable();
}

} // namespace UI
