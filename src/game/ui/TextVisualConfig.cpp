#include "game/ui/TextVisualConfig.h"

#include "engine/Renderer.h"
#include "game/ui/FontMaterial.h"

void TextVisualConfig::Load(const engine::Json& j, engine::ConfigStore& store) {
    Color = engine::ReadColor(j, "Color", Color);
    engine::ReadField(j, "TextFont", TextFont);
    TextMaterial = store.Ref<FontMaterial>(j, "TextMaterial");
}
