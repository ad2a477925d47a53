#pragma once
// When a mode screen's hint button comes: a while after the level starts, never
// on a tutorial level, and gone with the good line or the level's end.
#include "engine/Coroutine.h"
#include "engine/SceneObject.h"
#include "game/ui/modes/HintButtonRef.h"

class DataManager;

namespace UI {

class HintRewards {
public:
    HintButtonRef button;
    float appearDelay = 0; // seconds

    bool Enabled() const { return rewardsEnabled; }
    // Waits appearDelay on owner's routines, then enables the button.
    void Enable(engine::SceneObject& owner, const DataManager& data);
    void Disable();

private:
    engine::Coroutine AppearAfterDelay(float delay, unsigned run);
    bool rewardsEnabled = false;
    unsigned m_run = 0; // numbers each enabling, so a wait of an earlier one does nothing
};

} // namespace UI
