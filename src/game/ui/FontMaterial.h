#pragma once
// A font material: the look a font is drawn with beyond its glyphs (an outline of
// a width and colour). A label carries the name of its material; a per-language
// style swaps a label's material together with its font, so each script keeps an
// outline that suits its strokes.
#include <string>

#include "engine/ConfigStore.h"
#include "engine/Math.h"

namespace engine {
class UiText;
}

class FontMaterial {
public:
    std::string m_name;
    float m_outlineWidth = 0; // canvas units
    engine::Color m_outlineColor = engine::Color::Black();

    const std::string& Name() const { return m_name; }
    // Gives the label this material: its name and its look.
    void ApplyTo(engine::UiText& text) const;
    // Gives the label the material, or none (the font's plain look).
    static void Apply(const FontMaterial* material, engine::UiText& text);
    void VisitFields(engine::FieldVisitor& v);
};
