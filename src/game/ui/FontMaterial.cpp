/*
 * Puts a named outline look on a label, or, given no material, sets an empty material name and a
 * zero-width black outline.
 */
#include "game/ui/FontMaterial.h"

#include "engine/Renderer.h"
#include "engine/ui/UiText.h"

void FontMaterial::ApplyTo(engine::UiText& text) const {
    text.SetFontMaterial(m_name);
    text.SetOutline(m_outlineWidth, m_outlineColor);
}

void FontMaterial::Apply(const FontMaterial* material, engine::UiText& text) {
    if (material) {
        material->ApplyTo(text);
        return;
    }
    // Name and outline are both reset, since the label may still carry those of an earlier
    // material.
    text.SetFontMaterial({});
    text.SetOutline(0, engine::Color::Black());
}

void FontMaterial::VisitFields(engine::FieldVisitor& v) {
    v("m_name", m_name)("m_outlineWidth", m_outlineWidth)("m_outlineColor", m_outlineColor);
}
