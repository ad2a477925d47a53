/*
 * Reads the challenge delays and the challenge list, which is emptied first so that reading again
 * replaces it.
 */
#include "game/modes/challenge/ChallengeConfig.h"

void ChallengeConfig::VisitFields(engine::FieldVisitor& v) {
    v("m_winUiDelay", m_winUiDelay)("m_looseUiDelay", m_looseUiDelay);
    v("m_autoProgressDelay", m_autoProgressDelay);
    v("m_skipDelay", m_skipDelay);
    m_levels.clear();
    v("m_levels", m_levels);
}
