#include "engine/sdl/SdlText.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <cstring>

#include "engine/Log.h"

namespace engine::sdl {

namespace {

// Decodes one UTF-8 code point; invalid bytes read as U+FFFD.
uint32_t NextCodePoint(const std::string& s, size_t& i) {
    auto b = static_cast<unsigned char>(s[i++]);
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    uint32_t cp = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = cp << 6 | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

Image ToImage(SDL_Surface* surface) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    Image img;
    if (!rgba) return img;
    img = Image(rgba->w, rgba->h);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&img.Pixels()[static_cast<size_t>(rgba->h - 1 - y) * rgba->w],
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    return img;
}

} // namespace

SdlTextRasterizer::SdlTextRasterizer() {
    m_ok = TTF_WasInit() > 0 || TTF_Init() == 0;
    if (!m_ok) Log::Error(std::string("Text cannot start: ") + TTF_GetError());
}

SdlTextRasterizer::~SdlTextRasterizer() {
    for (auto& [key, font] : m_fonts)
        if (font) TTF_CloseFont(font);
}

TTF_Font* SdlTextRasterizer::Open(const std::string& name, int size, int outline) {
    std::string path = Fonts::PathOf(name);
    auto key = std::make_tuple(path, size, outline);
    if (auto it = m_fonts.find(key); it != m_fonts.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(path.c_str(), size);
    if (!font)
        Log::Error("Cannot open the font '" + path + "': " + TTF_GetError());
    else if (outline > 0)
        TTF_SetFontOutline(font, outline);
    m_fonts[key] = font;
    return font;
}

bool SdlTextRasterizer::Covers(TTF_Font* font, const std::string& utf8) const {
    for (size_t i = 0; i < utf8.size();) {
        uint32_t cp = NextCodePoint(utf8, i);
        if (cp == '\n' || cp == '\r' || cp == '\t' || cp == ' ') continue;
        if (!TTF_GlyphIsProvided32(font, cp)) return false;
    }
    return true;
}

std::optional<Image> SdlTextRasterizer::Render(const TextRequest& r) {
    if (!m_ok || r.text.empty()) return std::nullopt;
    std::string name = r.font;
    TTF_Font* font = Open(name, r.pixelSize, 0);
    if (font && !Covers(font, r.text)) {
        name = Fonts::FallbackName();
        font = Open(name, r.pixelSize, 0);
    }
    if (!font) return std::nullopt;
    int align = r.align == TextAlign::Left ? TTF_WRAPPED_ALIGN_LEFT
                : r.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                              : TTF_WRAPPED_ALIGN_CENTER;
    TTF_SetFontWrappedAlign(font, align);
    SDL_Color fill{r.color.r, r.color.g, r.color.b, r.color.a};
    int wrap = r.wrapWidth > 0 ? r.wrapWidth - 2 * r.outlineWidth : 0;
    SDL_Surface* text = TTF_RenderUTF8_Blended_Wrapped(font, r.text.c_str(), fill, wrap > 0 ? static_cast<Uint32>(wrap) : 0);
    if (!text) return std::nullopt;
    if (r.outlineWidth > 0) {
        if (TTF_Font* outlined = Open(name, r.pixelSize, r.outlineWidth)) {
            TTF_SetFontWrappedAlign(outlined, align);
            SDL_Color oc{r.outlineColor.r, r.outlineColor.g, r.outlineColor.b, r.outlineColor.a};
            SDL_Surface* back = TTF_RenderUTF8_Blended_Wrapped(outlined, r.text.c_str(), oc,
                                                               wrap > 0 ? static_cast<Uint32>(wrap) : 0);
            if (back) {
                SDL_Rect at{r.outlineWidth, r.outlineWidth, text->w, text->h};
                SDL_SetSurfaceBlendMode(text, SDL_BLENDMODE_BLEND);
                SDL_BlitSurface(text, nullptr, back, &at);
                SDL_FreeSurface(text);
                text = back;
            }
        }
    }
    Image img = ToImage(text);
    SDL_FreeSurface(text);
    if (img.Empty()) return std::nullopt;
    return img;
}

bool InstallTextRasterizer() {
    if (Fonts::Rasterizer()) return true;
    auto rasterizer = std::make_shared<SdlTextRasterizer>();
    if (!rasterizer->Ok()) return false;
    Fonts::SetRasterizer(rasterizer);
    return true;
}

} // namespace engine::sdl
