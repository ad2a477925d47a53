/*
 * Keeps track of the main camera and converts between screen pixels and world units, with the
 * object's position at the middle of the screen. The screen size is asked from the platform on
 * each call, so a resize shows at once.
 */
#include "engine/Camera.h"

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Template.h"

namespace engine {

DRAWFIX_REGISTER_COMPONENT(Camera);

namespace {
Camera* g_main = nullptr;
}

Camera* Camera::Main() { return g_main; }

void Camera::Awake() {
    // The first camera to wake stays main; later ones do not replace it.
    if (!g_main) g_main = this;
}

void Camera::OnDestroy() {
    // No other camera takes over: Main() is null until another one wakes.
    if (g_main == this) g_main = nullptr;
}

Vec2 Camera::ScreenSize() const { return Engine::Get().GetPlatform().ScreenSize(); }

// On an 800 by 600 screen with orthographicSize 8 a unit is 600 / 16 = 37.5 pixels, so pixel x 775
// lies (775 - 400) / 37.5 = 10 units right of the centre.
Vec2 Camera::ScreenToWorld(Vec2 screen) const {
    Vec2 size = ScreenSize();
    float ppu = PixelsPerUnit();
    Vec2 centre = Object().Position().xy();
    return {centre.x + (screen.x - size.x * 0.5f) / ppu, centre.y + (screen.y - size.y * 0.5f) / ppu};
}

Vec2 Camera::WorldToScreen(Vec2 world) const {
    Vec2 size = ScreenSize();
    float ppu = PixelsPerUnit();
    Vec2 centre = Object().Position().xy();
    return {(world.x - centre.x) * ppu + size.x * 0.5f, (world.y - centre.y) * ppu + size.y * 0.5f};
}

float Camera::Aspect() const {
    Vec2 size = ScreenSize();
    return size.y > 0 ? size.x / size.y : 1.f;
}

Matrix2D Camera::WorldToScreenMatrix() const {
    Vec2 size = ScreenSize();
    float ppu = PixelsPerUnit();
    Vec2 centre = Object().Position().xy();
    Matrix2D m;
    m.a = ppu;
    m.d = ppu;
    // WorldToScreen multiplied out; change the two together.
    m.tx = size.x * 0.5f - centre.x * ppu;
    m.ty = size.y * 0.5f - centre.y * ppu;
    return m;
}

void Camera::VisitFields(FieldVisitor& v) {
    v("orthographicSize", orthographicSize)("backgroundColor", backgroundColor);
}

} // namespace engine
