#pragma once
// What one entry of the challenge list shows: the challenge's state, numbers,
// best time (NaN when never won), package picture and notification dot.
#include <cmath>
#include <limits>
#include <string>

namespace UI {

class ChallengeViewModel {
public:
    enum class State { Locked = 0, Unlocked = 1, Completed = 2 };

    ChallengeViewModel() = default;
    ChallengeViewModel(int index, State state, int unlockLevel, float timerDuration, int levelCount, float bestTime,
                       std::string package, bool hasNotification)
        : index(index), state(state), unlockLevel(unlockLevel), timerDuration(timerDuration),
          levelCount(levelCount), bestTime(bestTime), package(std::move(package)),
          hasNotification(hasNotification) {}

    int Index() const { return index; }
    int Number() const { return index + 1; }
    State CurrentState() const { return state; }
    bool IsUnlocked() const { return state != State::Locked; }
    bool IsCompleted() const { return state == State::Completed; }
    int UnlockLevel() const { return unlockLevel; }
    float TimerDuration() const { return timerDuration; }
    int LevelCount() const { return levelCount; }
    float BestTime() const { return bestTime; }
    // The image path of the package; empty for none.
    const std::string& Package() const { return package; }
    bool PackageImageEnabled() const { return !package.empty(); }
    bool HasNotification() const { return hasNotification; }

private:
    int index = 0;
    State state = State::Locked;
    int unlockLevel = 0;
    float timerDuration = 0;
    int levelCount = 0;
    float bestTime = std::numeric_limits<float>::quiet_NaN();
    std::string package;
    bool hasNotification = false;
};

} // namespace UI
