#pragma once
// A material: a named tint that every renderer using it multiplies into its colour.
// Renderers share materials by pointer; a template names its material, and the
// game may swap in its own instance of the same name.
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/Math.h"

namespace engine {

struct Material {
    std::string name;
    Color tint = Color::White();
    template <class V>
    void VisitFields(V& v) {
        v("name", name)("tint", tint);
    }
};

inline Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

} // namespace engine
