#include "engine/Text.h"

namespace engine {
namespace {

struct Registry {
    std::map<std::string, std::string> paths{
        {"Regular", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
        {"Bold", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
        {"CJK", "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"},
        {"DejaVuSans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
        {"DejaVuSans-Bold", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
        {"DroidSansFallback", "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"},
        {"DroidSansFallbackFull", "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"},
    };
    std::shared_ptr<TextRasterizer> rasterizer;
};

Registry& TheRegistry() {
    static Registry r;
    return r;
}

} // namespace

std::string Fonts::PathOf(const std::string& name) {
    auto& r = TheRegistry();
    auto it = r.paths.find(name);
    return it != r.paths.end() ? it->second : r.paths.at("Regular");
}

void Fonts::Register(const std::string& name, const std::string& path) { TheRegistry().paths[name] = path; }

const std::string& Fonts::FallbackName() {
    static const std::string name = "CJK";
    return name;
}

void Fonts::SetRasterizer(std::shared_ptr<TextRasterizer> rasterizer) { TheRegistry().rasterizer = std::move(rasterizer); }

TextRasterizer* Fonts::Rasterizer() { return TheRegistry().rasterizer.get(); }

std::string StripRichText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            size_t close = text.find('>', i);
            // Only tag-shaped runs are dropped; a lone '<' stays.
            if (close != std::string::npos && close > i + 1 && text.find('<', i + 1) > close) {
                i = close;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

} // namespace engine
