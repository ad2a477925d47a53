/*
 * Decides how the selected challenge is paid for and reports through the callback whether it may
 * start.
 */
#include "game/ui/modes/ChallengeStarts.h"

#include "game/core/ConfigManager.h"
#include "game/core/DataManager.h"
#include "game/publisher/TalloController.h"

namespace UI {

void StartCurrentChallenge(DataManager& data, TalloController* tallo, std::function<void(bool)> onStarted) {
    const int index = data.CurrentChallengeIndex();
    if (data.IsFreeChallenge(index)) {
        // Nothing waits for this interstitial to close: the start is reported right after the
        // request.
        if (tallo && ConfigManager::Remote().ad_place_challengeStart != 0)
            tallo->ShowInterstitial(TalloInterstitial::CHALLENGE_START);
        // Recorded before the callback, so code it runs already sees the free start as used.
        data.UseFreeChallenge(index);
        onStarted(true);
        return;
    }
    if (!tallo) {
        onStarted(false);
        return;
    }
    tallo->ShowReward(TalloReward::CHALLENGE_RESTART, std::move(onStarted), 0);
}

} // namespace UI
