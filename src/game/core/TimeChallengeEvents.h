/*
 * Passes the time challenge's signals from the code that raises them to the handlers that
 * subscribed. It stores no time, result or chosen level: each operation hands its argument
 * straight on. Only UpdateTimer makes a decision, adding the timeout.
 */
#pragma once
// The time challenge's timer and level choice.
#include "engine/Event.h"

class ChallengeSequence;

// Its handler lists are private: outside code subscribes through its sinks and
// raises through operations.
class TimeChallengeEvents {
public:
    template <typename... A>
    using Event = engine::Event<A...>;

    engine::Sink<float> TimerStarted() { return engine::Sink(m_timerStarted); }
    engine::Sink<float> TimerUpdated() { return engine::Sink(m_timerUpdated); }
    engine::Sink<> Timeout() { return engine::Sink(m_timeout); }
    engine::Sink<> Won() { return engine::Sink(m_won); }
    engine::Sink<> ChallengeCompletedImagesChanged() { return engine::Sink(m_challengeCompletedImagesChanged); }
    engine::Sink<const ChallengeSequence*> LevelSelected() { return engine::Sink(m_levelSelected); }

    void StartTimer(float time) { m_timerStarted.Raise(time); }
    // Handlers see the final time before the timeout. No flag records that time ran out, so calls
    // with 0.5, 0 and -0.1 raise the timeout on the second and again on the third.
    void UpdateTimer(float time) {
        m_timerUpdated.Raise(time);
        if (time <= 0) m_timeout.Raise();
    }
    void Win() { m_won.Raise(); }
    void ChangedChallengeCompletedImages() { m_challengeCompletedImagesChanged.Raise(); }
    void SelectLevel(const ChallengeSequence* challengeLevel) { m_levelSelected.Raise(challengeLevel); }

private:
    Event<float> m_timerStarted;
    Event<float> m_timerUpdated;
    Event<> m_timeout;
    Event<> m_won;
    Event<> m_challengeCompletedImagesChanged;
    Event<const ChallengeSequence*> m_levelSelected;
};
