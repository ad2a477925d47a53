#include "app/Backend.h"
#include "app/Options.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/RenderList.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlOffscreen.h"
#include "engine/sdl/SdlText.h"
#include "engine/sdl/SdlWindow.h"
#if __EMSCRIPTEN__
#include "engine/web/Browser.h"
#endif

namespace {

class SdlBackend final : public Backend {
public:
    explicit SdlBackend(const Options& options) : m_dataDir(options.dataDir) {
        if (options.headless) return;
        m_window = std::make_unique<engine::sdl::SdlWindow>();
#if __EMSCRIPTEN__
        engine::web::PrepareSdl();
        const auto [pageWidth, pageHeight] = engine::web::PageSize();
        const bool opened = m_window->Open("Drawfix", pageWidth, pageHeight);
#else
        const bool opened = m_window->Open("Drawfix");
#endif
        if (opened) {
            if (auto icon = engine::Image::LoadPng(engine::Assets::GeneratedRoot() + "/ui/icons/app_icon.png"))
                m_window->SetIcon(*icon);
            return;
        }
        m_window.reset(); // the window logged why; the run goes on headless if it has a limit
    }

    bool Windowed() const override { return m_window != nullptr; }

    void Attach(engine::Engine& engine) override {
        // Headless too: text is measured and broken as the window would show it.
        engine::sdl::InstallTextRasterizer();
        if (!m_window) return;
#if __EMSCRIPTEN__
        engine.SetPlatform(std::make_unique<engine::web::BrowserPlatform>(
            [window = m_window.get()] { return window->GameSize(); }));
#else
        engine.SetPlatform(std::make_unique<engine::sdl::SdlPlatform>(m_window.get()));
#endif
        // In the page the sound starts on the first touch (the page's script resumes it).
        engine::sdl::InstallAudio(engine.Audio());
    }

    bool PumpEvents(engine::Engine& engine) override { return !m_window || m_window->PumpEvents(engine); }

    void Draw(engine::Engine& engine) override {
        if (m_window) m_window->Draw(engine::BuildRenderList(engine.ActiveScene(), m_window->GameSize()));
    }

    void Present() override {
        if (m_window) m_window->Flip();
    }

    bool Capture(engine::Engine& engine, const std::string& path) override {
        if (m_window) {
            auto img = m_window->ReadPixels();
            if (img && img->SavePng(path)) return true;
            engine::Log::Error("Cannot write the screenshot '" + path + "'.");
            return false;
        }
        if (!m_offscreen) m_offscreen = std::make_unique<engine::sdl::SdlOffscreen>();
        auto list = engine::BuildRenderList(engine.ActiveScene(), engine.GetPlatform().ScreenSize());
        return m_offscreen->Save(list, path);
    }

#if __EMSCRIPTEN__
    void WaitUntil(std::chrono::steady_clock::time_point) override {
        // What was saved this frame goes to the browser's storage before the page gets the thread back.
        engine::web::FlushStorageIfChanged(m_dataDir);
    }
#endif

private:
    std::string m_dataDir;
    std::unique_ptr<engine::sdl::SdlWindow> m_window;
    std::unique_ptr<engine::sdl::SdlOffscreen> m_offscreen;
};

} // namespace

std::unique_ptr<Backend> MakeSdlBackend(const Options& options) { return std::make_unique<SdlBackend>(options); }
