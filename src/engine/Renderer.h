#pragma once
// What renderers hand to the backend: triangle meshes in screen pixels (origin
// bottom-left), each with an optional texture and per-vertex colour. Every
// renderer - sprites, trails, particles, UI images and text - ends up as meshes,
// so a backend needs one drawing call.
#include <memory>
#include <string>
#include <vector>

#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/Texture.h"

namespace engine {

struct Vertex {
    Vec2 position; // screen pixels
    Color32 color;
    Vec2 uv; // 0..1, (0, 0) at the texture's bottom-left
};

struct Mesh {
    std::shared_ptr<const Texture> texture; // none: plain colour
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    // Texels per screen pixel where the texture is drawn no smaller than its own size
    // (a sprite shrunk by an animation grows back to it); 0: not known.
    float texelsPerPixel = 0;
    // Corners in order bottom-left, bottom-right, top-right, top-left.
    void AddQuad(const Vec2 (&corners)[4], Color32 color, Vec2 uvMin = {0, 0}, Vec2 uvMax = {1, 1});
    void AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c);
    bool Empty() const { return indices.empty(); }
};

// How world units map to the screen for one frame.
struct RenderView {
    Matrix2D worldToScreen;
    Vec2 screenSize{1080, 1920};
    float pixelsPerUnit = 1; // screen pixels per world unit
};

// A world renderer, drawn through the main camera, ordered by sorting order and,
// on equal orders, by hierarchy order.
class Renderer : public Component {
public:
    int SortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }
    // The material shared with other renderers; a template names it with "m_material".
    const std::shared_ptr<const Material>& SharedMaterial() const { return m_sharedMaterial; }
    void SetSharedMaterial(std::shared_ptr<const Material> m) { m_sharedMaterial = std::move(m); }
    // The colour as drawn: tinted by the material.
    Color Tinted(Color c) const { return m_sharedMaterial ? c * m_sharedMaterial->tint : c; }
    // Appends this frame's meshes; called only while active and enabled.
    virtual void AppendMeshes(const RenderView& view, std::vector<Mesh>& out) const = 0;

protected:
    // Reads the fields every renderer shares ("m_sortingOrder").
    void VisitFields(FieldVisitor& fields) override;

private:
    int m_sortingOrder = 0;
    std::shared_ptr<const Material> m_sharedMaterial;
};

} // namespace engine
