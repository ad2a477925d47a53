#pragma once
// A text look that labels and buttons apply on demand: colour, font and font material.
#include <memory>
#include <string>

#include "engine/ConfigStore.h"
#include "engine/Math.h"

class FontMaterial;

class TextVisualConfig {
public:
    engine::Color Color = engine::Color::White();
    std::string TextFont;                       // a font name (Fonts); empty keeps the label's font
    std::shared_ptr<FontMaterial> TextMaterial; // none: the font's plain look

    void VisitFields(engine::FieldVisitor& v);
};
