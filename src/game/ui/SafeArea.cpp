/*
 * Turns the platform's safe area into anchors for this object's rectangle. Awake stores the
 * rectangle and screen size, then Start begins a routine that calls Refresh at intervals. Refresh
 * must store the current screen size before it passes the area on, since both the weighting of the
 * bands and the division into anchors use it.
 */
#include "game/ui/SafeArea.h"

#include "engine/Engine.h"
#include "engine/Template.h"
#include "engine/ui/RectTransform.h"

DRAWFIX_REGISTER_COMPONENT(SafeArea);

engine::Rect SafeArea::Area() {
    return engine::Engine::Get().GetPlatform().SafeArea();
}

void SafeArea::Refresh() {
    // The screen may have been resized since creation; the bands are measured against its size now.
    engine::Vec2 screen = engine::Engine::Get().GetPlatform().ScreenSize();
    // A new screen size alone is reason enough to apply again, because the right and top bands and
    // the anchors depend on it.
    bool resized = screen.x != m_screenWidth || screen.y != m_screenHeight;
    m_screenWidth = screen.x;
    m_screenHeight = screen.y;
    engine::Rect area = Area();
    if (resized || !(area == lastSafeArea)) ApplySafeAreaWithCoefficients(area);
}

void SafeArea::ApplySafeAreaWithCoefficients(engine::Rect safeArea) {
    float w = m_screenWidth, h = m_screenHeight;
    // On a 1000 by 2000 screen with a safe area of {0, 100, 1000, 1800} and the default weights,
    // bottom is 100 and top is 100 * 0 = 0. The result is {0, 100, 1000, 1900}, which gives
    // anchors from (0, 0.05) to (1, 1).
    float left = safeArea.x * m_leftNotSafeAreaMultiplier;
    float bottom = safeArea.y * m_bottomNotSafeAreaMultiplier;
    float right = (w - (safeArea.x + safeArea.width)) * m_rightNotSafeAreaMultiplier;
    float top = (h - (safeArea.y + safeArea.height)) * m_topNotSafeAreaMultiplier;
    ApplySafeArea({left, bottom, w - (left + right), h - (bottom + top)});
}

void SafeArea::ApplySafeArea(engine::Rect r) {
    lastSafeArea = r;
    // The anchors are fractions of the screen, so a zero size must stop here before the divisions.
    if (!panel || m_screenWidth <= 0 || m_screenHeight <= 0) return;
    panel->SetAnchors({r.x / m_screenWidth, r.y / m_screenHeight},
                      {(r.x + r.width) / m_screenWidth, (r.y + r.height) / m_screenHeight});
}

void SafeArea::Awake() {
    engine::Vec2 screen = engine::Engine::Get().GetPlatform().ScreenSize();
    m_screenWidth = screen.x;
    m_screenHeight = screen.y;
    panel = engine::RectTransform::Of(Object());
}

void SafeArea::Start() {
    StartRoutine(CheckRoutine());
}

engine::Coroutine SafeArea::CheckRoutine() {
    for (;;) {
        Refresh();
        // A frequency of zero or less falls back to one second, so the endless loop does not run
        // on a zero wait.
        co_await engine::RealSeconds{m_checkFrequency > 0 ? m_checkFrequency : 1.0};
    }
}

void SafeArea::VisitFields(engine::FieldVisitor& v) {
    v("m_checkFrequency", m_checkFrequency)("m_topNotSafeAreaMultiplier", m_topNotSafeAreaMultiplier);
    v("m_bottomNotSafeAreaMultiplier", m_bottomNotSafeAreaMultiplier);
    v("m_leftNotSafeAreaMultiplier", m_leftNotSafeAreaMultiplier);
    v("m_rightNotSafeAreaMultiplier", m_rightNotSafeAreaMultiplier);
}
