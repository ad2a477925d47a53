/*
 * Turns a text request into an image: a chain of fonts is opened, each character is given the
 * first font that has it, the characters are laid out in lines, and the lines are blended into one
 * picture. Glyphs and pieces name their font by its index in the chain, so the chain and the list
 * of opened fonts must stay parallel. Asking for the runs alone stops after the fonts are chosen.
 * Opened fonts are shared through a cache and closed with the rasterizer.
 */
#include "engine/sdl/SdlText.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cstring>

#include "engine/Log.h"
#include "engine/TextBreaks.h"

namespace engine::sdl {

namespace {

// Decodes one UTF-8 code point; invalid bytes read as U+FFFD.
uint32_t NextCodePoint(const std::string& s, size_t& i) {
    auto b = static_cast<unsigned char>(s[i++]);
    // The lead byte tells how many bytes follow, and the mask keeps its payload bits. For E3 81
    // 82, two follow and the mask is 0x0F, which leaves 3; the next bytes make it U+3042.
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    uint32_t cp = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks the sequence is not consumed, so the next call starts on it. At
        // least the lead byte is, so a caller's loop moves on.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = cp << 6 | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

bool IsBlank(uint32_t cp) { return cp == ' ' || cp == '\t' || cp == '\n'; }

// Draws a rendered run over the image (straight alpha, rows from the top).
void BlendOver(Image& img, SDL_Surface* surface, int left, int top) {
    // RGBA32 means bytes in the order r, g, b, a on either endianness, so s[3] below is the alpha.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return;
    for (int y = 0; y < rgba->h; ++y) {
        // Image rows count from the bottom. In an image 40 high, surface row 0 placed at top 5
        // lands on row 34.
        int row = img.Height() - 1 - (top + y);
        if (row < 0 || row >= img.Height()) continue;
        const auto* src = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            int col = left + x;
            const uint8_t* s = src + 4 * x;
            // Skipping clear pixels also keeps a above zero, which mix divides by.
            if (col < 0 || col >= img.Width() || s[3] == 0) continue;
            Color32 d = img.GetPixel(col, row);
            // The old pixel weighs only what shows through the new one: alpha 128 over an opaque
            // pixel gives da 127 and a 255. Adding a / 2 rounds to the nearest value.
            const int sa = s[3], da = d.a * (255 - sa) / 255, a = sa + da;
            auto mix = [&](int sc, int dc) { return static_cast<uint8_t>((sc * sa + dc * da + a / 2) / a); };
            img.SetPixel(col, row, {mix(s[0], d.r), mix(s[1], d.g), mix(s[2], d.b), static_cast<uint8_t>(a)});
        }
    }
    SDL_FreeSurface(rgba);
}

int WidthOf(TTF_Font* font, const std::string& utf8) {
    int w = 0, h = 0;
    if (!font || utf8.empty() || TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) return 0;
    return w;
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
    const bool emboldened = Fonts::IsEmboldened(name);
    // The outline is part of the key because it is set on the font handle itself; a shared handle
    // would change how the fill is measured and drawn.
    auto key = std::make_tuple(path, emboldened, size, outline);
    if (auto it = m_fonts.find(key); it != m_fonts.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(path.c_str(), size);
    if (!font) {
        Log::Error("Cannot open the font '" + path + "': " + TTF_GetError());
    } else {
        if (emboldened) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
        if (outline > 0) TTF_SetFontOutline(font, outline);
    }
    // A failed open is stored as null too, so it is logged once per key and not tried again.
    m_fonts[key] = font;
    return font;
}

struct SdlTextRasterizer::Glyph {
    uint32_t cp;
    size_t begin, end; // bytes of the text
    int font;          // index in the font chain
};

// x counts from the line's own left edge, before alignment.
struct SdlTextRasterizer::Piece {
    int font;
    std::string text;
    int x;
};

struct SdlTextRasterizer::Line {
    std::vector<Piece> pieces;
    int width = 0;
};

std::vector<std::string> SdlTextRasterizer::FontChain(const std::string& style) const {
    std::vector<std::string> chain;
    // What an emboldened font lacks (Latin letters and digits) comes from a bold face too.
    const std::string second = Fonts::IsEmboldened(style) ? "Bold" : "Regular";
    for (const std::string& name : {style, second, Fonts::FallbackName()}) {
        bool known = false;
        // Files and emboldening are compared, not names, so two names for one face take one place.
        for (const auto& c : chain)
            known |= Fonts::PathOf(c) == Fonts::PathOf(name) && Fonts::IsEmboldened(c) == Fonts::IsEmboldened(name);
        if (!known) chain.push_back(name);
    }
    return chain;
}

std::vector<SdlTextRasterizer::Glyph> SdlTextRasterizer::Shape(const TextRequest& r,
                                                               const std::vector<TTF_Font*>& fonts) {
    std::vector<Glyph> glyphs;
    int previous = -1;
    for (size_t i = 0; i < r.text.size();) {
        size_t begin = i;
        uint32_t cp = NextCodePoint(r.text, i);
        if (cp == '\r') continue;
        // Stays -1 only when no font opened, and then for every glyph; Render therefore checks
        // just the first.
        int chosen = -1;
        // Spaces and breaks stay in the run they are in.
        if (IsBlank(cp) && previous >= 0) chosen = previous;
        for (int f = 0; chosen < 0 && f < static_cast<int>(fonts.size()); ++f)
            if (fonts[f] && TTF_GlyphIsProvided32(fonts[f], cp)) chosen = f;
        // No font has it: the style's font draws its missing-glyph box.
        for (int f = 0; chosen < 0 && f < static_cast<int>(fonts.size()); ++f)
            if (fonts[f]) chosen = f;
        glyphs.push_back({cp, begin, i, chosen});
        previous = chosen;
    }
    return glyphs;
}

std::vector<SdlTextRasterizer::Line> SdlTextRasterizer::Layout(const std::vector<Glyph>& glyphs,
                                                               const std::string& text,
                                                               const std::vector<TTF_Font*>& fonts, int wrap,
                                                               bool keepWordsWhole) {
    // The glyphs [a, b) as runs of one font each, trailing blanks dropped.
    auto makeLine = [&](size_t a, size_t b) {
        while (b > a && IsBlank(glyphs[b - 1].cp)) --b;
        // A piece is measured as one string, so kerning inside it counts, and the next piece
        // starts where it ends.
        Line line;
        for (size_t k = a; k < b;) {
            size_t e = k;
            while (e < b && glyphs[e].font == glyphs[k].font) ++e;
            Piece piece{glyphs[k].font, text.substr(glyphs[k].begin, glyphs[e - 1].end - glyphs[k].begin), line.width};
            line.width += WidthOf(fonts[piece.font], piece.text);
            line.pieces.push_back(std::move(piece));
            k = e;
        }
        return line;
    };
    // The Unicode line-breaking rules of the text's language say where a line may start.
    std::vector<char> breakable(glyphs.size() + 1, 0);
    {
        // One forward walk turns byte offsets into glyph indices, so the offsets must rise. In "é
        // b" the offset 3 marks glyph 2, as é takes two bytes.
        size_t k = 0;
        for (size_t offset : LineBreakOffsets(text, TextLanguage())) {
            while (k < glyphs.size() && glyphs[k].begin < offset) ++k;
            if (k < glyphs.size() && glyphs[k].begin == offset) breakable[k] = 1;
        }
    }
    auto breakBefore = [&](size_t k) { return breakable[k] != 0 && !IsBlank(glyphs[k].cp); };
    std::vector<Line> lines;
    size_t p0 = 0;
    // The bound is inclusive so that a final newline still yields an empty last line: "a\n" gives
    // two.
    while (p0 <= glyphs.size()) {
        size_t p1 = p0;
        while (p1 < glyphs.size() && glyphs[p1].cp != '\n') ++p1;
        size_t start = p0;
        if (start == p1) lines.push_back(Line{});
        while (start < p1) {
            size_t end = p1;
            // A wrap of 0 means no limit. Trailing blanks are not measured, so they never push a
            // line over.
            if (wrap > 0 && makeLine(start, p1).width > wrap) {
                // The furthest break that fits; a word wider than the line is cut where it
                // overflows, or kept whole on a line of its own.
                end = start;
                size_t firstBreak = p1;
                for (size_t b = start + 1; b <= p1; ++b) {
                    if (b < p1 && !breakBefore(b)) continue;
                    // Noted before the width test, so it is known even when the first word is
                    // already too wide.
                    firstBreak = std::min(firstBreak, b);
                    if (makeLine(start, b).width > wrap) break;
                    end = b;
                }
                if (end == start && keepWordsWhole) {
                    // Such a line is wider than wrap, and the image grows with it.
                    end = firstBreak;
                } else if (end == start) {
                    // At least one glyph is taken however narrow the wrap, or the loop would never
                    // advance.
                    end = start + 1;
                    while (end < p1 && makeLine(start, end + 1).width <= wrap) ++end;
                }
            }
            lines.push_back(makeLine(start, end));
            start = end;
            while (start < p1 && IsBlank(glyphs[start].cp)) ++start;
        }
        p0 = p1 + 1;
    }
    return lines;
}

std::vector<TextRun> SdlTextRasterizer::Runs(const TextRequest& r) {
    std::vector<TextRun> runs;
    if (!m_ok) return runs;
    auto chain = FontChain(r.font);
    std::vector<TTF_Font*> fonts;
    for (const auto& name : chain) fonts.push_back(Open(name, r.pixelSize, 0));
    for (const Glyph& g : Shape(r, fonts)) {
        // A newline has the font of the glyph before it, so it does not split a run.
        if (runs.empty() || runs.back().font != chain[g.font]) runs.push_back({chain[g.font], ""});
        runs.back().text += r.text.substr(g.begin, g.end - g.begin);
    }
    return runs;
}

std::optional<Image> SdlTextRasterizer::Render(const TextRequest& r) {
    if (!m_ok || r.text.empty()) return std::nullopt;
    auto chain = FontChain(r.font);
    std::vector<TTF_Font*> fonts;
    for (const auto& name : chain) fonts.push_back(Open(name, r.pixelSize, 0));
    auto glyphs = Shape(r, fonts);
    if (glyphs.empty() || glyphs.front().font < 0) return std::nullopt;
    const int outline = std::max(0, r.outlineWidth);
    // The outline takes room on both sides: 200 with an outline of 3 leaves 194. The floor is 1
    // because 0 would turn wrapping off.
    const int wrap = r.wrapWidth > 0 ? std::max(1, r.wrapWidth - 2 * outline) : 0;
    auto lines = Layout(glyphs, r.text, fonts, wrap, r.keepWordsWhole);
    // One line height for the whole text: the tallest of the fonts it uses.
    int ascent = 0, descent = 0, skip = 0, width = 0;
    for (const Glyph& g : glyphs) {
        ascent = std::max(ascent, TTF_FontAscent(fonts[g.font]));
        // SDL_ttf gives the descent as a negative number.
        descent = std::max(descent, -TTF_FontDescent(fonts[g.font]));
        skip = std::max(skip, TTF_FontLineSkip(fonts[g.font]));
    }
    for (const Line& line : lines) width = std::max(width, line.width);
    if (width <= 0) return std::nullopt;
    // Only the steps between lines use skip: three lines with skip 30, ascent 24 and descent 7 are
    // 91 high.
    const int height = static_cast<int>(lines.size() - 1) * skip + ascent + descent;
    Image img(width + 2 * outline, height + 2 * outline);
    const SDL_Color fill{r.color.r, r.color.g, r.color.b, r.color.a};
    const SDL_Color edge{r.outlineColor.r, r.outlineColor.g, r.outlineColor.b, r.outlineColor.a};
    // The outline under the fill: an outlined glyph is `outline` larger on every side.
    for (int pass = outline > 0 ? 0 : 1; pass < 2; ++pass) {
        for (size_t i = 0; i < lines.size(); ++i) {
            const Line& line = lines[i];
            // Lines align within the widest line, not the wrap width: a line of 40 in a width of
            // 100 is centred at 30.
            int x0 = r.align == TextAlign::Left ? 0 : r.align == TextAlign::Right ? width - line.width
                                                                                  : (width - line.width) / 2;
            for (const Piece& piece : line.pieces) {
                TTF_Font* font = pass == 0 ? Open(chain[piece.font], r.pixelSize, outline) : fonts[piece.font];
                if (!font) continue;
                SDL_Surface* s = TTF_RenderUTF8_Blended(font, piece.text.c_str(), pass == 0 ? edge : fill);
                if (!s) continue;
                int shift = pass == 0 ? 0 : outline;
                // Pieces share a baseline: a font with ascent 20 in a line of ascent 24 starts 4
                // pixels lower.
                int top = static_cast<int>(i) * skip + ascent - TTF_FontAscent(fonts[piece.font]);
                BlendOver(img, s, x0 + piece.x + shift, top + shift);
                SDL_FreeSurface(s);
            }
        }
    }
    return img;
}

bool InstallTextRasterizer() {
    // A rasterizer already set is kept, whatever its kind.
    if (Fonts::Rasterizer()) return true;
    auto rasterizer = std::make_shared<SdlTextRasterizer>();
    // Nothing is installed on failure, so a later call tries again.
    if (!rasterizer->Ok()) return false;
    Fonts::SetRasterizer(rasterizer);
    return true;
}

} // namespace engine::sdl
