#pragma once
// Settings shared by the hint dots and the cursor hint.
#include <memory>
#include <string>

#include "engine/ConfigStore.h"
#include "engine/Image.h"
#include "game/core/AnimationCurve.h"

class HintConfig {
public:
    std::shared_ptr<const engine::Image> m_cursorSprite;
    float m_alphaDuration = 0.3f;
    Animations::AnimationCurve m_alphaEasing = Animations::AnimationCurve::Linear();
    Animations::AnimationCurve m_moveEasing = Animations::AnimationCurve::Linear();
    float CheckRadiusHint = 0.2f; // world units: half-size of the square in which the pen reaches a dot
    std::string EffectName;
    float ShowHideHintTime = 0.2f;

    // "m_cursorSprite" is an image asset path; curves as the animation settings write them.
    void VisitFields(engine::FieldVisitor& v);
};
