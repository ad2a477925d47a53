#pragma once
// Fits a UI rectangle into the device's safe area, with a weight per side for how
// much of each unsafe band to avoid (0: reach the screen edge, 1: stay clear).
// It checks the safe area every m_checkFrequency seconds, so a rotated or resized
// screen is followed.
#include "engine/Math.h"
#include "engine/SceneObject.h"

namespace engine {
class RectTransform;
}

class SafeArea : public engine::Component {
public:
    float m_checkFrequency = 1; // seconds of unscaled time
    float m_topNotSafeAreaMultiplier = 0;
    float m_bottomNotSafeAreaMultiplier = 1;
    float m_leftNotSafeAreaMultiplier = 1;
    float m_rightNotSafeAreaMultiplier = 1;
    engine::RectTransform* panel = nullptr;
    engine::Rect lastSafeArea{0, 0, 0, 0};
    float m_screenWidth = 0;
    float m_screenHeight = 0;

    static engine::Rect Area();
    void Refresh();
    void ApplySafeAreaWithCoefficients(engine::Rect safeArea);
    void ApplySafeArea(engine::Rect r);

    void Awake() override;
    void Start() override;
    void VisitFields(engine::FieldVisitor& v) override;

private:
    engine::Coroutine CheckRoutine();
};
