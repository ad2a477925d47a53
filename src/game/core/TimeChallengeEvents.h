#pragma once
// The time challenge's timer and level choice.
#include <functional>

#include "engine/Event.h"

class ChallengeSequence;

// Its handler lists are private: outside code subscribes and raises through operations.
class TimeChallengeEvents {
public:
    template <typename... A>
    using Event = engine::Event<A...>;

    template <typename T> void SubscribeTimerStarted(T* o, void (T::*m)(float)) { TimerStarted.Subscribe(o, m); }
    template <typename T> void UnsubscribeTimerStarted(T* o, void (T::*m)(float)) { TimerStarted.Unsubscribe(o, m); }
    template <typename T> void SubscribeTimerUpdated(T* o, void (T::*m)(float)) { TimerUpdated.Subscribe(o, m); }
    template <typename T> void UnsubscribeTimerUpdated(T* o, void (T::*m)(float)) { TimerUpdated.Unsubscribe(o, m); }
    template <typename T> void SubscribeTimeout(T* o, void (T::*m)()) { Timeout.Subscribe(o, m); }
    template <typename T> void UnsubscribeTimeout(T* o, void (T::*m)()) { Timeout.Unsubscribe(o, m); }
    template <typename T> void SubscribeWon(T* o, void (T::*m)()) { Won.Subscribe(o, m); }
    template <typename T> void UnsubscribeWon(T* o, void (T::*m)()) { Won.Unsubscribe(o, m); }
    template <typename T> void SubscribeChallengeCompletedImagesChanged(T* o, void (T::*m)()) {
        ChallengeCompletedImagesChanged.Subscribe(o, m);
    }
    template <typename T> void UnsubscribeChallengeCompletedImagesChanged(T* o, void (T::*m)()) {
        ChallengeCompletedImagesChanged.Unsubscribe(o, m);
    }
    template <typename T> void SubscribeLevelSelected(T* o, void (T::*m)(const ChallengeSequence*)) {
        LevelSelected.Subscribe(o, m);
    }
    template <typename T> void UnsubscribeLevelSelected(T* o, void (T::*m)(const ChallengeSequence*)) {
        LevelSelected.Unsubscribe(o, m);
    }
    // Owner-bound callables, for tests and tools that watch the timer.
    engine::SubscriptionId WatchTimerUpdated(const engine::Trackable& owner, std::function<void(float)> fn) {
        return TimerUpdated.Subscribe(owner, std::move(fn));
    }
    engine::SubscriptionId WatchTimeout(const engine::Trackable& owner, std::function<void()> fn) {
        return Timeout.Subscribe(owner, std::move(fn));
    }
    engine::SubscriptionId WatchWon(const engine::Trackable& owner, std::function<void()> fn) {
        return Won.Subscribe(owner, std::move(fn));
    }

    void StartTimer(float time) { TimerStarted.Raise(time); }
    void UpdateTimer(float time) {
        TimerUpdated.Raise(time);
        if (time <= 0) Timeout.Raise();
    }
    void Win() { Won.Raise(); }
    void ChangedChallengeCompletedImages() { ChallengeCompletedImagesChanged.Raise(); }
    void SelectLevel(const ChallengeSequence* challengeLevel) { LevelSelected.Raise(challengeLevel); }

private:
    friend class EventTrace;
    Event<float> TimerStarted;
    Event<float> TimerUpdated;
    Event<> Timeout;
    Event<> Won;
    Event<> ChallengeCompletedImagesChanged;
    Event<const ChallengeSequence*> LevelSelected;
};
