#pragma once
// Text rasterization behind an interface: the backend installs a rasterizer
// (SDL2_ttf in the SDL backend); without one, text is laid out but not drawn.
// Fonts are named; the names map to font files of the system's packages.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/Image.h"

namespace engine {

enum class TextAlign { Left, Center, Right };

struct TextRequest {
    std::string text;  // UTF-8
    std::string font;  // a registered font name
    int pixelSize = 32;
    int wrapWidth = 0; // pixels; 0: one line per '\n'
    // A word wider than wrapWidth stays whole (and overflows) instead of being cut:
    // for callers that would rather shrink the text than break a word or a number.
    bool keepWordsWhole = false;
    TextAlign align = TextAlign::Left;
    Color32 color{255, 255, 255, 255};
    int outlineWidth = 0; // pixels of outline around the glyphs
    Color32 outlineColor{0, 0, 0, 255};
    bool operator==(const TextRequest&) const = default;
};

class TextRasterizer {
public:
    virtual ~TextRasterizer() = default;
    // The text in its colours on transparent pixels, sized to the text.
    virtual std::optional<Image> Render(const TextRequest& request) = 0;
};

class Fonts {
public:
    // Built-in names: "Regular", "Bold" (DejaVu Sans), "CJK" (Droid Sans Fallback)
    // and "CJK-Bold" (the same, emboldened: the family has no bold face); file names
    // without extension work too ("DejaVuSans-Bold").
    static std::string PathOf(const std::string& name);
    // Whether the rasterizer thickens the glyphs of this font itself.
    static bool IsEmboldened(const std::string& name);
    static void Register(const std::string& name, const std::string& path, bool emboldened = false);
    // The font used for text the chosen font has no glyphs for.
    static const std::string& FallbackName();

    static void SetRasterizer(std::shared_ptr<TextRasterizer> rasterizer);
    static TextRasterizer* Rasterizer();
};

// Drops rich-text tags ("<b>", "</color>", "<size=40>") from a string.
std::string StripRichText(const std::string& text);

} // namespace engine
