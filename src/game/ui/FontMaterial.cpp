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
    text.SetFontMaterial({});
    text.SetOutline(0, engine::Color::Black());
}

void FontMaterial::Load(const engine::Json& j, engine::ConfigStore&) {
    engine::ReadField(j, "m_name", m_name);
    engine::ReadField(j, "m_outlineWidth", m_outlineWidth);
    m_outlineColor = engine::ReadColor(j, "m_outlineColor", m_outlineColor);
}
