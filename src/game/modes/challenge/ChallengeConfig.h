/*
 * Keeps the challenge settings in public fields that VisitFields fills, with read-only accessors
 * beside them.
 */
#pragma once
// The list of time challenges, with the delays the challenge screens use.
#include <vector>

#include "engine/ConfigStore.h"
#include "game/modes/challenge/ChallengeSequence.h"

class ChallengeConfig {
public:
    float m_winUiDelay = 0;
    float m_looseUiDelay = 0;
    float m_autoProgressDelay = 0;
    float m_skipDelay = 0;
    // Entries are held by value, so a pointer to one does not survive VisitFields refilling the
    // list.
    std::vector<ChallengeSequence> m_levels;

    float WinUiDelay() const { return m_winUiDelay; }
    float LooseUiDelay() const { return m_looseUiDelay; }
    float AutoProgressDelay() const { return m_autoProgressDelay; }
    float SkipDelay() const { return m_skipDelay; }
    const std::vector<ChallengeSequence>& Levels() const { return m_levels; }

    void VisitFields(engine::FieldVisitor& v);
};
