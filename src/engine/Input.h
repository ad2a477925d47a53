#pragma once
// The one primary pointer (mouse button 0 or a single touch). Backends feed it
// once per frame; the game reads it.
#include "engine/Math.h"

namespace engine {

class Input {
public:
    bool Held() const { return m_held; }
    bool PressedThisFrame() const { return m_pressed; }
    bool ReleasedThisFrame() const { return m_released; }
    Vec2 Position() const { return m_position; } // screen pixels, origin bottom-left
    bool MultiTouch() const { return m_multiTouch; }
    void SetMultiTouch(bool on) { m_multiTouch = on; }

    // Backend side: the pointer state for the frame about to run.
    void BeginFrame() {
        m_pressed = false;
        m_released = false;
    }
    void PointerDown(Vec2 p) {
        m_position = p;
        if (!m_held) m_pressed = true;
        m_held = true;
    }
    void PointerMove(Vec2 p) { m_position = p; }
    void PointerUp(Vec2 p) {
        m_position = p;
        if (m_held) m_released = true;
        m_held = false;
    }

private:
    Vec2 m_position{};
    bool m_held = false;
    bool m_pressed = false;
    bool m_released = false;
    bool m_multiTouch = true;
};

} // namespace engine
