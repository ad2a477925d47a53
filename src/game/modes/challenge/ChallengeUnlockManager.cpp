#include "game/modes/challenge/ChallengeUnlockManager.h"

#include "game/core/ConfigManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/modes/challenge/ChallengeSequence.h"

namespace Challenge {

void ChallengeUnlockManager::VisitFields(engine::FieldVisitor& v) {
    v("m_events", m_events)("m_configs", m_configs)("m_data", m_data);
}

void ChallengeUnlockManager::Init() { m_events->ChallengeUnlocked.Subscribe(this, &ChallengeUnlockManager::OnChallengeUnlocked); }

std::optional<int> ChallengeUnlockManager::FindChallenge(int levelNumber) const {
    const auto& challenges = m_configs->ChallengeLevels();
    for (size_t i = 0; i < challenges.size(); ++i)
        if (challenges[i].m_unlockLevel == levelNumber) return static_cast<int>(i);
    return std::nullopt;
}

bool ChallengeUnlockManager::ShouldUnlock(int levelNumber) const {
    const auto& remote = ConfigManager::Remote();
    if (remote.gameplay_challenge_hide != 0) return false;
    if (remote.gameplay_onlyFirstChallengeMode != 0 && m_data->OpenedChallengesNum() != 0) return false;
    return FindChallenge(levelNumber).has_value();
}

void ChallengeUnlockManager::OnChallengeUnlocked() {
    // The store has already counted this unlock (it subscribed first).
    // The after-level flow stored the level after the finished one already: the
    // challenge is the one unlocked at that level, and the normal game goes on there.
    auto index = FindChallenge(m_data->LevelNumber());
    if (!index) return;
    m_data->SetCurrentChallengeIndex(*index);
    m_events->ShowChallengeStart.Raise();
    if (m_data->OpenedChallengesNum() <= 1) m_events->OfferedChallenge.Raise();
}

void ChallengeUnlockManager::Inject(engine::Container& c) {
    m_events = c.Resolve<EventManager>();
    m_configs = c.Resolve<ConfigManager>();
    m_data = c.Resolve<DataManager>();
}

} // namespace Challenge
