#include "app/Frontend.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "engine/Assets.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/RenderList.h"
#if DRAWFIX_HAVE_SDL
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlOffscreen.h"
#include "engine/sdl/SdlText.h"
#include "engine/sdl/SdlWindow.h"
#endif
#if __EMSCRIPTEN__
#include "engine/web/Browser.h"
#endif

struct Frontend::Impl {
#if DRAWFIX_HAVE_SDL
    std::unique_ptr<engine::sdl::SdlWindow> window;
    std::unique_ptr<engine::sdl::SdlOffscreen> offscreen;
#endif
    std::chrono::steady_clock::time_point nextFrame = std::chrono::steady_clock::now();
};

Frontend::Frontend(const Options& options) : m_impl(std::make_unique<Impl>()), m_options(options) {
    if (options.headless) return;
#if DRAWFIX_HAVE_SDL
    m_impl->window = std::make_unique<engine::sdl::SdlWindow>();
#if __EMSCRIPTEN__
    const auto [pageWidth, pageHeight] = engine::web::PageSize();
    const bool opened = m_impl->window->Open("Drawfix", pageWidth, pageHeight);
#else
    const bool opened = m_impl->window->Open("Drawfix");
#endif
    if (opened) {
        m_windowed = true;
        if (auto icon = engine::Image::LoadPng(engine::Assets::GeneratedRoot() + "/ui/icons/app_icon.png"))
            m_impl->window->SetIcon(*icon);
        return;
    }
    m_impl->window.reset(); // the window logged why; the run goes on headless if it has a limit
#else
    std::fprintf(stderr, "drawfix: this build has no window (SDL2 was not found); running headless.\n");
#endif
}

Frontend::~Frontend() = default;

std::unique_ptr<engine::Clock> Frontend::MakeClock() const {
    if (m_windowed) return std::make_unique<engine::SteadyClock>();
    return std::make_unique<engine::VirtualClock>();
}

void Frontend::Attach(engine::Engine& engine) {
#if DRAWFIX_HAVE_SDL
    engine::sdl::InstallTextRasterizer();
    if (m_windowed) {
#if __EMSCRIPTEN__
        engine.SetPlatform(std::make_unique<engine::web::BrowserPlatform>(m_impl->window.get()));
#else
        engine.SetPlatform(std::make_unique<engine::sdl::SdlPlatform>(m_impl->window.get()));
#endif
#if !__EMSCRIPTEN__
        // In the page SDL's audio start fails for now: the game plays silent there.
        engine::sdl::InstallAudio(engine.Audio());
#endif
    }
#else
    (void)engine;
#endif
}

bool Frontend::BeginFrame(engine::Engine& engine) {
#if DRAWFIX_HAVE_SDL
    if (m_windowed) return m_impl->window->PumpEvents(engine);
#endif
    (void)engine;
    return true;
}

bool Frontend::Capture(engine::Engine& engine, const std::string& path) {
#if DRAWFIX_HAVE_SDL
    if (m_windowed) {
        auto img = m_impl->window->ReadPixels();
        if (img && img->SavePng(path)) return true;
        engine::Log::Error("Cannot write the screenshot '" + path + "'.");
        return false;
    }
    if (!m_impl->offscreen) m_impl->offscreen = std::make_unique<engine::sdl::SdlOffscreen>();
    auto list = engine::BuildRenderList(engine.ActiveScene(), engine.GetPlatform().ScreenSize());
    return m_impl->offscreen->Save(list, path);
#else
    (void)engine;
    engine::Log::Error("Screenshots need SDL2, which this build does not have.");
    return false;
#endif
}

void Frontend::EndFrame(engine::Engine& engine, long long frame) {
    m_lastFrame = frame;
#if DRAWFIX_HAVE_SDL
    if (m_windowed) m_impl->window->Draw(engine::BuildRenderList(engine.ActiveScene(), m_impl->window->GameSize()));
#endif
    if (!m_options.screenshot.empty() && m_options.screenshotAtFrame == frame) {
        Capture(engine, m_options.screenshot);
        m_screenshotDone = true;
    }
    if (m_options.screenshotEvery > 0 && frame % m_options.screenshotEvery == 0) {
        std::error_code ec;
        std::filesystem::create_directories(m_options.screenshotDir, ec);
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06lld.png", frame);
        Capture(engine, (std::filesystem::path(m_options.screenshotDir) / name).string());
    }
#if DRAWFIX_HAVE_SDL
    if (m_windowed) m_impl->window->Flip();
#endif
    if (m_windowed) {
        // Frame pacing: the next frame starts one frame time after this one began.
        using namespace std::chrono;
        auto period = duration_cast<steady_clock::duration>(duration<double>(1.0 / engine.TargetFrameRate()));
        m_impl->nextFrame += period;
        auto now = steady_clock::now();
        if (m_impl->nextFrame < now - period) m_impl->nextFrame = now; // fell behind: do not race to catch up
#if __EMSCRIPTEN__
        // What was saved this frame goes to the browser's storage; the page gets the thread back.
        engine::web::FlushStorageIfChanged(m_options.dataDir);
        engine::web::YieldFrame(duration<double>(m_impl->nextFrame - now).count());
#else
        std::this_thread::sleep_until(m_impl->nextFrame);
#endif
    }
}

void Frontend::Finish(engine::Engine& engine) {
    if (!m_options.screenshot.empty() && m_options.screenshotAtFrame < 0 && !m_screenshotDone && m_lastFrame > 0) {
        Capture(engine, m_options.screenshot);
        m_screenshotDone = true;
    }
}
