#pragma once
// Text through SDL2_ttf. Fonts are opened once per file, size and outline.
// A string with characters the chosen font lacks is set in the fallback font
// (the CJK one), so Japanese shows even under a Latin style.
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/Text.h"

typedef struct _TTF_Font TTF_Font;

namespace engine::sdl {

class SdlTextRasterizer : public TextRasterizer {
public:
    SdlTextRasterizer();
    ~SdlTextRasterizer() override;
    bool Ok() const { return m_ok; }
    std::optional<Image> Render(const TextRequest& request) override;

private:
    TTF_Font* Open(const std::string& name, int size, int outline);
    bool Covers(TTF_Font* font, const std::string& utf8) const;

    bool m_ok = false;
    std::map<std::tuple<std::string, int, int>, TTF_Font*> m_fonts;
};

// Installs the SDL2_ttf rasterizer for all text (once); false when SDL2_ttf cannot start.
bool InstallTextRasterizer();

} // namespace engine::sdl
