// What painting a frame of the real game costs on SDL's software renderer, at the
// size of the default window (540 x 960): the home screen and level 1, painted
// whole, painted again when nothing changed, and while a line is drawn (two
// frames of one stroke, one after the other). The frames are taken from the game
// run headless. LevelStill also says what the next level's preload then holds decoded.
#if DRAWFIX_HAVE_SDL
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "engine/Engine.h"
#include "engine/RenderList.h"
#include "engine/Resources.h"
#include "engine/Texture.h"
#include <vector>
#include "engine/headless/InputScript.h"
#include "engine/sdl/SdlRenderer.h"
#include "HeadlessGame.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;

std::map<std::string, engine::RenderList> g_frames;
std::map<std::string, size_t> g_cachedImageBytes; // decoded images cached when the frame was taken

// "rendercapture NAME": keeps this frame's render list under NAME.
class RenderCapture : public engine::headless::ScriptStep {
public:
    explicit RenderCapture(std::string name) : m_name(std::move(name)) {}
    Result Frame(engine::headless::ScriptContext&) override {
        // At the game's own screen size, which the painter fits into the window's viewport.
        auto& engine = engine::Engine::Get();
        g_frames[m_name] = engine::BuildRenderList(engine.ActiveScene(), engine.GetPlatform().ScreenSize());
        g_cachedImageBytes[m_name] = engine::Resources::CachedImageBytes();
        return Result::Done;
    }

private:
    std::string m_name;
};

const bool kRegistered = [] {
    engine::headless::InputScript::RegisterCommand(
        "rendercapture", [](const std::vector<std::string>& args, std::string& error)
                             -> std::unique_ptr<engine::headless::ScriptStep> {
            if (args.size() != 1) {
                error = "rendercapture takes a name";
                return nullptr;
            }
            return std::make_unique<RenderCapture>(args[0]);
        });
    return true;
}();

const engine::RenderList& Frame(const std::string& name) {
    if (g_frames.empty()) {
        TempDir dir;
        Options o = bench::HeadlessGame(dir, "wait 150\nrendercapture home\nclick Play\nwait 150\nrendercapture level\n"
                                             "down 30% 50%\nmove 60% 52% 20\nwait 2\nrendercapture stroke1\nmove 70% 58% 3\nwait 2\n"
                                             "rendercapture stroke2\nup\n");
        o.frames = 400;
        bench::ForgetLoadedState();
        RunGame(o);
        engine::Log::SetEcho(false);
    }
    static const engine::RenderList kNone;
    auto it = g_frames.find(name);
    return it == g_frames.end() ? kNone : it->second;
}

struct SoftwareTarget {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SoftwareTarget() {
        if (!SDL_WasInit(SDL_INIT_VIDEO)) setenv("SDL_VIDEODRIVER", "dummy", 0);
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    }
    ~SoftwareTarget() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
};

// Texture bytes the frame draws from, each texture once, as the renderer holds them.
double TextureMegabytes(const engine::RenderList& list) {
    std::set<const engine::Texture*> seen;
    double bytes = 0;
    for (const auto& cmd : list.commands)
        if (cmd.mesh.texture && seen.insert(cmd.mesh.texture.get()).second)
            bytes += 4.0 * cmd.mesh.texture->Width() * cmd.mesh.texture->Height();
    return bytes / (1024 * 1024);
}

// Image bytes the cache gains when a level's template is loaded ahead, as a good line
// loads the next one, after the painter has drawn level 1: the third level's, which the
// run that took the frames did not load (its good line loaded the second).
double NextLevelMegabytes() {
    namespace fs = std::filesystem;
    std::vector<std::string> levels;
    for (const auto& e : fs::directory_iterator(DRAWFIX_BINARY_DIR "/generated/levels"))
        if (fs::exists(e.path() / "level.json")) levels.push_back(e.path().filename().string());
    std::sort(levels.begin(), levels.end());
    if (levels.size() < 3) return 0;
    const size_t before = engine::Resources::CachedImageBytes();
    size_t after = before;
    bool loaded = false;
    {
        engine::Engine engine;
        auto op = engine::Resources::LoadTemplateAsync("levels/" + levels[2] + "/level.json");
        engine.DrainWorker();
        engine.StepVirtual();
        after = engine::Resources::CachedImageBytes();
        loaded = op->GetStatus() == engine::AsyncOperation::Status::Succeeded;
    }
    engine::Resources::UnloadUnused(); // the template gone, so that the next run decodes again
    return loaded ? double(after - before) / (1024 * 1024) : -1;
}

enum class Painter { Whole, Retained };

// Paints the named frames in turn, every iteration one frame; the retained painter
// paints on its back buffer, as in a window whose present keeps it.
void BM_PaintFrame(benchmark::State& state, std::vector<const char*> names, Painter kind) {
    std::vector<const engine::RenderList*> frames;
    for (const char* name : names) frames.push_back(&Frame(name));
    SoftwareTarget target;
    for (const auto* f : frames)
        if (f->commands.empty() || !target.renderer) {
            state.SkipWithError("no frame or no renderer");
            return;
        }
    using Mode = engine::sdl::SdlRenderer::Mode;
    engine::sdl::SdlRenderer painter(target.renderer, kind == Painter::Whole ? Mode::Immediate : Mode::Retained);
    painter.AllowKeptBackBuffer(true);
    if (kind == Painter::Retained) { // as the window paints: pictures fitted to it, pixels released once uploaded
        painter.FitTexturesToViewport(true);
        painter.ReleasePixelsOnceUploaded(true);
    }
    const engine::sdl::Viewport vp{0, 0, kWidth, kHeight};
    for (int i = 0; i < 3; ++i) painter.Draw(*frames[0], vp); // past the back buffer's check
    double repainted = 0;
    size_t next = 0;
    for (auto _ : state) {
        next = (next + 1) % frames.size();
        painter.Draw(*frames[next], vp);
        SDL_RenderFlush(target.renderer);
        const auto& r = painter.LastRepaint();
        repainted += r.Empty() ? 0.0 : double(r.x1 - r.x0) * (r.y1 - r.y0) / (kWidth * kHeight);
    }
    if (kind == Painter::Retained && !painter.PaintsOnKeptBackBuffer()) state.SkipWithError("the back buffer was not kept");
    state.counters["commands"] = static_cast<double>(frames[0]->commands.size());
    state.counters["texture_MB"] = TextureMegabytes(*frames[0]);
    // What the renderer keeps uploaded after painting, and the decoded images the game still caches.
    state.counters["uploaded_MB"] = static_cast<double>(painter.UploadedTextureBytes()) / (1024 * 1024);
    state.counters["image_cache_MB"] = static_cast<double>(g_cachedImageBytes[names[0]]) / (1024 * 1024);
    // Decoded images still held once painted: with the window's painter, the texture bytes
    // resident for the screen are uploaded_MB plus this.
    state.counters["image_cache_after_MB"] = static_cast<double>(engine::Resources::CachedImageBytes()) / (1024 * 1024);
    state.counters["repainted"] = repainted / static_cast<double>(state.iterations());
    if (kind == Painter::Retained && std::string(names[0]) == "level") state.counters["next_level_MB"] = NextLevelMegabytes();
}

BENCHMARK_CAPTURE(BM_PaintFrame, HomeWhole, {"home"}, Painter::Whole)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PaintFrame, HomeStill, {"home"}, Painter::Retained)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PaintFrame, LevelWhole, {"level"}, Painter::Whole)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PaintFrame, LevelStill, {"level"}, Painter::Retained)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PaintFrame, DrawingWhole, {"stroke1", "stroke2"}, Painter::Whole)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PaintFrame, DrawingRetained, {"stroke1", "stroke2"}, Painter::Retained)
    ->Unit(benchmark::kMicrosecond);

} // namespace
#endif
