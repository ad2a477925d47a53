#pragma once
// Renders frames without a display: SDL's software renderer on a memory
// surface of a fixed size (1080 x 1920 by default). Output is the same on every
// run, which screenshot tests rely on.
#include <memory>
#include <optional>
#include <string>

#include "engine/Image.h"
#include "engine/RenderList.h"

namespace engine::sdl {

class SdlOffscreen {
public:
    SdlOffscreen(int width = 1080, int height = 1920);
    ~SdlOffscreen();
    SdlOffscreen(const SdlOffscreen&) = delete;
    SdlOffscreen& operator=(const SdlOffscreen&) = delete;

    bool Ok() const;
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Paints the list over the whole surface and returns the pixels (bottom-left first).
    std::optional<Image> Render(const RenderList& list);
    // Renders and writes a PNG; false (logged) when it cannot.
    bool Save(const RenderList& list, const std::string& path);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    int m_width, m_height;
};

} // namespace engine::sdl
