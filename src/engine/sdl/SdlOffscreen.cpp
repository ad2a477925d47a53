/*
 * Draws render lists into a memory surface and hands the pixels back as an image or a PNG file.
 * The constructor builds a chain of video subsystem, surface, software renderer and painter, and
 * the painter exists only if the renderer could be made, so Ok tests just that. Save goes through
 * Render, which draws, flushes and copies the surface out.
 */
#include "engine/sdl/SdlOffscreen.h"

#include <SDL.h>
#include <cstdlib>
#include <cstring>

#include "engine/Log.h"
#include "engine/sdl/SdlRenderer.h"

namespace engine::sdl {

struct SdlOffscreen::Impl {
    bool videoInit = false;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlRenderer> painter;
    // Taken down in reverse order of creation: the painter destroys its textures while their
    // renderer still lives, and the renderer goes before the surface it draws on.
    ~Impl() {
        painter.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        if (videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

SdlOffscreen::SdlOffscreen(int width, int height) : m_impl(std::make_unique<Impl>()), m_width(width), m_height(height) {
    // No display is needed; the dummy driver keeps SDL from looking for one.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) setenv("SDL_VIDEODRIVER", "dummy", 0);
    // SIGINT and SIGTERM belong to the application: a headless run has no event loop to hear them through SDL.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    m_impl->videoInit = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    m_impl->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (m_impl->surface) m_impl->renderer = SDL_CreateSoftwareRenderer(m_impl->surface);
    // Also reached when the surface failed, since the renderer is then still null.
    if (!m_impl->renderer) {
        Log::Error(std::string("Cannot create the offscreen renderer: ") + SDL_GetError());
        return;
    }
    m_impl->painter = std::make_unique<SdlRenderer>(m_impl->renderer);
}

SdlOffscreen::~SdlOffscreen() = default;

bool SdlOffscreen::Ok() const { return m_impl->painter != nullptr; }

std::optional<Image> SdlOffscreen::Render(const RenderList& list) {
    if (!Ok()) return std::nullopt;
    m_impl->painter->Draw(list, {0, 0, m_width, m_height});
    // SDL queues drawing commands; without the flush the surface could be read before they have
    // run.
    SDL_RenderFlush(m_impl->renderer);
    SDL_Surface* s = m_impl->surface;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    Image img(m_width, m_height);
    for (int y = 0; y < m_height; ++y) {
        // Rows are stepped by the pitch, which may be wider than the pixels in a row. The image is
        // bottom row first, so at a height of 1920 surface row 0 lands in image row 1919.
        const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
        std::memcpy(&img.Pixels()[static_cast<size_t>(m_height - 1 - y) * m_width], row, static_cast<size_t>(m_width) * 4);
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    // The surface keeps blended alpha; a screenshot is opaque.
    for (auto& p : img.Pixels()) p.a = 255;
    return img;
}

bool SdlOffscreen::Save(const RenderList& list, const std::string& path) {
    auto img = Render(list);
    if (!img || !img->SavePng(path)) {
        Log::Error("Cannot write the screenshot '" + path + "'.");
        return false;
    }
    return true;
}

} // namespace engine::sdl
