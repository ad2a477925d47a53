#pragma once
// A text element: a UTF-8 string in a named font at a size in canvas units,
// coloured, aligned inside its rectangle, wrapped at its width, optionally
// shrunk to fit. Rasterized at the screen's pixel size and cached until the
// text, look or size changes. Rich-text tags are dropped.
//
// Fields: "m_text", "m_font", "m_fontSize", "m_color", "m_align" ("left" |
// "center" | "right"), "m_verticalAlign" ("top" | "middle" | "bottom"),
// "m_wrap", "m_autoSize", "m_minFontSize", "m_outlineWidth" (canvas units),
// "m_outlineColor", "m_fontMaterial" (the name of the label's font look, which
// per-language styles swap together with the font), plus the Graphic fields.
#include <optional>
#include <string>

#include "engine/Text.h"
#include "engine/ui/Graphic.h"

namespace engine {

class UiText : public Graphic {
public:
    enum class VerticalAlign { Top, Middle, Bottom };

    const std::string& Text() const { return m_text; }
    void SetText(std::string text) { m_text = std::move(text); }
    const std::string& Font() const { return m_font; }
    void SetFont(std::string font) { m_font = std::move(font); }
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float size) { m_fontSize = size; }
    TextAlign Align() const { return m_align; }
    void SetAlign(TextAlign a) { m_align = a; }
    VerticalAlign GetVerticalAlign() const { return m_verticalAlign; }
    void SetVerticalAlign(VerticalAlign a) { m_verticalAlign = a; }
    bool Wrap() const { return m_wrap; }
    void SetWrap(bool on) { m_wrap = on; }
    bool AutoSize() const { return m_autoSize; }
    float MinFontSize() const { return m_minFontSize; }
    void SetAutoSize(bool on) { m_autoSize = on; }
    void SetOutline(float width, Color color) {
        m_outlineWidth = width;
        m_outlineColor = color;
    }
    float OutlineWidth() const { return m_outlineWidth; }
    const std::string& FontMaterial() const { return m_fontMaterial; }
    void SetFontMaterial(std::string name) { m_fontMaterial = std::move(name); }
    Color OutlineColor() const { return m_outlineColor; }

    // The rasterized text of the last draw, if any (tests look at its pixels).
    const std::shared_ptr<Texture>& RenderedTexture() const { return m_texture; }
    // Rasterizes now at this canvas scale; false without a rasterizer.
    bool Rasterize(float canvasScale);

    void AppendMeshes(const UiDrawContext& ctx, std::vector<Mesh>& out) override;
    void VisitFields(FieldVisitor& fields) override;

private:
    TextRequest RequestFor(float canvasScale, float fontSize) const;

    std::string m_text;
    std::string m_font = "Regular";
    float m_fontSize = 40;
    TextAlign m_align = TextAlign::Center;
    VerticalAlign m_verticalAlign = VerticalAlign::Middle;
    bool m_wrap = true;
    bool m_autoSize = false;
    float m_minFontSize = 16;
    float m_outlineWidth = 0;
    Color m_outlineColor = Color::Black();
    std::string m_fontMaterial;

    std::optional<TextRequest> m_cachedFor;
    std::shared_ptr<Texture> m_texture;
    float m_renderedScale = 1;
};

} // namespace engine
