#pragma once
// Limits on the numbers of a template file, checked once it is read and before any
// object is made from it. A damaged level or template could place an object at
// 1e39 (infinity as a float), scale it to nothing or give a pen no line can be
// drawn with: the level would load and look playable, yet no line could be judged.
// A value out of its limits is reported naming the file, the object and the field;
// a transform field or a number past float range is dropped (the default is kept),
// a registered component field takes its fallback or the nearest limit.
#include <optional>
#include <string>
#include <vector>

#include "engine/Assets.h"

namespace engine {

// Far past any scene (the camera shows 20 units; a canvas is 4096 pixels at most).
constexpr double kMaxTemplatePosition = 1e5;
// A scale of either sign from 1/10 000 to 10 000: none collapses an object to nothing.
constexpr double kMinTemplateScale = 1e-4;
constexpr double kMaxTemplateScale = 1e4;

struct FieldLimit {
    double low = 0;
    double high = 0;
    std::optional<double> also;     // one value outside the range that keeps a meaning (0: "none")
    std::optional<double> fallback; // what a value outside takes; the nearest limit when absent
};

// Registers the limit of a component's numeric field (the component's type name as
// in templates); done at start-up by the component's own file.
void RegisterFieldLimit(const std::string& type, const std::string& field, FieldLimit limit);

// Checks the template read from file and mends it in place; one error message for
// each value out of its limits.
std::vector<std::string> CheckTemplateLimits(Json& node, const std::string& file);

} // namespace engine

// Registers a field limit at start-up.
#define DRAWFIX_REGISTER_FIELD_LIMIT(Type, field, ...)                                  \
    static const bool kFieldLimit_##Type##_##field = [] {                              \
        ::engine::RegisterFieldLimit(#Type, #field, ::engine::FieldLimit{__VA_ARGS__}); \
        return true;                                                                   \
    }()
