#include "app/Frontend.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/Backend.h"
#if __EMSCRIPTEN__
#include "engine/web/Browser.h"
#endif

namespace {

std::unique_ptr<Backend> ChooseBackend(const Options& options) {
#if DRAWFIX_HAVE_SDL
    return MakeSdlBackend(options);
#else
    if (!options.headless)
        std::fprintf(stderr, "drawfix: this build has no window (SDL2 was not found); running headless.\n");
    return MakeHeadlessBackend();
#endif
}

} // namespace

Frontend::Frontend(const Options& options)
    : m_backend(ChooseBackend(options)), m_options(options), m_nextFrame(std::chrono::steady_clock::now()) {}

Frontend::~Frontend() = default;

bool Frontend::Windowed() const { return m_backend->Windowed(); }

std::unique_ptr<engine::Clock> Frontend::MakeClock() const {
    if (Windowed()) return std::make_unique<engine::SteadyClock>();
    return std::make_unique<engine::VirtualClock>();
}

void Frontend::Attach(engine::Engine& engine) { m_backend->Attach(engine); }

bool Frontend::BeginFrame(engine::Engine& engine) { return m_backend->PumpEvents(engine); }

void Frontend::EndFrame(engine::Engine& engine, long long frame) noexcept {
    m_lastFrame = frame;
    m_backend->Draw(engine);
    if (!m_options.screenshot.empty() && m_options.screenshotAtFrame == frame) {
        m_backend->Capture(engine, m_options.screenshot);
        m_screenshotDone = true;
    }
    if (m_options.screenshotEvery > 0 && frame % m_options.screenshotEvery == 0) {
        std::error_code ec;
        std::filesystem::create_directories(m_options.screenshotDir, ec);
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06lld.png", frame);
        m_backend->Capture(engine, (std::filesystem::path(m_options.screenshotDir) / name).string());
    }
    m_backend->Present();
    if (Windowed()) {
        // Frame pacing: the next frame starts one frame time after this one began.
        using namespace std::chrono;
        auto period = duration_cast<steady_clock::duration>(duration<double>(1.0 / engine.TargetFrameRate()));
        m_nextFrame += period;
        auto now = steady_clock::now();
        if (m_nextFrame < now - period) m_nextFrame = now; // fell behind: do not race to catch up
        m_backend->WaitUntil(m_nextFrame);
#if __EMSCRIPTEN__
        // A direct call, as is every call from main down to here (they cannot throw): the
        // page's unwinding of the loop at each yield crosses neither a virtual call nor
        // a call that may throw, which runs through the page's script.
        const duration<double> left = m_nextFrame - steady_clock::now();
        engine::web::YieldFrame(left.count());
#endif
    }
}

void Frontend::Finish(engine::Engine& engine) {
    if (!m_options.screenshot.empty() && m_options.screenshotAtFrame < 0 && !m_screenshotDone && m_lastFrame > 0) {
        m_backend->Capture(engine, m_options.screenshot);
        m_screenshotDone = true;
    }
}
