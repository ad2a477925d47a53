#include "engine/sdl/SdlRenderer.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Log.h"

namespace engine::sdl {

namespace {

// SDL's software rasterizer maps textures wrongly across large triangles (its
// fixed-point area overflows), which shows as a level picture torn along the
// quad's diagonal. Textured triangles are split until no edge is longer than this.
constexpr float kMaxTexturedEdge = 160.f;

SDL_Vertex Mid(const SDL_Vertex& a, const SDL_Vertex& b) {
    auto avg = [](Uint8 x, Uint8 y) { return static_cast<Uint8>((x + y + 1) / 2); };
    return {{(a.position.x + b.position.x) * 0.5f, (a.position.y + b.position.y) * 0.5f},
            {avg(a.color.r, b.color.r), avg(a.color.g, b.color.g), avg(a.color.b, b.color.b), avg(a.color.a, b.color.a)},
            {(a.tex_coord.x + b.tex_coord.x) * 0.5f, (a.tex_coord.y + b.tex_coord.y) * 0.5f}};
}

float Edge(const SDL_Vertex& a, const SDL_Vertex& b) {
    float dx = a.position.x - b.position.x, dy = a.position.y - b.position.y;
    return dx * dx + dy * dy;
}

SDL_Vertex Lerp(const SDL_Vertex& a, const SDL_Vertex& b, float t) {
    auto mix = [t](Uint8 x, Uint8 y) { return static_cast<Uint8>(std::lround(x + (y - x) * t)); };
    return {{a.position.x + (b.position.x - a.position.x) * t, a.position.y + (b.position.y - a.position.y) * t},
            {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b), mix(a.color.a, b.color.a)},
            {a.tex_coord.x + (b.tex_coord.x - a.tex_coord.x) * t, a.tex_coord.y + (b.tex_coord.y - a.tex_coord.y) * t}};
}

// The rasterizer also maps vertices outside the target wrongly, so triangles are
// clipped to the viewport here (Sutherland-Hodgman) and fanned back into triangles.
void Clip(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, const SDL_FRect& r,
          std::vector<SDL_Vertex>& out) {
    auto inside = [&](const SDL_Vertex& v) {
        return v.position.x >= r.x && v.position.x <= r.x + r.w && v.position.y >= r.y && v.position.y <= r.y + r.h;
    };
    if (inside(a) && inside(b) && inside(c)) {
        out.insert(out.end(), {a, b, c});
        return;
    }
    std::vector<SDL_Vertex> poly{a, b, c}, next;
    // Signed distance inside each edge: x - left, right - x, y - top, bottom - y.
    auto dist = [&](const SDL_Vertex& v, int edge) {
        switch (edge) {
        case 0: return v.position.x - r.x;
        case 1: return r.x + r.w - v.position.x;
        case 2: return v.position.y - r.y;
        default: return r.y + r.h - v.position.y;
        }
    };
    for (int edge = 0; edge < 4 && !poly.empty(); ++edge) {
        next.clear();
        for (size_t i = 0; i < poly.size(); ++i) {
            const SDL_Vertex& p = poly[i];
            const SDL_Vertex& q = poly[(i + 1) % poly.size()];
            float dp = dist(p, edge), dq = dist(q, edge);
            if (dp >= 0) next.push_back(p);
            if ((dp >= 0) != (dq >= 0)) next.push_back(Lerp(p, q, dp / (dp - dq)));
        }
        poly.swap(next);
    }
    for (size_t i = 1; i + 1 < poly.size(); ++i) out.insert(out.end(), {poly[0], poly[i], poly[i + 1]});
}

void Split(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, const SDL_FRect& clip,
           std::vector<SDL_Vertex>& out, int depth) {
    float longest = std::max({Edge(a, b), Edge(b, c), Edge(c, a)});
    if (depth >= 6 || longest <= kMaxTexturedEdge * kMaxTexturedEdge) {
        Clip(a, b, c, clip, out);
        return;
    }
    SDL_Vertex ab = Mid(a, b), bc = Mid(b, c), ca = Mid(c, a);
    Split(a, ab, ca, clip, out, depth + 1);
    Split(ab, b, bc, clip, out, depth + 1);
    Split(ca, bc, c, clip, out, depth + 1);
    Split(ab, bc, ca, clip, out, depth + 1);
}

} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : m_renderer(renderer) {}

SdlRenderer::~SdlRenderer() {
    for (auto& [id, u] : m_textures) SDL_DestroyTexture(u.texture);
}

SDL_Texture* SdlRenderer::Upload(const Texture& texture, const std::shared_ptr<const Texture>& owner) {
    auto& u = m_textures[texture.Id()];
    const Image& img = texture.GetImage();
    if (u.texture && u.version == texture.Version()) return u.texture;
    int w = img.Width(), h = img.Height();
    if (w <= 0 || h <= 0) return nullptr;
    if (u.texture) {
        int tw = 0, th = 0;
        SDL_QueryTexture(u.texture, nullptr, nullptr, &tw, &th);
        if (tw != w || th != h) {
            SDL_DestroyTexture(u.texture);
            u.texture = nullptr;
        }
    }
    if (!u.texture) {
        u.texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!u.texture) {
            Log::Error(std::string("Cannot create a texture: ") + SDL_GetError());
            m_textures.erase(texture.Id());
            return nullptr;
        }
        SDL_SetTextureBlendMode(u.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(u.texture, SDL_ScaleModeLinear);
    }
    // Our images are stored bottom row first; SDL wants the top row first.
    std::vector<Color32> rows(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        std::copy_n(&img.Pixels()[static_cast<size_t>(h - 1 - y) * w], w, &rows[static_cast<size_t>(y) * w]);
    SDL_UpdateTexture(u.texture, nullptr, rows.data(), w * 4);
    u.version = texture.Version();
    u.owner = owner;
    return u.texture;
}

void SdlRenderer::DropUnused() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second.owner.expired()) {
            SDL_DestroyTexture(it->second.texture);
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlRenderer::Draw(const RenderList& list, const Viewport& vp) {
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    SDL_Rect clip{vp.x, vp.y, vp.width, vp.height};
    SDL_RenderSetClipRect(m_renderer, &clip);
    Color32 clear = list.clearColor.To32();
    SDL_SetRenderDrawColor(m_renderer, clear.r, clear.g, clear.b, 255);
    SDL_RenderFillRect(m_renderer, &clip);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND); // plain-colour meshes blend too

    float sx = list.screenSize.x > 0 ? vp.width / list.screenSize.x : 1.f;
    float sy = list.screenSize.y > 0 ? vp.height / list.screenSize.y : 1.f;
    std::vector<SDL_Vertex> vertices;
    SDL_FRect area{static_cast<float>(vp.x), static_cast<float>(vp.y), static_cast<float>(vp.width),
                   static_cast<float>(vp.height)};
    for (const auto& cmd : list.commands) {
        const Mesh& mesh = cmd.mesh;
        if (mesh.Empty()) continue;
        SDL_Texture* tex = mesh.texture ? Upload(*mesh.texture, mesh.texture) : nullptr;
        if (mesh.texture && !tex) continue;
        vertices.resize(mesh.vertices.size());
        for (size_t i = 0; i < mesh.vertices.size(); ++i) {
            const Vertex& v = mesh.vertices[i];
            vertices[i].position = {vp.x + v.position.x * sx, vp.y + (list.screenSize.y - v.position.y) * sy};
            vertices[i].color = {v.color.r, v.color.g, v.color.b, v.color.a};
            vertices[i].tex_coord = {v.uv.x, 1.f - v.uv.y};
        }
        m_split.clear();
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            const SDL_Vertex &a = vertices[mesh.indices[i]], &b = vertices[mesh.indices[i + 1]],
                             &c = vertices[mesh.indices[i + 2]];
            if (tex)
                Split(a, b, c, area, m_split, 0);
            else
                Clip(a, b, c, area, m_split);
        }
        if (!m_split.empty())
            SDL_RenderGeometry(m_renderer, tex, m_split.data(), static_cast<int>(m_split.size()), nullptr, 0);
    }
    SDL_RenderSetClipRect(m_renderer, nullptr);
    DropUnused();
}

} // namespace engine::sdl
