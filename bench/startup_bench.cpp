// Start-up of the real game, headless, from a fresh data directory: the engine, the
// SDK, the loading scene, the managers and the screens, up to the first frame with
// the logo screen shown and on to its Play button fully shown. The virtual clock
// makes waiting free, so the times are the work of start-up and of the frames
// between, nothing else.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>

#include "app/GameRunner.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/headless/InputScript.h"
#include "game/core/AppManager.h"
#include "game/debug/ScreenButtons.h"
#include "game/levels/LevelConfig.h"
#include "game/ui/ButtonController.h"
#include "game/ui/screens/LogoUi.h"
#include "sdk/Tallo.h"
#include "HeadlessGame.h"

namespace {

using Clock = std::chrono::steady_clock;

// What the script step below saw of one run.
struct Milestones {
    Clock::time_point begin;
    double toLogo = -1, toPlay = -1; // seconds of wall time
    long long frames = 0;
};
Milestones g_run;

// "startupmark": notes when the logo screen is first shown and when its Play button
// is fully shown, then ends the run.
class StartupMark : public engine::headless::ScriptStep {
public:
    Result Frame(engine::headless::ScriptContext&) override {
        ++g_run.frames;
        auto& scene = engine::Engine::Get().ActiveScene();
        const double now = std::chrono::duration<double>(Clock::now() - g_run.begin).count();
        for (auto* root : scene.Roots()) {
            auto* logo = root->ActiveInHierarchy() ? root->GetComponent<UI::LogoUi>() : nullptr;
            if (!logo || !logo->IsShowed()) continue;
            if (g_run.toLogo < 0) g_run.toLogo = now;
            if (logo->m_playButton && autoplay::FullyShown(*logo->m_playButton)) {
                g_run.toPlay = now;
                engine::Engine::Get().RequestQuit();
                return Result::Done;
            }
        }
        return Result::Continue;
    }
};

const bool kRegistered = [] {
    engine::headless::InputScript::RegisterCommand(
        "startupmark", [](const std::vector<std::string>&, std::string&) -> std::unique_ptr<engine::headless::ScriptStep> {
            return std::make_unique<StartupMark>();
        });
    return true;
}();

void BM_StartupToLogo(benchmark::State& state) {
    TempDir dir;
    double logo = 0, play = 0;
    long long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Options o = bench::HeadlessGame(dir, "startupmark\n");
        bench::ForgetLoadedState();
        g_run = Milestones{};
        state.ResumeTiming();
        g_run.begin = Clock::now();
        RunGame(o);
        state.PauseTiming();
        engine::Log::SetEcho(false);
        if (g_run.toPlay < 0) state.SkipWithError("the Play button never came");
        logo += g_run.toLogo;
        play += g_run.toPlay;
        frames += g_run.frames;
        bench::ForgetLoadedState();
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["to_logo_ms"] = 1000 * logo / n;
    state.counters["to_play_ms"] = 1000 * play / n;
    state.counters["frames"] = static_cast<double>(frames) / n;
}
BENCHMARK(BM_StartupToLogo)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
