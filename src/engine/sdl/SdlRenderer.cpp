#include "engine/sdl/SdlRenderer.h"

#include <SDL.h>
#include <vector>

#include "engine/Log.h"

namespace engine::sdl {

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
        SDL_RenderGeometry(m_renderer, tex, vertices.data(), static_cast<int>(vertices.size()), mesh.indices.data(),
                           static_cast<int>(mesh.indices.size()));
    }
    SDL_RenderSetClipRect(m_renderer, nullptr);
    DropUnused();
}

} // namespace engine::sdl
