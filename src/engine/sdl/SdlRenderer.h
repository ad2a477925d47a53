#pragma once
// Paints a render list with an SDL renderer: one SDL_RenderGeometry call per
// mesh, textures uploaded on first use and again when their version changes,
// dropped once nothing holds the texture. Textures that show the same unedited
// asset image share one upload. The list's screen is fitted into a
// viewport of the renderer's output, clipped to it.
//
// A retained painter repaints only the area where draw commands changed since
// the last frame: on the back buffer itself where a present is known to leave it
// as it was (a software GL stack copies it to the window), else on a texture
// that holds the frame and is copied to the back buffer.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/RenderList.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace engine {
struct UploadedImage;
}

namespace engine::sdl {

struct Viewport {
    int x = 0, y = 0, width = 0, height = 0; // renderer output pixels, origin top-left
};

struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // half-open, origin top-left
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    void Include(const PixelRect& r);
    bool Overlaps(const PixelRect& r) const;
};

class SdlRenderer {
public:
    enum class Mode { Immediate, Retained };
    explicit SdlRenderer(SDL_Renderer* renderer, Mode mode = Mode::Immediate); // renderer not owned
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Clears the whole output to black, then the viewport to the list's clear colour, and paints.
    void Draw(const RenderList& list, const Viewport& viewport);
    size_t UploadedTextureCount() const { return m_textures.size() + m_assetTextures.size(); }
    // Pixel bytes of the uploaded textures (four a pixel), the frame texture included.
    size_t UploadedTextureBytes() const;
    // The area repainted by the last Draw, in viewport pixels (all of it when immediate).
    const PixelRect& LastRepaint() const { return m_lastRepaint; }
    // Lets a retained painter check, over its first two frames, whether a present
    // keeps the back buffer, and then paint on it.
    void AllowKeptBackBuffer(bool allow) { m_keptBackBufferAllowed = allow; }
    bool PaintsOnKeptBackBuffer() const { return m_probeStage == kKept; }
    // Asset images let go of their pixels once uploaded (see Texture::ReleaseUploadedPixels),
    // and their uploads are published: a texture of the same asset made while one lives is
    // made from it (Texture::FromAsset) and keeps it, neither decoded nor uploaded again.
    void ReleasePixelsOnceUploaded(bool on) { m_releasePixels = on; }
    // Large asset images drawn with two texels or more to a viewport pixel are uploaded
    // halved, once or more: a small window draws them no sharper whole. Drawn larger
    // later (a grown window, a zoom), they are uploaded again at the finer size. How
    // often each was halved is noted (Resources::NoteDrawnHalvings), so that a level
    // loaded next holds its pictures at the size they are drawn.
    void FitTexturesToViewport(bool on) { m_fitTextures = on; }
    // How often an image of this size drawn at this many texels a pixel is halved.
    static int Halvings(int width, int height, float texelsPerPixel);

private:
    struct Painted {
        uint64_t signature = 0;
        PixelRect bounds;
    };
    SDL_Texture* Upload(const Texture& texture, const std::shared_ptr<const Texture>& owner, float texelsPerPixel);
    void DropUnused();
    // What the list would paint, command by command, and where the frame differs from the last one.
    PixelRect Changes(const RenderList& list, const Viewport& viewport);
    void Paint(const RenderList& list, const Viewport& viewport, const PixelRect& area, int originX, int originY);
    bool EnsureFrameTexture(int width, int height);
    void PaintWhole(const RenderList& list, const Viewport& viewport);
    // False when the back buffer is not kept: the frame goes through the texture.
    bool DrawOnKeptBackBuffer(const RenderList& list, const Viewport& viewport, const PixelRect& changed);
    bool ProbeShows(int stage) const;
    static constexpr int kKept = 3, kNotKept = 4;

    struct Uploaded {
        SDL_Texture* texture = nullptr;
        uint64_t version = 0;
        int halvings = 0;
        size_t bytes = 0;
        std::vector<std::weak_ptr<const Texture>> owners; // one, or every texture sharing an asset image
        std::shared_ptr<const UploadedImage> published; // an asset image's, held too by textures made from it
    };
    Uploaded& Entry(const Texture& texture);
    void Forget(const Texture& texture);
    SDL_Renderer* m_renderer;
    Mode m_mode;
    std::unordered_map<uint64_t, Uploaded> m_textures;            // by texture id
    std::unordered_map<std::string, Uploaded> m_assetTextures; // unedited asset images, by path
    std::vector<SDL_Vertex> m_split;    // scratch for subdivided triangles
    std::vector<SDL_Vertex> m_vertices; // scratch for one mesh in output pixels
    std::vector<Painted> m_painted, m_previous;
    uint64_t m_frameSignature = 0, m_previousFrameSignature = 0;
    SDL_Texture* m_frame = nullptr; // the retained frame, viewport-sized
    int m_frameWidth = 0, m_frameHeight = 0;
    PixelRect m_lastRepaint;
    bool m_keptBackBufferAllowed = false;
    bool m_releasePixels = false;
    bool m_fitTextures = false;
    int m_probeStage = 0; // 0..2 while checking the back buffer, then kKept or kNotKept
    int m_outputWidth = 0, m_outputHeight = 0;
};

} // namespace engine::sdl
