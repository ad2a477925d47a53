/*
 * Maps font names to font files, holds the installed rasterizer and strips tags from rich text.
 * The Fonts functions share one Registry, created with its built-in names on first use.
 */
#include "engine/Text.h"

namespace engine {
namespace {

struct Face {
    std::string path;
    bool emboldened = false;
};

struct Registry {
    std::map<std::string, Face> faces{
        {"Regular", {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}},
        {"Bold", {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"}},
        {"CJK", {"/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"}},
        {"CJK-Bold", {"/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf", true}},
        {"DejaVuSans", {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}},
        {"DejaVuSans-Bold", {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"}},
        {"DroidSansFallback", {"/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"}},
        {"DroidSansFallbackFull", {"/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"}},
    };
    std::shared_ptr<TextRasterizer> rasterizer;

    // An unknown name resolves to Regular. That entry is built in and nothing removes entries, so
    // at() finds it.
    const Face& Of(const std::string& name) const {
        auto it = faces.find(name);
        return it != faces.end() ? it->second : faces.at("Regular");
    }
};

Registry& TheRegistry() {
    static Registry r;
    return r;
}

} // namespace

std::string Fonts::PathOf(const std::string& name) { return TheRegistry().Of(name).path; }

bool Fonts::IsEmboldened(const std::string& name) { return TheRegistry().Of(name).emboldened; }

void Fonts::Register(const std::string& name, const std::string& path, bool emboldened) {
    // Replaces an existing entry; registering "Regular" also changes what unknown names resolve
    // to.
    TheRegistry().faces[name] = {path, emboldened};
}

const std::string& Fonts::FallbackName() {
    static const std::string name = "CJK";
    return name;
}

void Fonts::SetRasterizer(std::shared_ptr<TextRasterizer> rasterizer) { TheRegistry().rasterizer = std::move(rasterizer); }

// Null until one is installed. The registry keeps ownership, so the pointer may dangle after the
// next SetRasterizer.
TextRasterizer* Fonts::Rasterizer() { return TheRegistry().rasterizer.get(); }

// Works on bytes, which suits UTF-8 because '<' and '>' never occur inside a multi-byte character.
// "a<b>c" gives "ac", "<>" stays, and "<<b>" keeps its first '<' because another one precedes the
// '>'.
std::string StripRichText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            size_t close = text.find('>', i);
            // Only tag-shaped runs are dropped; a lone '<' stays.
            if (close != std::string::npos && close > i + 1 && text.find('<', i + 1) > close) {
                // Lands on the '>', which the loop's increment then steps over.
                i = close;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

} // namespace engine
