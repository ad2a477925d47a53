/*
 * Keeps the remaining time of a challenge in DataManager and moves the player on after a good
 * line. Entering the mode starts the timer through ChallengeModeEvents, and the TimerStarted
 * handler runs a coroutine that subtracts frame time from the stored value. Good lines and wins
 * only set the shared pause flag, which the coroutine reads, so the countdown waits without being
 * restarted. Inject must come before Init, which subscribes the handlers.
 */
#include "game/modes/challenge/ChallengeModeManager.h"

#include <cmath>
#include <limits>

#include "engine/Engine.h"
#include "game/core/ConfigManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameEvents.h"
#include "game/core/TimeChallengeEvents.h"
#include "game/modes/challenge/ChallengeConfig.h"

namespace Challenge {

void ChallengeModeManager::VisitFields(engine::FieldVisitor& v) {
    v("m_events", m_events)("m_data", m_data)("m_configs", m_configs);
}

// Both routine holders exist before the first subscription, since the handlers use them without a
// null check.
void ChallengeModeManager::Init() {
    auto& host = engine::Engine::Get().ActiveScene().CreateObject(RoutineOwnerName);
    routineOwner = &host.AddComponent<CoroutineOwner>();
    timerRoutine = std::make_unique<Animations::Routine>(&host);

    auto& challenge = *m_events->ChallengeGameEvents;
    challenge.EnteredGameMode.Subscribe(this, &ChallengeModeManager::OnChallengeEnter);
    challenge.EndedGameMode.Subscribe(this, &ChallengeModeManager::OnChallengeEnd);
    challenge.OnLineGood.Subscribe(this, &ChallengeModeManager::ProgressLevels);
    challenge.OnLevelStarted.Subscribe(this, &ChallengeModeManager::OnLevelStarted);
    challenge.OnLineGood.Subscribe(this, &ChallengeModeManager::Pause);
    auto& timer = *m_events->ChallengeModeEvents;
    timer.TimerStarted().Subscribe(this, &ChallengeModeManager::OnTimerStart);
    timer.Won().Subscribe(this, &ChallengeModeManager::Pause);
    timer.Won().Subscribe(this, &ChallengeModeManager::SaveBestTime);

    // Raises LevelSelected before the level supplier listens: it gets a challenge
    // only when the screens select one.
    m_data->SetCurrentChallengeIndex(0);
}

// With no challenge selected the time passed on is 0, so a countdown started with it ends without
// a single frame.
void ChallengeModeManager::OnChallengeEnter() {
    m_data->SetChallengeCompletedImages(0);
    m_data->SetChallengeTimer(std::numeric_limits<float>::infinity());
    const auto* challenge = m_data->CurrentChallenge();
    m_events->ChallengeModeEvents->StartTimer(challenge ? challenge->Time() : 0.f);
}

void ChallengeModeManager::OnChallengeEnd() { timerRoutine->Stop(); }

void ChallengeModeManager::OnTimerStart(float time) { timerRoutine->Start(TimerCoroutine(time)); }

engine::Coroutine ChallengeModeManager::TimerCoroutine(float time) {
    m_data->SetChallengeTimer(time);
    // Setting the timer to 0 or less raises Timeout, once; the routine ends the frame after.
    while (m_data->ChallengeTimer() > 0) {
        // Paused frames still yield, so the loop stays alive and goes on from the same remaining
        // time once the flag is cleared.
        if (!m_data->IsTimerPaused())
            m_data->SetChallengeTimer(m_data->ChallengeTimer() - engine::Engine::Get().Time().DeltaTime());
        co_await engine::NextFrame{};
    }
}

void ChallengeModeManager::Pause() { m_data->SetIsTimerPaused(true); }

void ChallengeModeManager::Unpause() { m_data->SetIsTimerPaused(false); }

void ChallengeModeManager::OnLevelStarted() { m_data->SetIsTimerPaused(false); }

// The time used is the limit minus what is left: 32 seconds with 10.5 remaining saves 21.5. NaN
// means that no best time exists yet and needs its own test, because a comparison with NaN is
// false. An equal time writes nothing.
void ChallengeModeManager::SaveBestTime() {
    const auto* challenge = m_data->CurrentChallenge();
    if (!challenge) return;
    const int index = m_data->CurrentChallengeIndex();
    const float elapsed = challenge->Time() - m_data->ChallengeTimer();
    const float best = m_data->GetChallengeBestScore(index);
    if (std::isnan(best) || elapsed < best) m_data->SetChallengeBestScore(index, elapsed);
}

void ChallengeModeManager::ProgressLevels() {
    if (!m_configs->IsChallengeAutoProgress()) return; // the level screen offers a button instead
    const float delay = m_configs->m_challenge ? m_configs->m_challenge->AutoProgressDelay() : 0.f;
    routineOwner->StartRoutine(AutoProgress(delay));
}

// The mode is checked after the wait because the player may have left the challenge meanwhile, and
// the event would then reach the events of another mode.
engine::Coroutine ChallengeModeManager::AutoProgress(float delay) {
    co_await engine::Seconds{delay};
    if (m_data->Mode == GameMode::Challenge) m_events->CurrentGameEvents->OnHideLevel.Raise();
}

void ChallengeModeManager::Inject(engine::Container& c) {
    m_events = c.Resolve<EventManager>();
    m_data = c.Resolve<DataManager>();
    m_configs = c.Resolve<ConfigManager>();
}

} // namespace Challenge
