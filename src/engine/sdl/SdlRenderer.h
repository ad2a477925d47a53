#pragma once
// Paints a render list with an SDL renderer: one SDL_RenderGeometry call per
// mesh, textures uploaded on first use and again when their version changes,
// dropped once nothing holds the texture. The list's screen is fitted into a
// viewport of the renderer's output, clipped to it.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/RenderList.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace engine::sdl {

struct Viewport {
    int x = 0, y = 0, width = 0, height = 0; // renderer output pixels, origin top-left
};

class SdlRenderer {
public:
    explicit SdlRenderer(SDL_Renderer* renderer); // not owned
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Clears the whole output to black, then the viewport to the list's clear colour, and paints.
    void Draw(const RenderList& list, const Viewport& viewport);
    size_t UploadedTextureCount() const { return m_textures.size(); }

private:
    SDL_Texture* Upload(const Texture& texture, const std::shared_ptr<const Texture>& owner);
    void DropUnused();

    struct Uploaded {
        SDL_Texture* texture = nullptr;
        uint64_t version = 0;
        std::weak_ptr<const Texture> owner;
    };
    SDL_Renderer* m_renderer;
    std::unordered_map<uint64_t, Uploaded> m_textures;
    std::vector<SDL_Vertex> m_split; // scratch for subdivided triangles
};

} // namespace engine::sdl
