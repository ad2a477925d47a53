#include "engine/ui/UiText.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Template.h"
#include "engine/ui/RectTransform.h"

namespace engine {

DRAWFIX_REGISTER_COMPONENT(UiText);

namespace {
constexpr float kOneLineShrink = 0.7f;
constexpr float kLabelLines = 2.5f; // box height in font sizes: a line takes about 1.2
}

TextRequest UiText::RequestFor(float canvasScale, float fontSize) const {
    TextRequest r;
    r.text = StripRichText(m_text);
    r.font = m_font;
    r.pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * canvasScale)));
    r.wrapWidth = m_wrap ? std::max(1, static_cast<int>(Rect().LocalRect().width * canvasScale)) : 0;
    r.align = m_align;
    r.keepWordsWhole = m_autoSize; // shrinking comes before breaking a word
    Color c = GetColor();
    r.color = Color{c.r, c.g, c.b, 1}.To32(); // alpha goes on the vertices
    r.outlineWidth = static_cast<int>(std::lround(m_outlineWidth * canvasScale));
    r.outlineColor = m_outlineColor.To32();
    return r;
}

bool UiText::Rasterize(float canvasScale) {
    auto* rasterizer = Fonts::Rasterizer();
    if (!rasterizer) return false;
    TextRequest request = RequestFor(canvasScale, m_fontSize);
    if (m_cachedFor && *m_cachedFor == request && m_renderedScale == canvasScale) return m_texture != nullptr;
    m_cachedFor = request;
    m_renderedScale = canvasScale;
    m_texture.reset();
    if (request.text.empty()) return true;
    auto image = rasterizer->Render(request);
    if (m_autoSize) {
        // Shrinks in steps until the text fits the rectangle or the minimum size is
        // reached; words stay whole meanwhile, so a number or a long word gets a smaller
        // size rather than a break. Only at the minimum size may a word be cut.
        engine::Rect r = Rect().LocalRect();
        auto fits = [&](const std::optional<Image>& img) {
            return !img || (img->Height() <= r.height * canvasScale + 1 && img->Width() <= r.width * canvasScale + 1);
        };
        float size = m_fontSize;
        while (!fits(image) && size > m_minFontSize) {
            size = std::max(m_minFontSize, size * 0.9f);
            image = rasterizer->Render(RequestFor(canvasScale, size));
        }
        // A box with room for two lines at most holds a label (a button's, a row's), not a
        // paragraph; such a label broken over lines reads better on one line, smaller: one
        // line is taken when it fits at kOneLineShrink of the full size or more (the second
        // line would have held little), or at no less than the broken layout's size.
        if (m_wrap && image && r.height < kLabelLines * m_fontSize) {
            // A line's width grows about in proportion to the size, which gives the size to try.
            auto oneLine = [&](float at) {
                TextRequest line = RequestFor(canvasScale, at);
                line.wrapWidth = 0;
                return rasterizer->Render(line);
            };
            auto single = oneLine(size);
            if (single && single->Width() > 0 && single->Height() < image->Height()) {
                const float floor = std::min(size, m_fontSize * kOneLineShrink);
                float at = std::min(m_fontSize, size * r.width * canvasScale / static_cast<float>(single->Width()));
                for (int tries = 0; tries < 3 && at >= floor; ++tries, at *= 0.97f) {
                    single = oneLine(at);
                    if (fits(single)) {
                        image = std::move(single);
                        size = at;
                        break;
                    }
                }
            }
        }
        if (!fits(image) && m_wrap) {
            TextRequest cut = RequestFor(canvasScale, size);
            cut.keepWordsWhole = false;
            image = rasterizer->Render(cut);
        }
    }
    if (image && !image->Empty()) m_texture = std::make_shared<Texture>(std::move(*image), "text");
    return true;
}

void UiText::AppendMeshes(const UiDrawContext& ctx, std::vector<Mesh>& out) {
    if (Alpha() * ctx.alpha <= 0 || m_text.empty()) return;
    Rasterize(ctx.canvasScale);
    if (!m_texture) return;
    engine::Rect r = Rect().LocalRect();
    float w = m_texture->Width() / ctx.canvasScale, h = m_texture->Height() / ctx.canvasScale;
    float x = m_align == TextAlign::Left ? r.x : m_align == TextAlign::Right ? r.x + r.width - w : r.Center().x - w * 0.5f;
    float y = m_verticalAlign == VerticalAlign::Top      ? r.y + r.height - h
              : m_verticalAlign == VerticalAlign::Bottom ? r.y
                                                         : r.Center().y - h * 0.5f;
    // Whole screen pixels keep glyphs crisp.
    Matrix2D m = Object().LocalToWorld();
    Vec2 origin = m.Apply({x, y});
    Vec2 snapped{std::round(origin.x), std::round(origin.y)};
    m.tx += snapped.x - origin.x;
    m.ty += snapped.y - origin.y;
    Vec2 corners[4] = {m.Apply({x, y}), m.Apply({x + w, y}), m.Apply({x + w, y + h}), m.Apply({x, y + h})};
    Mesh mesh;
    mesh.texture = m_texture;
    Color tint = StateTint(); // the colour itself is in the rasterized pixels
    mesh.AddQuad(corners, Color{tint.r, tint.g, tint.b, tint.a * Alpha() * ctx.alpha}.To32());
    out.push_back(std::move(mesh));
}

void UiText::VisitFields(FieldVisitor& v) {
    Graphic::VisitFields(v);
    v("m_text", m_text)("m_font", m_font)("m_fontSize", m_fontSize);
    v.Choice("m_align", m_align, {{"left", TextAlign::Left}, {"center", TextAlign::Center}, {"right", TextAlign::Right}});
    v.Choice("m_verticalAlign", m_verticalAlign,
             {{"top", VerticalAlign::Top}, {"middle", VerticalAlign::Middle}, {"bottom", VerticalAlign::Bottom}});
    v("m_wrap", m_wrap)("m_autoSize", m_autoSize)("m_minFontSize", m_minFontSize);
    v("m_outlineWidth", m_outlineWidth);
    v("m_outlineColor", m_outlineColor)("m_fontMaterial", m_fontMaterial);
}

} // namespace engine
