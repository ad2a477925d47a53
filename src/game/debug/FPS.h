#pragma once
// The frame-time overlay: a smoothed frame time and the rate it makes, drawn as
// one navy line at the top left of the screen above everything else. It reads
// the unscaled frame time, so a paused or slowed game still shows the real cost.
#include <string>

#include "engine/SceneObject.h"

namespace engine {
class UiText;
}

class FPS : public engine::Component {
public:
    static constexpr float Smoothing = 0.1f;
    static constexpr int OverlayOrder = 32000; // above every screen and ad

    float deltaTime = 0; // smoothed frame time, seconds

    // "{0:0.0} ms ({1:0.} fps)" for this smoothed frame time.
    static std::string Format(float deltaTime);
    // The label's height (and font size) in screen pixels: 2 % of the screen, in whole pixels.
    static int LineHeight(int screenHeight) { return screenHeight * 2 / 100; }
    std::string Text() const;
    engine::UiText* Label() const { return m_label; }

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

private:
    engine::UiText* m_label = nullptr;
};
