/*
 * Appends shapes to a mesh, with indices offset by the vertices already there so that many shapes
 * share one mesh, and reads the renderer fields a template can set.
 */
#include "engine/Renderer.h"
#include "engine/Template.h"

#include "engine/ConfigStore.h"

#include <nlohmann/json.hpp>

namespace engine {

void Mesh::AddQuad(const Vec2 (&c)[4], Color32 color, Vec2 uvMin, Vec2 uvMax) {
    int base = static_cast<int>(vertices.size());
    vertices.push_back({c[0], color, {uvMin.x, uvMin.y}});
    vertices.push_back({c[1], color, {uvMax.x, uvMin.y}});
    vertices.push_back({c[2], color, {uvMax.x, uvMax.y}});
    vertices.push_back({c[3], color, {uvMin.x, uvMax.y}});
    // With 4 vertices already present, the quad's triangles are 4, 5, 6 and 4, 6, 7.
    for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
}

void Mesh::AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c) {
    int base = static_cast<int>(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    for (int i : {0, 1, 2}) indices.push_back(base + i);
}

void Renderer::VisitFields(FieldVisitor& v) {
    v("m_sortingOrder", m_sortingOrder);
    // A missing or non-string value leaves the current material as it was.
    if (const Json* material = v.Custom("m_material"); material && material->is_string())
        m_sharedMaterial = std::make_shared<const Material>(Material{material->get<std::string>()});
}

} // namespace engine
