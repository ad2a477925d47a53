/*
 * Binds the three parts of a text look to config keys.
 */
#include "game/ui/TextVisualConfig.h"

#include "engine/Renderer.h"
#include "game/ui/FontMaterial.h"

void TextVisualConfig::VisitFields(engine::FieldVisitor& v) {
    v("Color", Color)("TextFont", TextFont)("TextMaterial", TextMaterial);
}
