#include "game/drawing/HintConfig.h"

#include "engine/Resources.h"

void HintConfig::Load(const engine::Json& j, engine::ConfigStore&) {
    std::string cursor;
    engine::ReadField(j, "m_cursorSprite", cursor);
    if (!cursor.empty()) m_cursorSprite = engine::Resources::GetImage(cursor);
    engine::ReadField(j, "m_alphaDuration", m_alphaDuration);
    if (auto it = j.find("m_alphaEasing"); it != j.end()) m_alphaEasing = Animations::AnimationCurve::FromJson(*it);
    if (auto it = j.find("m_moveEasing"); it != j.end()) m_moveEasing = Animations::AnimationCurve::FromJson(*it);
    engine::ReadField(j, "CheckRadiusHint", CheckRadiusHint);
    engine::ReadField(j, "EffectName", EffectName);
    engine::ReadField(j, "ShowHideHintTime", ShowHideHintTime);
}
