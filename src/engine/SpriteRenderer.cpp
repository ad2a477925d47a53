/*
 * Draws a textured quad for a scene object. The local rectangle comes from texture pixels, pixels
 * per unit and the pivot; world bounds and screen mesh are both made by pushing its four corners
 * through the object's transform. Nothing computed is cached, so a changed field or a moved object
 * shows in the next call.
 */
#include "engine/SpriteRenderer.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Template.h"

namespace engine {

DRAWFIX_REGISTER_COMPONENT(SpriteRenderer);

void SpriteRenderer::SetImage(std::shared_ptr<const Image> image) {
    m_texture = image ? std::make_shared<Texture>(std::move(image)) : nullptr;
}

Vec2 SpriteRenderer::Size() const {
    if (!m_texture) return {};
    return {m_texture->Width() / m_pixelsPerUnit, m_texture->Height() / m_pixelsPerUnit};
}

// A 200 by 100 texture at 100 pixels per unit is 2 by 1 units; with the pivot at 0.5, 0.5 the
// rectangle starts at -1, -0.5.
Rect SpriteRenderer::LocalBounds() const {
    Vec2 size = Size();
    return {-size.x * m_pivot.x, -size.y * m_pivot.y, size.x, size.y};
}

Rect SpriteRenderer::WorldBounds() const {
    Rect local = LocalBounds();
    Matrix2D m = Object().LocalToWorld();
    Vec2 corners[4] = {m.Apply(local.Min()), m.Apply({local.x + local.width, local.y}), m.Apply(local.Max()),
                       m.Apply({local.x, local.y + local.height})};
    // Under rotation or negative scale any corner can be the extreme one, so all four are
    // compared.
    Vec2 lo = corners[0], hi = corners[0];
    for (auto c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return Rect::MinMax(lo, hi);
}

void SpriteRenderer::AppendMeshes(const RenderView& view, std::vector<Mesh>& out) const {
    if (!m_texture || m_texture->Width() == 0 || m_color.a <= 0) return;
    Rect r = LocalBounds();
    Matrix2D m = view.worldToScreen * Object().LocalToWorld();
    Vec2 corners[4] = {m.Apply(r.Min()), m.Apply({r.x + r.width, r.y}), m.Apply(r.Max()),
                       m.Apply({r.x, r.y + r.height})};
    // Flipping swaps texture coordinates and leaves the corners alone, so the image mirrors within
    // the same rectangle even when the pivot is off centre.
    Vec2 uvMin{m_flipX ? 1.f : 0.f, m_flipY ? 1.f : 0.f};
    Vec2 uvMax{m_flipX ? 0.f : 1.f, m_flipY ? 0.f : 1.f};
    Mesh mesh;
    mesh.texture = m_texture;
    const Vec2 scale = Object().LossyScale();
    // The larger axis scale counts, and never less than 1: at 100 pixels per unit in a view of 50,
    // a scale of 0.5 still gives 100 / 50 = 2 texels per pixel, while a scale of 4 gives 100 / 200
    // = 0.5.
    const float drawn = view.pixelsPerUnit * std::max({1.f, std::fabs(scale.x), std::fabs(scale.y)});
    if (drawn > 0) mesh.texelsPerPixel = m_pixelsPerUnit / drawn;
    mesh.AddQuad(corners, Tinted(m_color).To32(), uvMin, uvMax);
    out.push_back(std::move(mesh));
}

void SpriteRenderer::VisitFields(FieldVisitor& v) {
    Renderer::VisitFields(v);
    if (const Json* image = v.Custom("m_image"); image && image->is_string() && !image->get_ref<const std::string&>().empty())
        m_texture = Texture::FromAsset(v.Context()->AssetPath(image->get<std::string>())); // an unreadable image is logged by the cache
    // Read into a local so the value passes through SetPixelsPerUnit, which replaces zero or less
    // with 100; Size divides by it.
    float pixelsPerUnit = m_pixelsPerUnit;
    v("m_color", m_color)("m_pixelsPerUnit", pixelsPerUnit)("m_pivot", m_pivot)("m_flipX", m_flipX);
    v("m_flipY", m_flipY);
    if (v.Custom("m_pixelsPerUnit")) SetPixelsPerUnit(pixelsPerUnit);
}

} // namespace engine
