#pragma once
// A UI transition: an effect factor from 0 (hidden) to 1 (shown) played over a
// duration. In fade mode the factor multiplies the alpha of everything below the
// object; in scale mode it multiplies the object's authored scale.
//
// Fields: "m_effectFactor", "m_duration" (seconds), "m_mode" ("fade" | "scale" |
// "fadeAndScale"), "m_ignoreTimeScale".
#include "engine/SceneObject.h"

namespace engine {

class TransitionEffect : public Component {
public:
    enum class Mode { Fade, Scale, FadeAndScale };

    float EffectFactor() const { return m_factor; }
    void SetEffectFactor(float f);
    float Duration() const { return m_duration; }
    void SetDuration(float seconds) { m_duration = seconds < 0 ? 0 : seconds; }
    Mode GetMode() const { return m_mode; }
    void SetMode(Mode m) { m_mode = m; }
    // Plays the factor up to 1 (from 0 with reset) or down to 0 (from 1 with reset).
    void Show(bool reset = true);
    void Hide(bool reset = true);
    bool IsPlaying() const { return m_direction != 0; }
    // The alpha multiplier this effect puts on the objects below it.
    float AlphaFactor() const { return m_mode == Mode::Scale ? 1.f : m_factor; }

    void Awake() override;
    void Update() override;
    void VisitFields(FieldVisitor& fields) override;

private:
    void Play(int direction, bool reset);
    void ApplyScale();

    float m_factor = 1;
    float m_duration = 0.2f;
    Mode m_mode = Mode::Fade;
    bool m_ignoreTimeScale = false;
    int m_direction = 0;
    Vec3 m_baseScale{1, 1, 1};
    bool m_baseCaptured = false;
};

} // namespace engine
