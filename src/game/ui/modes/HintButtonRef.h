#pragma once
// The hint button a mode screen holds: initialised, enabled and disabled by that
// screen. A screen whose template names no button runs without it.
#include <nlohmann/json.hpp>

#include "engine/Template.h"
#include "game/ui/screens/HintButtonController.h"

namespace UI {

class HintButtonRef {
public:
    void Read(const nlohmann::json& fields, const char* key, engine::TemplateContext& ctx) {
        if (auto it = fields.find(key); it != fields.end())
            m_button = ctx.ComponentRef<Elements::HintButtonController>(*it);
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
