/*
 * Turns UI elements into tinted meshes. AppendMeshes takes the local rect and chooses between a
 * single quad, a 3x3 grid of slices and a partly filled shape; the points go through the object's
 * world matrix and the colour comes from TintFor. Rounded rectangles have no geometry of their
 * own: they are slices of one shared texture, built on first use.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Template.h"
#include "engine/ui/RectTransform.h"

namespace engine {

DRAWFIX_REGISTER_COMPONENT(UiImage);

namespace {

// Local rect + its uv rect → a transformed quad.
void AddLocalQuad(Mesh& mesh, const Matrix2D& m, const engine::Rect& r, Color32 c, Vec2 uvMin, Vec2 uvMax) {
    // The corners run around the rect from its minimum and are transformed one by one, so a
    // rotated object gives a rotated quad.
    Vec2 corners[4] = {m.Apply(r.Min()), m.Apply({r.x + r.width, r.y}), m.Apply(r.Max()),
                       m.Apply({r.x, r.y + r.height})};
    mesh.AddQuad(corners, c, uvMin, uvMax);
}

} // namespace

std::shared_ptr<Texture> RoundedCornerTexture() {
    static std::shared_ptr<Texture> tex = [] {
        constexpr int r = kRoundedCornerRadius;
        // Two corners and a two-pixel middle: a radius of 192 gives a side of 386, with the corner
        // centres at 192 and 194.
        constexpr int side = 2 * r + 2;
        Image img(side, side);
        // How far a point of the pixel's square may lie from the square between the corner centres.
        auto gap = [](int p) { return std::max({0, r - (p + 1), p - (side - r)}); };
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                // Pixels far inside or outside the rim are whole or clear; only the rim is sampled
                // (built while the first screen waits).
                const int nearX = gap(x), nearY = gap(y), farX = nearX + 1, farY = nearY + 1;
                int covered = 0;
                // Even the farthest point is inside the circle, so all 16 samples would count. The
                // next test is the opposite bound: if the nearest point is outside, no sample can
                // count.
                if (farX * farX + farY * farY < r * r) {
                    covered = 16;
                } else if (nearX * nearX + nearY * nearY <= r * r) {
                    // Distance from the nearest corner centre, 4x4 supersampled for a smooth rim.
                    for (int sy = 0; sy < 4; ++sy)
                        for (int sx = 0; sx < 4; ++sx) {
                            float px = x + (sx + 0.5f) / 4, py = y + (sy + 0.5f) / 4;
                            // Clamping to the square between the corner centres finds the nearest
                            // point of it; along the straight edges only one axis differs, so the
                            // same distance test serves them too.
                            float cx = std::clamp(px, float(r), float(side - r));
                            float cy = std::clamp(py, float(r), float(side - r));
                            float dx = px - cx, dy = py - cy;
                            if (dx * dx + dy * dy <= float(r * r)) ++covered;
                        }
                }
                // The colour stays white so that the tint alone decides it; coverage goes into
                // alpha, 8 of 16 samples giving 127.
                img.SetPixel(x, y, {255, 255, 255, static_cast<uint8_t>(covered * 255 / 16)});
            }
        return std::make_shared<Texture>(std::move(img), "rounded corner");
    }();
    return tex;
}

RectTransform& Graphic::Rect() const {
    // Looked up on first use and then kept, so the rect transform has to stay on the object while
    // the graphic is in use.
    if (!m_rect) m_rect = &RectTransform::Ensure(Object());
    return *m_rect;
}

void Graphic::Awake() { Rect(); }

// UiImage keeps this test, so the clear corners of a rounded image and the empty part of a bar
// count as hits.
bool Graphic::HitTest(Vec2 screen) const { return Rect().ContainsScreenPoint(screen); }

Color32 Graphic::TintFor(const UiDrawContext& ctx, Color extra) const {
    Color k{extra.r * m_stateTint.r, extra.g * m_stateTint.g, extra.b * m_stateTint.b, extra.a * m_stateTint.a};
    return Color{m_color.r * k.r, m_color.g * k.g, m_color.b * k.b, m_color.a * k.a * ctx.alpha}.To32();
}

void Graphic::VisitFields(FieldVisitor& v) {
    v("m_color", m_color)("m_raycastTarget", m_raycastTarget);
}

// A null image clears the texture, and the element is then drawn in plain colour.
void UiImage::SetImage(std::shared_ptr<const Image> image) {
    m_texture = image ? std::make_shared<Texture>(std::move(image)) : nullptr;
}

void UiImage::AppendSliced(const UiDrawContext& ctx, Mesh& mesh, const engine::Rect& r, const Texture& tex,
                           float borderScale, const float (&b)[4]) {
    float tw = static_cast<float>(std::max(tex.Width(), 1)), th = static_cast<float>(std::max(tex.Height(), 1));
    float l = b[0] * borderScale, bo = b[1] * borderScale, rt = b[2] * borderScale, t = b[3] * borderScale;
    // Borders wider than the rect shrink together.
    if (l + rt > r.width && l + rt > 0) {
        // Both sides keep their proportion: borders of 30 and 30 in a width of 40 become 20 and
        // 20, which leaves the middle column empty.
        float k = r.width / (l + rt);
        l *= k;
        rt *= k;
    }
    if (bo + t > r.height && bo + t > 0) {
        float k = r.height / (bo + t);
        bo *= k;
        t *= k;
    }
    float xs[4] = {r.x, r.x + l, r.x + r.width - rt, r.x + r.width};
    float ys[4] = {r.y, r.y + bo, r.y + r.height - t, r.y + r.height};
    // Texture cuts use the unscaled borders, so borderScale and the shrinking above change the
    // drawn size of a border, not the part of the image it shows.
    float us[4] = {0, b[0] / tw, 1 - b[2] / tw, 1};
    float vs[4] = {0, b[1] / th, 1 - b[3] / th, 1};
    Matrix2D m = Object().LocalToWorld();
    Color32 c = TintFor(ctx);
    for (int iy = 0; iy < 3; ++iy)
        for (int ix = 0; ix < 3; ++ix) {
            engine::Rect cell = engine::Rect::MinMax({xs[ix], ys[iy]}, {xs[ix + 1], ys[iy + 1]});
            // Skips columns and rows without area, such as a zero border or a middle used up by
            // the borders.
            if (cell.width <= 0 || cell.height <= 0) continue;
            AddLocalQuad(mesh, m, cell, c, {us[ix], vs[iy]}, {us[ix + 1], vs[iy + 1]});
        }
}

void UiImage::AppendFilled(const UiDrawContext& ctx, Mesh& mesh, const engine::Rect& r) {
    Matrix2D m = Object().LocalToWorld();
    Color32 c = TintFor(ctx);
    float f = m_fillAmount;
    if (f <= 0) return;
    if (m_fillMethod == FillMethod::Horizontal || m_fillMethod == FillMethod::Vertical) {
        bool horizontal = m_fillMethod == FillMethod::Horizontal;
        engine::Rect part = r;
        Vec2 uvMin{0, 0}, uvMax{1, 1};
        if (horizontal) {
            part.width = r.width * f;
            // The uv range shrinks with the rect, so the image is uncovered rather than squeezed.
            // For a width of 200 at 0.25 from the right, the part is 50 wide, starts at 150 and
            // shows u from 0.75 to 1.
            if (m_fillOrigin == 1) part.x = r.x + r.width - part.width, uvMin.x = 1 - f;
            else uvMax.x = f;
        } else {
            part.height = r.height * f;
            if (m_fillOrigin == 1) part.y = r.y + r.height - part.height, uvMin.y = 1 - f;
            else uvMax.y = f;
        }
        AddLocalQuad(mesh, m, part, c, uvMin, uvMax);
        return;
    }
    // Radial: a fan from the centre, clockwise from the top, reaching the rect's edge.
    Vec2 centre = r.Center();
    Vec2 half = r.Size() * 0.5f;
    auto edge = [&](float angle) {
        Vec2 d{std::sin(angle), std::cos(angle)};
        // Stretches the direction until it meets the nearer side. In a 100x100 rect, 45 degrees
        // gives k of about 70.7 and lands on the corner (50, 50) from the centre; the large
        // fallback drops an axis the ray hardly moves along.
        float k = std::min(std::fabs(d.x) > 1e-6f ? half.x / std::fabs(d.x) : 1e9f,
                           std::fabs(d.y) > 1e-6f ? half.y / std::fabs(d.y) : 1e9f);
        return centre + Vec2{d.x * k, d.y * k};
    };
    auto uvOf = [&](Vec2 p) {
        return Vec2{r.width > 0 ? (p.x - r.x) / r.width : 0, r.height > 0 ? (p.y - r.y) / r.height : 0};
    };
    constexpr int kSegments = 72;
    float total = f * 2 * 3.14159265f;
    float start = m_fillOrigin == 1 ? 3.14159265f : 0.f;
    // The step count follows the fill: 0.25 takes 18 steps of 5 degrees, and a tiny fill still
    // gets one triangle.
    int steps = std::max(1, static_cast<int>(std::ceil(kSegments * f)));
    Vertex vc{m.Apply(centre), c, uvOf(centre)};
    Vec2 prev = edge(start);
    for (int i = 1; i <= steps; ++i) {
        Vec2 next = edge(start + total * static_cast<float>(i) / static_cast<float>(steps));
        mesh.AddTriangle(vc, {m.Apply(prev), c, uvOf(prev)}, {m.Apply(next), c, uvOf(next)});
        prev = next;
    }
}

void UiImage::AppendMeshes(const UiDrawContext& ctx, std::vector<Mesh>& out) {
    engine::Rect r = Rect().LocalRect();
    if (r.width <= 0 || r.height <= 0 || Alpha() * ctx.alpha <= 0) return;
    Mesh mesh;
    // Comes before the corner radius check, so a filled element without a texture ignores its
    // radius.
    if (!m_texture && m_type == Type::Filled) {
        AppendFilled(ctx, mesh, r); // a plain-colour bar or pie
    } else if (!m_texture) {
        if (m_cornerRadius > 0) {
            auto tex = RoundedCornerTexture();
            mesh.texture = tex;
            // A radius can't exceed half of either side: 40 on a 200x60 rect becomes 30. The scale
            // is then 30 / 192, which turns the 192-pixel border into 30 units.
            float radius = std::min({m_cornerRadius, r.width * 0.5f, r.height * 0.5f});
            float k = static_cast<float>(kRoundedCornerRadius);
            AppendSliced(ctx, mesh, r, *tex, radius / k, {k, k, k, k});
        } else {
            AddLocalQuad(mesh, Object().LocalToWorld(), r, TintFor(ctx), {0, 0}, {1, 1});
        }
    } else {
        mesh.texture = m_texture;
        switch (m_type) {
        case Type::Sliced:
            AppendSliced(ctx, mesh, r, *m_texture, 1.f, {m_border.left, m_border.bottom, m_border.right, m_border.top});
            break;
        case Type::Filled:
            AppendFilled(ctx, mesh, r);
            break;
        default: {
            engine::Rect fit = r;
            if (m_preserveAspect && m_texture->Height() > 0 && r.height > 0) {
                float aspect = static_cast<float>(m_texture->Width()) / static_cast<float>(m_texture->Height());
                // Shrinks the side that is too long and centres the result: a 2:1 image in a
                // 300x100 rect becomes 200x100, inset by 50 on the left and right.
                if (r.width / r.height > aspect) fit.width = r.height * aspect;
                else fit.height = r.width / aspect;
                fit.x = r.Center().x - fit.width * 0.5f;
                fit.y = r.Center().y - fit.height * 0.5f;
            }
            AddLocalQuad(mesh, Object().LocalToWorld(), fit, TintFor(ctx), {0, 0}, {1, 1});
        }
        }
    }
    if (!mesh.Empty()) out.push_back(std::move(mesh));
}

void UiImage::VisitFields(FieldVisitor& v) {
    Graphic::VisitFields(v);
    if (const Json* image = v.Custom("m_image"); image && image->is_string() && !image->get_ref<const std::string&>().empty())
        m_texture = Texture::FromAsset(v.Context()->AssetPath(image->get<std::string>()));
    v.Choice("m_type", m_type, {{"simple", Type::Simple}, {"sliced", Type::Sliced}, {"filled", Type::Filled}});
    if (const Json* border = v.Custom("m_border")) {
        float b[4];
        // The border is replaced only when ReadFloats succeeds; until then b holds no usable
        // values.
        if (fields::ReadFloats(v, "m_border", *border, 4, 4, b, 4)) m_border = {b[0], b[1], b[2], b[3]};
    }
    v("m_cornerRadius", m_cornerRadius);
    v.Choice("m_fillMethod", m_fillMethod,
             {{"horizontal", FillMethod::Horizontal}, {"vertical", FillMethod::Vertical}, {"radial", FillMethod::Radial}});
    // Goes through a copy so that a loaded amount is clamped by SetFillAmount, which the fill code
    // relies on for its geometry and uv range.
    float fill = m_fillAmount;
    v("m_fillOrigin", m_fillOrigin)("m_fillAmount", fill)("m_preserveAspect", m_preserveAspect);
    if (v.Reading()) SetFillAmount(fill);
}

} // namespace engine
