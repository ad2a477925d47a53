#pragma once
// Starting the selected challenge, shared by the start screen and the end
// screen's retry: once free (with an interstitial when that placement is
// switched on), afterwards for a rewarded video.
#include <functional>

class DataManager;
class TalloController;

namespace UI {

// onStarted(true) at once for a free start; otherwise the video's outcome, or
// false at once when there is no ads facade to ask.
void StartCurrentChallenge(DataManager& data, TalloController* tallo, std::function<void(bool)> onStarted);

} // namespace UI
