/*
 * Binds both button looks to their names for the field visitor.
 */
#include "game/debug/DebugConfig.h"

#include "game/ui/ButtonConfig.h"

void DebugConfig::VisitFields(engine::FieldVisitor& v) {
    v("m_prevButton", m_prevButton)("m_nextButton", m_nextButton);
}
