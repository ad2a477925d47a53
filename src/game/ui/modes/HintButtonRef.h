#pragma once
// The hint button a mode screen holds: initialised, enabled and disabled by that
// screen. It binds to the level screens' hint button when the build has one;
// otherwise the screen runs without it.
#include <nlohmann/json.hpp>

#include "engine/Template.h"
#if __has_include("game/ui/screens/HintButtonController.h")
#include "game/ui/screens/HintButtonController.h"
#define DRAWFIX_HAVE_HINT_BUTTON 1
#endif

namespace UI {

class HintButtonRef {
public:
    void Read(engine::FieldVisitor& v, const char* key) {
#ifdef DRAWFIX_HAVE_HINT_BUTTON
        v(key, m_button);
#else
        v.Custom(key);
#endif
    }
    bool Present() const { return m_button != nullptr; }
    void Init() { Call([](auto& b) { b.Init(); }); }
    void Enable() { Call([](auto& b) { b.Enable(); }); }
    void Disable() { Call([](auto& b) { b.Disable(); }); }

private:
#ifdef DRAWFIX_HAVE_HINT_BUTTON
    using Button = UI::Elements::HintButtonController;
    Button* m_button = nullptr;
    template <typename F> void Call(F&& f) {
        if (m_button) f(*m_button);
    }
#else
    void* m_button = nullptr;
    template <typename F> void Call(F&&) {}
#endif
};

} // namespace UI
