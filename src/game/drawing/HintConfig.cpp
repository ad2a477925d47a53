/*
 * Reads the shared hint settings and loads the cursor image from its asset path; without a path
 * the current image stays.
 */
#include "game/drawing/HintConfig.h"

#include "engine/Resources.h"

void HintConfig::VisitFields(engine::FieldVisitor& v) {
    std::string cursor;
    v("m_cursorSprite", cursor);
    if (!cursor.empty()) m_cursorSprite = engine::Resources::GetImage(cursor);
    v("m_alphaDuration", m_alphaDuration)("m_alphaEasing", m_alphaEasing)("m_moveEasing", m_moveEasing);
    v("CheckRadiusHint", CheckRadiusHint)("EffectName", EffectName)("ShowHideHintTime", ShowHideHintTime);
}
