#include "app/GameRunner.h"
#include "app/DemoScene.h"
#include "app/Frontend.h"
#include "app/MemoryProbe.h"
#include "app/QuitSignal.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <unistd.h>

#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/PrefStore.h"
#include "engine/Random.h"
#include "engine/Template.h"
#include "engine/TextBreaks.h"
#include "engine/headless/InputScript.h"
#include "engine/ui/Pointer.h"
#include "game/core/AppManager.h"
#include "game/core/EventManager.h"
#include "game/core/ConfigManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventTrace.h"
#include "game/debug/AutoPlayer.h"
#include "game/debug/DeadEndWatch.h"
#include "game/debug/FPS.h"
#include "game/levels/LevelConfig.h"
#include "game/effects/pool/EffectManager.h"
#include "game/ui/SaveWarning.h"
#include "game/ui/screens/SettingsPanel.h"
#include "sdk/Tallo.h"

namespace fs = std::filesystem;

namespace {

fs::path ExecutableDir() {
    std::error_code ec;
    auto p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : p.parent_path();
}

// A folder of the game's data: beside the executable (a build tree), else where an
// installation puts it (PREFIX/bin/drawfix reads PREFIX/share/drawfix/NAME).
std::optional<fs::path> DataFolder(const char* name) {
    const fs::path exe = ExecutableDir();
    for (const fs::path& dir : {exe / name, exe.parent_path() / "share" / "drawfix" / name})
        if (fs::is_directory(dir)) return dir;
    return std::nullopt;
}

std::string AuthoredAssets(const Options& o) {
    if (!o.assetsDir.empty()) return o.assetsDir;
    if (const char* env = std::getenv("DRAWFIX_ASSETS"); env && *env) return env;
    if (auto dir = DataFolder("assets")) return dir->string();
    return DRAWFIX_SOURCE_ASSETS;
}

std::string GeneratedAssets(const Options& o) {
    if (!o.generatedDir.empty()) return o.generatedDir;
    return DataFolder("generated").value_or(ExecutableDir() / "generated").string();
}

// Prints the level sequence the remote switches select: index, key, tutorial flag.
int ListLevels(engine::Engine& engine) {
    for (int i = 0; i < 100 && !Tallo::isInitialized(); ++i) {
        Tallo::Step();
        engine.StepVirtual();
    }
    auto* sequence = ProjectContext::Installer().m_configManager->GetLevelSequence();
    if (!sequence || sequence->Count() == 0) {
        std::fprintf(stderr, "drawfix: the level sequence is empty (were the levels compiled?)\n");
        return 1;
    }
    for (int i = 0; i < sequence->Count(); ++i) {
        const auto& level = *sequence->Levels[static_cast<size_t>(i)];
        std::printf("%3d  %-28s %s\n", i, level.Key().c_str(), level.IsTutorial() ? "tutorial" : "-");
    }
    return 0;
}

} // namespace

int RunGame(const Options& o) noexcept {
    engine::Log::SetEcho(true);
    engine::Log::SetEchoLevel(engine::LogLevel::Warning);
    if (!o.logFile.empty()) engine::Log::SetFile(o.logFile);
    engine::Assets::SetRoots(AuthoredAssets(o), GeneratedAssets(o));
    engine::Log::Info("Assets: " + engine::Assets::AuthoredRoot() + "; generated: " + engine::Assets::GeneratedRoot());
    if (o.seed >= 0) engine::Random::Seed(static_cast<uint64_t>(o.seed));

    Frontend frontend(o);
    // A window was wanted and none could open: a run with nothing to end it would go on
    // unseen, using a whole core, until killed.
    const bool bounded = o.frames >= 0 || o.seconds >= 0 || o.listLevels || !o.screenshot.empty() ||
                         (o.autoplay && o.levels > 0);
    if (!o.headless && !frontend.Windowed() && !bounded) {
        std::fprintf(stderr, "drawfix: no window to play in. Without one the game runs with --headless and a "
                             "limit (--frames N, --seconds S, --screenshot FILE or --autoplay --levels N).\n");
        return 1;
    }
    long long frameLimit = o.frames;
    double secondsLimit = o.seconds;
    // A headless shot with nothing else to end the run: the last frame of a short run.
    constexpr double kShotSeconds = 10;
    if (!frontend.Windowed() && !o.screenshot.empty() && frameLimit < 0 && secondsLimit < 0 &&
        o.screenshotAtFrame < 0 && !(o.autoplay && o.levels > 0)) {
        secondsLimit = kShotSeconds;
        engine::Log::Info("No limit given: the screenshot is taken after 10 s of game time.");
    }

    autoplay::RegisterScriptCommands();
    std::optional<engine::headless::InputScript> script;
    if (!o.script.empty()) {
        std::string error;
        script = engine::headless::InputScript::Load(o.script, error);
        if (!script) {
            engine::Log::Error(error);
            return 2;
        }
    }

    std::string dataDir = engine::ResolveDataDirectory(o.dataDir);
    // Outlives the game scene and the managers, which read it until the end.
    engine::ScopedPrefStore prefs(engine::PrefStore::Open(dataDir));
    // A designer's shortcut to a level: the game loads the stored level when play starts.
    if (o.startLevel > 0) engine::PrefStore::Current().SetInt(DataManager::Level_Key, static_cast<int>(o.startLevel - 1));

    // The managers outlive the engine's scene: components that unsubscribe when they
    // are disabled at shutdown still find them.
    struct ForgetManagersLast {
        ~ForgetManagersLast() {
            autoplay::SetScriptData(nullptr); // a later script's "drawhint" must not reach them
            ProjectContext::Reset();
        }
    } forgetManagersLast;
    engine::Engine engine(frontend.MakeClock());
    frontend.Attach(engine);
    UI::Elements::SettingsPanel::s_debugButtonForced = o.debugButton;
    engine.RegisterScene("Loading", [](engine::Scene& s) {
        s.CreateObject("Loading").AddComponent<LoadingScene>();
        // The loading bar; the logo screen of the game scene goes on from where it stops.
        if (auto bar = engine::Template::Load("ui/screens/Loading.json")) bar->Instantiate(s);
    });
    engine.RegisterScene("Game", [showFps = o.showFps](engine::Scene& s) {
        // A 10-unit level picture fits the width of a portrait screen with a margin.
        auto& camera = s.CreateObject("Main Camera").AddComponent<engine::Camera>();
        camera.orthographicSize = 10.f;
        // Before the application: the judge, the levels and the screens ask for both.
        PoolEffects::EffectManager::CreateInScene(s, ProjectContext::Container(), ProjectContext::Store(),
                                                  "config/PoolEffects.json");
        s.CreateObject("EventSystem").AddComponent<engine::PointerInputModule>();
        s.CreateObject("LoadGame").AddComponent<LoadGame>();
        if (showFps) s.CreateObject("FPS").AddComponent<FPS>();
        s.CreateObject("Save Warning").AddComponent<SaveWarning>();
    });

    TalloSettings sdk;
    sdk.dataDir = dataDir;
    sdk.remoteConfigFile = o.remoteConfig;
    sdk.assetsDir = engine::Assets::AuthoredRoot();
    sdk.settingsFile = o.sdkSettings;
    TalloApp::init(sdk);
    // Lines of text break by the rules of the language the strings are in.
    engine::SetTextLanguage(std::string(TalloLanguageCode(Tallo::language())));

    std::unique_ptr<EventTrace> trace;
    if (!o.traceEvents.empty()) {
        // Built before any manager subscribes, so the trace sees every raise first.
        trace = std::make_unique<EventTrace>(*ProjectContext::Installer().m_eventManager, o.traceEvents);
        // A started level is traced with its number and key.
        EventTrace::SetContextProvider([data = ProjectContext::Installer().m_dataManager.get()](const std::string& event) {
            nlohmann::json extra;
            // A good line's stars are in the store when OnLineGood is raised.
            if (event == "OnLineGood") extra["stars"] = data->LineRating;
            if (event != "OnLevelStarted") return extra;
            auto level = data->CurrentLevel();
            extra["level"] = level.levelNumber;
            extra["key"] = level.config ? level.config->Key() : std::string();
            extra["stored"] = data->LevelNumber();
            return extra;
        });
        if (!trace->Ok()) {
            engine::Log::Error("Cannot write the event trace '" + o.traceEvents + "'.");
            return 2;
        }
        if (!o.killAtEvents.empty()) trace->KillAfter(o.killAtEvents, o.killAtSet, o.killAtNth, o.killAtFrames);
    }

    if (o.listLevels) return ListLevels(engine);

    autoplay::SetScriptData(ProjectContext::Installer().m_dataManager.get());
    std::unique_ptr<AutoPlayer> player;
    if (o.autoplay) {
        auto policy = o.autoplayPolicy == "mixed"    ? AutoPlayer::Policy::Mixed
                      : o.autoplayPolicy == "random" ? AutoPlayer::Policy::Random
                                                     : AutoPlayer::Policy::Good;
        player = std::make_unique<AutoPlayer>(*ProjectContext::Installer().m_eventManager,
                                              *ProjectContext::Installer().m_dataManager, policy,
                                              static_cast<int>(o.levels));
        player->SetPreferred(o.autoplayPrefer);
        player->SetAds(ProjectContext::Installer().m_talloController.get());
    }
    std::optional<autoplay::DeadEndWatch> deadEnds;
    if (o.deadEndBound > 0) deadEnds.emplace(o.deadEndBound, ProjectContext::Installer().m_talloController.get());
    std::unique_ptr<MemoryProbe> memory;
    if (o.memoryEvery > 0)
        memory = std::make_unique<MemoryProbe>(*ProjectContext::Installer().m_eventManager, engine,
                                              static_cast<int>(o.memoryEvery));

    engine.RegisterScene("Demo", BuildDemoScene);
    engine.LoadSceneAsync(o.demoScene ? "Demo" : "Loading");
    long long framesRun = 0;
    for (long long frame = 0;; ++frame) {
        if (frameLimit >= 0 && frame >= frameLimit) break;
        if (secondsLimit >= 0 && engine.Time().GameTime() >= secondsLimit - 1e-9) break;
        if (frameLimit < 0 && secondsLimit < 0 && frontend.ScreenshotDone()) break;
        if (QuitSignal() || !frontend.BeginFrame(engine)) break;
        Tallo::Step();
        if (script) script->Apply(engine.Input(), engine.GetPlatform().ScreenSize(), engine.Time().UnscaledTime());
        if (player) {
            player->BeforeFrame(engine);
            if (player->Done()) engine.RequestQuit();
            if (player->Stalled()) {
                engine::Log::Error("The scripted player found no level to play for a long time; the run ends.");
                engine.RequestQuit();
            }
        }
        if (frontend.Windowed())
            engine.Step();
        else
            engine.StepVirtual();
        frontend.EndFrame(engine, frame + 1);
        framesRun = frame + 1;
        if (deadEnds) deadEnds->AfterFrame(engine, *ProjectContext::Installer().m_dataManager);
        if (trace) trace->Tick();
        if (engine.QuitRequested() || QuitSignal()) break;
    }
    if (deadEnds) deadEnds->Finish();
    if (deadEnds)
        std::printf("dead ends: %d; longest wait %.1f s; at the end: %s\n", deadEnds->DeadEnds(),
                    deadEnds->LongestWait(), deadEnds->Last().how.c_str());
    if (player && o.autoplayPolicy == "random")
        std::printf("random player: seed %lld, %lld frames, %.0f s of game time, %d controls pressed, %d strokes\n",
                    o.seed, framesRun, engine.Time().GameTime(), player->ControlsPressed(), player->Strokes());
    frontend.Finish(engine);
    engine.DrainWorker();
    const bool traceWritten = !trace || trace->WritesOk();
    trace.reset();
    EventTrace::SetContextProvider(nullptr);
    if (int signal = QuitSignal()) {
        engine::Log::Info("Stopped by signal " + std::to_string(signal) + ".");
        return 128 + signal; // the shell's way of saying which signal ended it
    }
    // A run stopped by a signal owes no screenshot; one that ran its course does.
    if (!o.screenshot.empty() && o.screenshotAtFrame > 0 && !frontend.ScreenshotDone()) {
        engine::Log::Error("No screenshot was written: the run ended at frame " +
                           std::to_string(engine.Time().FrameCount()) + ", before --at-frame " +
                           std::to_string(o.screenshotAtFrame) + ".");
        return 2;
    }
    if (!traceWritten) {
        engine::Log::Error("The event trace '" + o.traceEvents + "' could not be written in full (" +
                           "the device is full or failing).");
        return 2;
    }
    return 0;
}
