/*
 * Runs the game frame by frame: Step reads the clock, swaps in a requested scene, runs posted and
 * delayed callbacks, then updates the scene and its routines. Worker jobs run on a second thread
 * and come back to the main thread through the posted queue. The work queue and the posted queue
 * each have their own mutex, while the delays and scenes are touched without a lock and belong to
 * the main thread. The platform part finds the language, starts the address opener and collects
 * its ended processes.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>

#include "engine/Log.h"

extern char** environ;

namespace engine {
namespace {
Engine* g_current = nullptr;
}

std::string Platform::SystemLanguage() const {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string s(v);
        if (s == "C" || s == "POSIX" || s.rfind("C.", 0) == 0) return "en";
        // Keeps the two letters of the language, so "de_DE.UTF-8" gives "de".
        return s.substr(0, std::min<size_t>(2, s.size()));
    }
    return "en";
}

bool Platform::OpenUrl(const std::string& url) {
    // Only web addresses, handed to the opener as one argument; no shell ever sees them.
    bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    // Spaces and control characters refuse the address; bytes above 0x7f pass.
    bool clean = std::none_of(url.begin(), url.end(), [](unsigned char ch) { return ch < 0x21 || ch == 0x7f; });
    if (!web || !clean || url.size() > 2048) {
        Log::Warning("Refused to open an address that is not http or https.");
        return false;
    }
    const char* opener = std::getenv("DRAWFIX_URL_OPENER");
    std::string program = opener && *opener ? opener : "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    RunningOpeners(); // collects the ones that ended since the last link
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        Log::Warning("Could not start the web address opener " + program + ".");
        return false;
    }
    m_openers.push_back(pid);
    return true;
}

size_t Platform::RunningOpeners() {
    // With WNOHANG, waitpid returns 0 for a process still running, which stays listed. ECHILD
    // means there is no such child left to collect, so that entry goes too.
    std::erase_if(m_openers, [](pid_t pid) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        return r == pid || (r < 0 && errno == ECHILD);
    });
    return m_openers.size();
}

// Never waits: an opener still running at exit is collected by the system.
Platform::~Platform() { RunningOpeners(); }

void Platform::HapticPulse() {
    // Counted even without a device, so the count shows the pulses asked for.
    ++m_hapticPulses;
    if (HasHaptics() || m_hapticNoticeLogged) return;
    m_hapticNoticeLogged = true;
    Log::Info("No haptic device; vibration is silent.");
}

Engine::Engine(std::unique_ptr<Clock> clock)
    : m_clock(std::move(clock)), m_platform(std::make_unique<Platform>()), m_scene(std::make_unique<Scene>("Empty")) {
    // The first Step measures its delta from here, not from the clock's zero.
    m_lastClock = m_clock->Now();
    g_current = this;
#if !DRAWFIX_NO_THREADS
    m_worker = std::thread([this] { WorkerLoop(); });
#endif
}

// The worker is joined first, and it finishes the queued jobs before it returns. The scene goes
// while this engine is still current, so destructors in it can still call Engine::Get.
Engine::~Engine() {
    {
        std::lock_guard lock(m_workMutex);
        m_stopWorker = true;
    }
    m_workCv.notify_all();
    if (m_worker.joinable()) m_worker.join();
    m_scene.reset();
    if (g_current == this) g_current = nullptr;
}

Engine& Engine::Get() {
    if (!g_current) {
        Log::Error("No engine is running.");
        std::abort();
    }
    return *g_current;
}

bool Engine::HasCurrent() { return g_current != nullptr; }

void Engine::RegisterScene(const std::string& name, std::function<void(Scene&)> build) {
    m_sceneBuilders[name] = std::move(build);
}

// Only notes the request; Step builds the scene. The returned SceneLoad becomes done even if the
// name has no builder, in which case the new scene stays empty.
std::shared_ptr<Engine::SceneLoad> Engine::LoadSceneAsync(const std::string& name) {
    m_pendingScene = name;
    m_pendingLoad = std::make_shared<SceneLoad>();
    return m_pendingLoad;
}

void Engine::Delay(const Trackable& owner, double seconds, std::function<void()> fn) {
    // A negative delay counts as zero. The sequence number keeps callbacks due at the same time in
    // the order they were added.
    m_delays.push_back({m_time.UnscaledTime() + std::max(0.0, seconds), ++m_delaySeq, std::move(fn), owner.AliveToken()});
}

void Engine::Post(std::function<void()> fn) {
    std::lock_guard lock(m_postMutex);
    m_posted.push_back(std::move(fn));
}

void Engine::RunAsync(std::function<void()> work, std::function<void()> done) {
#if DRAWFIX_NO_THREADS
    // Without threads the work runs at once; its result still arrives on a later frame.
    if (work) work();
    Post(std::move(done));
    return;
#endif
    {
        std::lock_guard lock(m_workMutex);
        // done is posted only after work returns, so it can use what work produced.
        m_work.push_back([this, work = std::move(work), done = std::move(done)]() mutable {
            if (work) work();
            Post(std::move(done));
        });
    }
    m_workCv.notify_one();
}

void Engine::WorkerLoop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_workMutex);
            m_workCv.wait(lock, [&] { return m_stopWorker || !m_work.empty(); });
            // Stopping does not discard jobs: the loop ends only once the queue is empty.
            if (m_stopWorker && m_work.empty()) return;
            job = std::move(m_work.front());
            m_work.pop_front();
            // Raised under the same lock as the pop, so DrainWorker cannot see an empty queue
            // while a job is still to run.
            ++m_workBusy;
        }
        job();
        {
            std::lock_guard lock(m_workMutex);
            --m_workBusy;
        }
        m_idleCv.notify_all();
    }
}

// On return the jobs have run, but their done callbacks are only posted; RunPosted calls them in
// the next Step.
void Engine::DrainWorker() {
    std::unique_lock lock(m_workMutex);
    m_idleCv.wait(lock, [&] { return m_work.empty() && m_workBusy == 0; });
}

void Engine::RunPosted() {
    std::vector<std::function<void()>> posted;
    {
        std::lock_guard lock(m_postMutex);
        // The callbacks run from a local list without the lock, so they may call Post themselves;
        // what they add waits for the next frame.
        posted.swap(m_posted);
    }
    for (auto& fn : posted)
        if (fn) fn();
}

void Engine::RunDelays() {
    if (m_delays.empty()) return;
    double now = m_time.UnscaledTime();
    std::vector<DelayEntry> due;
    for (auto it = m_delays.begin(); it != m_delays.end();) {
        if (it->due <= now + 1e-9) {
            // Due entries leave m_delays before any callback runs, since a callback may call Delay
            // and change that vector.
            due.push_back(std::move(*it));
            it = m_delays.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(due.begin(), due.end(), [](const DelayEntry& a, const DelayEntry& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (auto& e : due) {
        // Checked right before each call, because an earlier callback in this batch may have
        // destroyed the owner.
        if (e.owner.expired()) continue;
        e.fn();
    }
}

// The order matters: posted and delayed callbacks come before Start and the updates, so the scene
// sees their effects in the same frame. Routines step between Update and LateUpdate, and destroyed
// objects are flushed after FrameEnded. Time spent building a scene falls into the next frame's
// delta, as the clock is read first.
void Engine::Step() {
    double now = m_clock->Now();
    double delta = now - m_lastClock;
    m_lastClock = now;

    if (!m_pendingScene.empty()) {
        // The request is taken out before the builder runs, so a builder may ask for another
        // scene, which loads on the next Step.
        auto name = std::move(m_pendingScene);
        m_pendingScene.clear();
        auto load = std::move(m_pendingLoad);
        m_scene.reset();
        m_scene = std::make_unique<Scene>(name);
        auto it = m_sceneBuilders.find(name);
        if (it != m_sceneBuilders.end())
            it->second(*m_scene);
        else
            Log::Error("Scene '" + name + "' is not registered.");
        if (load) load->done = true;
    }

    int fixedSteps = m_time.BeginFrame(delta);
    RunPosted();
    RunDelays();
    m_scene->Start();
    for (int i = 0; i < fixedSteps; ++i) m_scene->FixedUpdate();
    m_scene->Update();
    m_routines.Step();
    m_scene->LateUpdate();
    FrameEnded.Raise();
    m_scene->FlushDestroyed();
    m_input.BeginFrame();
}

void Engine::StepVirtual() {
    if (auto* v = Virtual()) {
        // At 30 frames per second this adds 1/30 s. Draining before Step lets finished jobs
        // deliver their results in this very frame. On another clock this is a plain Step.
        v->Advance(1.0 / m_targetFrameRate);
        DrainWorker();
    }
    Step();
}

// The condition is tested before each frame and once after the last, so a budget of 0 still tests
// it once.
bool Engine::RunUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) return true;
        StepVirtual();
    }
    return condition();
}

void Engine::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) StepVirtual();
}

void Engine::RunSeconds(double seconds) {
    // Rounds up to whole frames: at 30 per second, 1.01 s is 30.3 and gives 31. The small
    // subtraction keeps a rounding error just above a whole number from adding a frame.
    int frames = static_cast<int>(std::ceil(seconds * m_targetFrameRate - 1e-9));
    RunFrames(frames);
}

} // namespace engine
