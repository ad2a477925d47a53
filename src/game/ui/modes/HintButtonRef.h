#pragma once
// The hint button a mode screen holds: initialised, enabled and disabled by that
// screen. A screen whose template names no button runs without it.
#include <nlohmann/json.hpp>

#include "engine/Template.h"
#include "game/ui/screens/HintButtonController.h"

namespace UI {

class HintButtonRef {
public:
    void Read(engine::FieldVisitor& v, const char* key) {
        v(key, m_button);
    }
    bool Present() const { return m_button != nullptr; }
    void Init() {
        if (m_button) m_button->Init();
    }
    void Enable() {
        if (m_button) m_button->Enable();
    }
    void Disable() {
        if (m_button) m_button->Disable();
    }

private:
    Elements::HintButtonController* m_button = nullptr;
};

} // namespace UI
