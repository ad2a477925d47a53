#include "game/modes/challenge/ChallengeConfig.h"

using engine::ReadField;

void ChallengeConfig::Load(const engine::Json& j, engine::ConfigStore& store) {
    ReadField(j, "m_winUiDelay", m_winUiDelay);
    ReadField(j, "m_looseUiDelay", m_looseUiDelay);
    ReadField(j, "m_autoProgressDelay", m_autoProgressDelay);
    ReadField(j, "m_skipDelay", m_skipDelay);
    m_levels.clear();
    if (auto it = j.find("m_levels"); it != j.end() && it->is_array()) {
        for (const auto& entry : *it) {
            if (!entry.is_object()) continue;
            ChallengeSequence challenge;
            challenge.Load(entry, store);
            m_levels.push_back(std::move(challenge));
        }
    }
}
