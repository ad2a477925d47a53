#include "engine/sdl/SdlWindow.h"

#include <SDL.h>
#if DRAWFIX_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/Log.h"

namespace engine::sdl {

namespace {

// Where the swap is a copy out of a back buffer in main memory and nothing else: SDL's
// own software renderer, and OpenGL drawn by a CPU rasterizer. There a painter may
// keep drawing on the back buffer (it still checks that it is kept); a GPU's swap
// may flip buffers instead.
bool SwapIsACopy(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
    const std::string name = info.name;
    if (name == "software") return true;
    if (name != "opengl") return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const auto* gl = getString ? reinterpret_cast<const char*>(getString(0x1F01 /* GL_RENDERER */)) : nullptr;
    if (!gl) return false;
    const std::string rasterizer = gl;
    return rasterizer.find("llvmpipe") != std::string::npos || rasterizer.find("softpipe") != std::string::npos ||
           rasterizer.find("swrast") != std::string::npos;
}

} // namespace

SdlWindow::~SdlWindow() {
    m_painter.reset();
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_window) SDL_DestroyWindow(m_window);
    if (m_videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlWindow::Open(const std::string& title, int width, int height) {
    // The pointer is one: touches are not doubled as mouse events, nor the mouse as touches.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // SIGINT and SIGTERM belong to the application, which ends the run on them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("Cannot open a window: ") + SDL_GetError());
        return false;
    }
    m_videoInit = true;
    // Without a display SDL falls back to a driver that shows nothing; a window nobody
    // can see is no window, unless that driver was asked for (SDL_VIDEODRIVER).
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        Log::Warning("Cannot open a window: no display.");
        return false;
    }
    // A portrait window taller than the screen would hide its bottom: shrink it to fit.
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && height > usable.h * 9 / 10) {
        const int fitted = std::max(320, usable.h * 9 / 10);
        width = width * fitted / height;
        height = fitted;
    }
    m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m_window) {
        Log::Error(std::string("Cannot open a window: ") + SDL_GetError());
        return false;
    }
    m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED);
    if (!m_renderer) m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    if (!m_renderer) {
        Log::Error(std::string("Cannot create a renderer: ") + SDL_GetError());
        return false;
    }
    // After the renderer: an OpenGL renderer recreates the X window, which drops the size hints.
    SDL_SetWindowMinimumSize(m_window, 180, 320);
    if (const char* driver = SDL_GetCurrentVideoDriver())
        Log::Info(std::string("The window opened on the '") + driver + "' video driver.");
    m_painter = std::make_unique<SdlRenderer>(m_renderer, SdlRenderer::Mode::Retained);
    m_painter->AllowKeptBackBuffer(SwapIsACopy(m_renderer));
    // The window's textures hold the pixels now; a screenshot reads the window back.
    m_painter->ReleasePixelsOnceUploaded(true);
    m_painter->FitTexturesToViewport(true);
    // The window shows at once, in the letterbox colour, while the game builds its first
    // screen: a clear needs no shader, so a software GL stack compiles nothing for it.
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    SDL_RenderPresent(m_renderer);
    return true;
}

void SdlWindow::SetIcon(const Image& icon) {
    if (!m_window || icon.Empty()) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, icon.Width(), icon.Height(), 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    // Our images are bottom-up; a surface's first row is the top one.
    for (int y = 0; y < icon.Height(); ++y) {
        const Color32* row = icon.Pixels().data() + static_cast<size_t>(icon.Height() - 1 - y) * icon.Width();
        std::memcpy(static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch, row,
                    static_cast<size_t>(icon.Width()) * sizeof(Color32));
    }
    SDL_SetWindowIcon(m_window, surface);
    SDL_FreeSurface(surface);
}

Viewport SdlWindow::GameViewport() const {
    int w = 1080, h = 1920;
    if (m_renderer) SDL_GetRendererOutputSize(m_renderer, &w, &h);
    // The largest 9:16 area, centred.
    int gw = w, gh = h;
    if (w * 16 > h * 9)
        gw = h * 9 / 16;
    else
        gh = w * 16 / 9;
    return {(w - gw) / 2, (h - gh) / 2, std::max(gw, 1), std::max(gh, 1)};
}

Vec2 SdlWindow::GameSize() const {
    Viewport vp = GameViewport();
    return {static_cast<float>(vp.width), static_cast<float>(vp.height)};
}

Vec2 SdlWindow::ToGame(float wx, float wy) const {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(m_window, &ww, &wh);
    SDL_GetRendererOutputSize(m_renderer, &ow, &oh);
    float px = wx * static_cast<float>(ow) / static_cast<float>(std::max(ww, 1));
    float py = wy * static_cast<float>(oh) / static_cast<float>(std::max(wh, 1));
    Viewport vp = GameViewport();
    return {px - static_cast<float>(vp.x), static_cast<float>(vp.height) - (py - static_cast<float>(vp.y))};
}

void SdlWindow::HandlePointer(const SDL_Event& e, Input& input) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            input.PointerDown(ToGame(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
            input.PointerMove(ToGame(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            input.PointerUp(ToGame(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Touch coordinates are fractions of the window.
        int ww = 1, wh = 1;
        SDL_GetWindowSize(m_window, &ww, &wh);
        Vec2 p = ToGame(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
        if (e.type == SDL_FINGERDOWN && m_finger < 0) {
            m_finger = e.tfinger.fingerId;
            input.PointerDown(p);
        } else if (e.tfinger.fingerId == m_finger) {
            if (e.type == SDL_FINGERMOTION) {
                input.PointerMove(p);
            } else if (e.type == SDL_FINGERUP) {
                input.PointerUp(p);
                m_finger = -1;
            }
        }
        break;
    }
    default:
        break;
    }
}

bool SdlWindow::PumpEvents(Engine& engine) {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) open = false;
        if (e.type == SDL_WINDOWEVENT) {
            switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                m_focused = true;
                engine.FocusChanged.Raise(true);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                m_focused = false;
                engine.FocusChanged.Raise(false);
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                m_minimized = true;
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_MAXIMIZED:
                m_minimized = false;
                break;
            default:
                break;
            }
            UpdatePause(engine);
        }
        if (e.type == SDL_KEYDOWN && !e.key.repeat) HandleKey(e.key.keysym);
        HandlePointer(e, engine.Input());
    }
    return open;
}

void SdlWindow::UpdatePause(Engine& engine) { engine.SetApplicationPaused(!m_focused || m_minimized); }

void SdlWindow::HandleKey(const SDL_Keysym& key) {
    // The desktop's own window keys; the game itself takes no keys.
    const bool toggle = key.sym == SDLK_F11 || (key.sym == SDLK_RETURN && (key.mod & KMOD_ALT));
    if (toggle) SetFullscreen(!IsFullscreen());
}

bool SdlWindow::IsFullscreen() const {
    if (m_coversDisplay) return true;
    return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

bool SdlWindow::HasWindowManager() const {
#if DRAWFIX_HAVE_X11
    // A window manager of X announces itself on the root window. With none, a request
    // for full screen is never granted: the window would keep its size while the
    // picture is drawn for the whole display.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (m_window && SDL_GetWindowWMInfo(m_window, &info) && info.subsystem == SDL_SYSWM_X11) {
        Display* display = info.info.x11.display;
        Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
        if (check == None) return false;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                        &format, &count, &after, &data);
        bool present = status == Success && data && count == 1;
        if (data) XFree(data);
        return present;
    }
#endif
    return true; // elsewhere the system's own window manager is always there
}

void SdlWindow::SetFullscreen(bool on) {
    if (!m_window || on == IsFullscreen()) return;
    if (on && !HasWindowManager()) {
        // Without a window manager the window itself is made to cover its display.
        SDL_Rect display;
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(m_window)), &display) != 0) {
            Log::Warning(std::string("Cannot change to full screen: ") + SDL_GetError());
            return;
        }
        SDL_GetWindowPosition(m_window, &m_windowed.x, &m_windowed.y);
        SDL_GetWindowSize(m_window, &m_windowed.w, &m_windowed.h);
        SDL_SetWindowBordered(m_window, SDL_FALSE);
        SDL_SetWindowPosition(m_window, display.x, display.y);
        SDL_SetWindowSize(m_window, display.w, display.h);
        m_coversDisplay = true;
        return;
    }
    if (!on && m_coversDisplay) {
        m_coversDisplay = false;
        SDL_SetWindowBordered(m_window, SDL_TRUE);
        SDL_SetWindowSize(m_window, m_windowed.w, m_windowed.h);
        SDL_SetWindowPosition(m_window, m_windowed.x, m_windowed.y);
        return;
    }
    if (SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::Warning(std::string("Cannot change to or from full screen: ") + SDL_GetError());
}

void SdlWindow::Draw(const RenderList& list) {
    if (m_painter) m_painter->Draw(list, GameViewport());
}

void SdlWindow::Flip() {
    if (m_renderer) SDL_RenderPresent(m_renderer);
}

std::optional<Image> SdlWindow::ReadPixels() const {
    if (!m_renderer) return std::nullopt;
    Viewport vp = GameViewport();
    Image img(vp.width, vp.height);
    std::vector<Color32> rows(img.Pixels().size());
    SDL_Rect r{vp.x, vp.y, vp.width, vp.height};
    if (SDL_RenderReadPixels(m_renderer, &r, SDL_PIXELFORMAT_RGBA32, rows.data(), vp.width * 4) != 0) return std::nullopt;
    for (int y = 0; y < vp.height; ++y)
        std::copy_n(&rows[static_cast<size_t>(y) * vp.width], vp.width,
                    &img.Pixels()[static_cast<size_t>(vp.height - 1 - y) * vp.width]);
    return img;
}

// ---- SdlPlatform ----

SdlPlatform::SdlPlatform(const SdlWindow* window) : m_window(window) {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0 && SDL_NumHaptics() > 0) {
        SDL_Haptic* h = SDL_HapticOpen(0);
        if (h && SDL_HapticRumbleInit(h) == 0)
            m_haptic = h;
        else if (h)
            SDL_HapticClose(h);
    }
}

SdlPlatform::~SdlPlatform() {
    if (m_haptic) SDL_HapticClose(static_cast<SDL_Haptic*>(m_haptic));
    if (SDL_WasInit(SDL_INIT_HAPTIC)) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

Vec2 SdlPlatform::ScreenSize() const { return m_window ? m_window->GameSize() : Platform::ScreenSize(); }

void SdlPlatform::HapticPulse() {
    Platform::HapticPulse();
    // A light pulse: a short, soft rumble.
    if (m_haptic) SDL_HapticRumblePlay(static_cast<SDL_Haptic*>(m_haptic), 0.35f, 20);
}

} // namespace engine::sdl
