#pragma once
// Text through SDL2_ttf. Fonts are opened once per file, size and outline.
// Each run of characters is set in the first font that has their glyphs: the
// style's font, then DejaVu Sans, then the CJK one, so digits and Latin letters
// in Japanese text and Japanese under a Latin style both show. Runs are measured
// and laid out together: lines wrap and align as one text.
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Text.h"

typedef struct _TTF_Font TTF_Font;

namespace engine::sdl {

// A stretch of text set in one font (a registered font name).
struct TextRun {
    std::string font;
    std::string text;
    bool operator==(const TextRun&) const = default;
};

class SdlTextRasterizer : public TextRasterizer {
public:
    SdlTextRasterizer();
    ~SdlTextRasterizer() override;
    bool Ok() const { return m_ok; }
    std::optional<Image> Render(const TextRequest& request) override;
    // The runs the text is set in, in order; line breaks stay inside the runs.
    std::vector<TextRun> Runs(const TextRequest& request);

private:
    struct Glyph;
    struct Piece;
    struct Line;
    TTF_Font* Open(const std::string& name, int size, int outline);
    std::vector<std::string> FontChain(const std::string& style) const;
    std::vector<Glyph> Shape(const TextRequest& request, const std::vector<TTF_Font*>& fonts);
    std::vector<Line> Layout(const std::vector<Glyph>& glyphs, const std::string& text,
                             const std::vector<TTF_Font*>& fonts, int wrap, bool keepWordsWhole);

    bool m_ok = false;
    std::map<std::tuple<std::string, bool, int, int>, TTF_Font*> m_fonts; // path, emboldened, size, outline
};

// Installs the SDL2_ttf rasterizer for all text (once); false when SDL2_ttf cannot start.
bool InstallTextRasterizer();

} // namespace engine::sdl
