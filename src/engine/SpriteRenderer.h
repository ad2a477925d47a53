#pragma once
// A sprite in the world: a texture drawn as a quad around the pivot, sized by
// pixels per unit, tinted, optionally flipped, placed by its object's transform.
//
// Template fields: "m_image" (path relative to the template's folder), "m_color"
// [r, g, b, a] in 0..1, "m_sortingOrder", "m_pixelsPerUnit", "m_pivot" [x, y] in
// 0..1 of the image (default centre), "m_flipX", "m_flipY".
#include <memory>

#include "engine/Renderer.h"

namespace engine {

class SpriteRenderer : public Renderer {
public:
    const std::shared_ptr<Texture>& GetTexture() const { return m_texture; }
    void SetTexture(std::shared_ptr<Texture> texture) { m_texture = std::move(texture); }
    // Shows a decoded image (shared, not copied until edited through GetTexture()).
    void SetImage(std::shared_ptr<const Image> image);

    Color GetColor() const { return m_color; }
    void SetColor(Color c) { m_color = c; }
    float Alpha() const { return m_color.a; }
    void SetAlpha(float a) { m_color.a = a; }
    float PixelsPerUnit() const { return m_pixelsPerUnit; }
    void SetPixelsPerUnit(float ppu) { m_pixelsPerUnit = ppu > 0 ? ppu : 100.f; }
    Vec2 Pivot() const { return m_pivot; }
    void SetPivot(Vec2 p) { m_pivot = p; }
    bool FlipX() const { return m_flipX; }
    bool FlipY() const { return m_flipY; }
    void SetFlipX(bool f) { m_flipX = f; }
    void SetFlipY(bool f) { m_flipY = f; }

    // Size of the image in local units (pixels / pixels per unit).
    Vec2 Size() const;
    // The image's rectangle in the object's local units, around the pivot.
    Rect LocalBounds() const;
    // Axis-aligned bounds in world units, after the object's transform.
    Rect WorldBounds() const;

    void AppendMeshes(const RenderView& view, std::vector<Mesh>& out) const override;
    void VisitFields(FieldVisitor& fields) override;

private:
    std::shared_ptr<Texture> m_texture;
    Color m_color = Color::White();
    float m_pixelsPerUnit = 100.f;
    Vec2 m_pivot{0.5f, 0.5f};
    bool m_flipX = false;
    bool m_flipY = false;
};

} // namespace engine
