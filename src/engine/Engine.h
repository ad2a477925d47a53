#pragma once
// The engine instance: time, the active scene, routines, wall-clock delays, work
// on a worker thread with completion on the main thread, pointer input and the
// platform services of the backend. One instance is current at a time.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <condition_variable>
#include <deque>
#include <vector>

#include "engine/Audio.h"
#include "engine/Event.h"
#include "engine/Input.h"
#include "engine/Routines.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"

namespace engine {

// What the game needs of the device; backends fill it in.
class Platform {
public:
    virtual ~Platform();
    virtual std::string SystemLanguage() const; // ISO 639-1 code, from the environment
    // Opens an http or https address with the desktop's opener; anything else is refused.
    virtual bool OpenUrl(const std::string& url);
    // Openers started and not yet ended; ended ones are collected here, so none is
    // left behind as a zombie process over a long session.
    size_t RunningOpeners();
    // A light haptic pulse. Without a haptic device: nothing, with one log line.
    virtual void HapticPulse();
    virtual bool HasHaptics() const { return false; }
    int HapticPulseCount() const { return m_hapticPulses; }
    // Screen size in pixels and the safe area inside it (pixels from the bottom-left).
    virtual Vec2 ScreenSize() const { return {1080, 1920}; }
    virtual Rect SafeArea() const {
        Vec2 s = ScreenSize();
        return {0, 0, s.x, s.y};
    }

protected:
    int m_hapticPulses = 0;
    bool m_hapticNoticeLogged = false;

private:
    std::vector<int> m_openers; // process ids
};

class Engine {
public:
    explicit Engine(std::unique_ptr<Clock> clock = std::make_unique<VirtualClock>());
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Get();
    static bool HasCurrent();

    engine::Time& Time() { return m_time; }
    const Clock& GetClock() const { return *m_clock; }
    VirtualClock* Virtual() { return dynamic_cast<VirtualClock*>(m_clock.get()); }
    RoutineScheduler& Routines() { return m_routines; }
    engine::Input& Input() { return m_input; }
    AudioMixer& Audio() { return m_audio; }
    engine::Platform& GetPlatform() { return *m_platform; }
    void SetPlatform(std::unique_ptr<engine::Platform> p) { m_platform = std::move(p); }

    int TargetFrameRate() const { return m_targetFrameRate; }
    void SetTargetFrameRate(int fps) { m_targetFrameRate = fps > 0 ? fps : 30; }

    // Scenes: builders registered by name; loading one replaces the active scene
    // at the start of the next frame.
    void RegisterScene(const std::string& name, std::function<void(Scene&)> build);
    struct SceneLoad {
        bool done = false;
    };
    std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);
    Scene& ActiveScene() { return *m_scene; }

    // A callback after this many seconds of unscaled time, on the main thread. It is
    // dropped if its owner is gone by then; the owner is what the callback reaches.
    void Delay(const Trackable& owner, double seconds, std::function<void()> fn);
    // Runs fn on the main thread at the start of the next frame; callable from any thread.
    void Post(std::function<void()> fn);
    // Runs work on the worker thread, then done on the main thread.
    void RunAsync(std::function<void()> work, std::function<void()> done);

    // Focus notification of the application window.
    Event<bool> FocusChanged;
    // The application is paused while its window has no focus or is minimised; the
    // window sets it, components that pause read it each frame.
    bool ApplicationPaused() const { return m_applicationPaused; }
    void SetApplicationPaused(bool paused) { m_applicationPaused = paused; }

    // Runs one frame: advances the clock by its real delta (headless: one frame
    // of the target rate), then completions, fixed steps, updates, routines,
    // late updates and end-of-frame destruction.
    void Step();
    // Advances the virtual clock by one frame at the target rate and steps. On the
    // virtual clock, work handed to the worker thread is finished before the next
    // frame, so a headless run does not depend on how fast this machine decodes.
    void StepVirtual();
    // Steps virtual frames until the condition holds or the frame budget runs out.
    bool RunUntil(const std::function<bool()>& condition, int maxFrames = 100000);
    void RunFrames(int frames);
    void RunSeconds(double seconds);
    // Waits for outstanding worker jobs (tests and shutdown).
    void DrainWorker();

    Event<> FrameEnded;

    // Asks the main loop to stop after the current frame.
    void RequestQuit() { m_quitRequested = true; }
    bool QuitRequested() const { return m_quitRequested; }

private:
    void WorkerLoop();
    void RunPosted();
    void RunDelays();

    std::unique_ptr<Clock> m_clock;
    engine::Time m_time;
    RoutineScheduler m_routines{m_time};
    engine::Input m_input;
    AudioMixer m_audio;
    std::unique_ptr<engine::Platform> m_platform;
    int m_targetFrameRate = 30;
    bool m_quitRequested = false;
    bool m_applicationPaused = false;
    double m_lastClock = 0;

    std::unique_ptr<Scene> m_scene;
    std::map<std::string, std::function<void(Scene&)>> m_sceneBuilders;
    std::string m_pendingScene;
    std::shared_ptr<SceneLoad> m_pendingLoad;

    struct DelayEntry {
        double due;
        uint64_t seq;
        std::function<void()> fn;
        std::weak_ptr<void> owner;
    };
    std::vector<DelayEntry> m_delays;
    uint64_t m_delaySeq = 0;

    std::mutex m_postMutex;
    std::vector<std::function<void()>> m_posted;

    std::mutex m_workMutex;
    std::condition_variable m_workCv;
    std::condition_variable m_idleCv;
    std::deque<std::function<void()>> m_work;
    int m_workBusy = 0;
    bool m_stopWorker = false;
    std::thread m_worker;
};

} // namespace engine
