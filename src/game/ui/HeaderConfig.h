#pragma once
// A text template asset with float-aware formatting: "{0} of {1}".
#include <optional>
#include <string>
#include <vector>

#include "engine/ConfigStore.h"
#include "game/ui/HeaderController.h"

namespace engine {
class UiText;
}

class HeaderConfig {
public:
    std::string Text;

    void ApplyText(engine::UiText& text) const;
    // Floats print with no decimal places; {n} takes the n-th value, "{{" and "}}" are braces.
    void TryApplyParameter(engine::UiText& text, std::vector<HeaderController::Value> values) const;
    void VisitFields(engine::FieldVisitor& v);

    // Composite formatting of the template; nothing when a placeholder names no value.
    static std::optional<std::string> Format(const std::string& pattern,
                                             const std::vector<std::string>& values);
};
