/*
 * Steps the engine frame by frame and checks when component hooks, routines, delays and worker
 * callbacks run, and what destruction cancels. Probe and Ticker components append to the shared
 * g_log, whose order the tests compare with the expected calls. Routines are started on an owner
 * object and advance as the engine is stepped; their progress goes into locals or a FailingChain.
 * Those locals are reached by reference, so they must outlast the routines that use them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace {

// Outlives each test, so a test that reads it must clear it first or it sees entries left by an
// earlier one.
std::vector<std::string> g_log;

struct Probe : engine::Component {
    explicit Probe(std::string n) : name(std::move(n)) {}
    std::string name;
    void Awake() override { g_log.push_back(name + ".Awake"); }
    void OnEnable() override { g_log.push_back(name + ".OnEnable"); }
    void Start() override { g_log.push_back(name + ".Start"); }
    void Update() override { g_log.push_back(name + ".Update"); }
    void OnDisable() override { g_log.push_back(name + ".OnDisable"); }
    void OnDestroy() override { g_log.push_back(name + ".OnDestroy"); }
};

struct SelfDestroyer : engine::Component {
    void Update() override { Object().Destroy(); }
};

// A chain of routines, each awaiting the next; the innermost throws, at once or
// after a frame. Every routine records how far it got.
struct FailingChain {
    // False throws before Innermost has ever suspended, while its callers are still being started;
    // true throws when a later frame resumes it.
    bool waitFirst = false;
    std::vector<std::string> reached;

    engine::Coroutine Innermost() {
        reached.push_back("Innermost");
        if (waitFirst) co_await engine::NextFrame{};
        throw std::runtime_error("the level file is gone");
    }
    engine::Coroutine Middle() {
        co_await Innermost();
        reached.push_back("Middle after");
    }
    // Depth 1 awaits Innermost directly; other values put Middle in between, making the chain one
    // routine longer.
    engine::Coroutine Outer(int depth) {
        if (depth == 1)
            co_await Innermost();
        else
            co_await Middle();
        reached.push_back("Outer after");
        co_await engine::Seconds{1};
        reached.push_back("Outer later");
    }
};

} // namespace

TEST(Scene, LifecycleOrderAndDeferredDestruction) {
    g_log.clear();
    engine::Engine engine;
    auto& o = engine.ActiveScene().CreateObject("o");
    o.AddComponent<Probe>("p");
    engine.StepVirtual();
    // Both switches happen between two frames and still show up as a separate OnDisable and
    // OnEnable. Start does not run again. The second step adds no Update, because Destroy was
    // called before that frame began.
    o.SetActive(false);
    o.SetActive(true);
    o.Destroy();
    EXPECT_NE(engine.ActiveScene().Find("o"), nullptr); // still there until the frame ends
    engine.StepVirtual();
    EXPECT_EQ(engine.ActiveScene().Find("o"), nullptr);
    EXPECT_EQ(g_log, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.Update", "p.OnDisable",
                                               "p.OnEnable", "p.OnDisable", "p.OnDestroy"}));
}

TEST(Scene, ObjectMayDestroyItselfFromItsOwnUpdate) {
    engine::Engine engine;
    auto& o = engine.ActiveScene().CreateObject("o");
    // The child makes the final count of zero show that descendants go with their parent.
    o.CreateChild("child");
    o.AddComponent<SelfDestroyer>();
    engine.RunFrames(2);
    EXPECT_EQ(engine.ActiveScene().ObjectCount(), 0u);
}

// Lookups by type are remembered and Start passes are skipped when nothing waits: a
// component added, enabled or activated later is still found and still started.
TEST(Scene, ComponentsAddedEnabledOrActivatedLaterAreFoundAndStarted) {
    g_log.clear();
    engine::Engine engine;
    auto& o = engine.ActiveScene().CreateObject("o");
    // This lookup finds nothing, so the one after AddComponent fails if the earlier miss is
    // remembered too long.
    EXPECT_EQ(o.GetComponent<Probe>(), nullptr);
    auto& added = o.AddComponent<Probe>("added");
    EXPECT_EQ(o.GetComponent<Probe>(), &added);
    EXPECT_EQ(o.GetComponent<engine::Component>(), &added);

    auto& disabled = o.CreateChild("d")->AddComponent<Probe>("disabled");
    disabled.SetEnabled(false);
    // Deactivated before the component is added, unlike "d", whose component is disabled after
    // being added. Both must hold back Start until the state changes.
    auto* hidden = o.CreateChild("h");
    hidden->SetActive(false);
    hidden->AddComponent<Probe>("hidden");
    engine.StepVirtual();
    // This second frame has nothing new to start, so the later changes must bring the Start pass
    // back.
    engine.StepVirtual();
    disabled.SetEnabled(true);
    engine.StepVirtual();
    hidden->SetActive(true);
    engine.StepVirtual();
    std::vector<std::string> starts;
    for (const auto& line : g_log)
        if (line.ends_with(".Start")) starts.push_back(line);
    EXPECT_EQ(starts, (std::vector<std::string>{"added.Start", "disabled.Start", "hidden.Start"}));
}

TEST(Scene, WorldTransformsComposeAndInvert) {
    engine::Engine engine;
    auto& parent = engine.ActiveScene().CreateObject("parent");
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalScale({2, 2, 1});
    parent.SetLocalRotation(90);
    auto* child = parent.CreateChild("child");
    child->SetLocalPosition({1, 0, 0});
    // Scale turns (1, 0) into (2, 0), the 90 degree rotation makes it (0, 2), and the parent's
    // position moves it to (10, 2). The inverse undoes these steps in reverse and returns to (1,
    // 0).
    auto world = child->Position();
    EXPECT_NEAR(world.x, 10, 1e-5);
    EXPECT_NEAR(world.y, 2, 1e-5);
    auto back = parent.InverseTransformPoint(world.xy());
    EXPECT_NEAR(back.x, 1, 1e-5);
    EXPECT_NEAR(back.y, 0, 1e-5);
}

TEST(Routines, WaitsForFramesSecondsAndNestedRoutines) {
    engine::Engine engine;
    auto& owner = engine.ActiveScene().CreateObject("owner");
    std::vector<std::string> log;
    // A lambda coroutine keeps its captures in the closure object, not in its frame, so both
    // lambdas are named locals that live until the routines have finished.
    auto inner = [&]() -> engine::Coroutine {
        log.push_back("inner-start");
        co_await engine::Seconds{0.5};
        log.push_back("inner-end");
    };
    auto outer = [&]() -> engine::Coroutine {
        log.push_back("outer-start");
        co_await engine::NextFrame{};
        log.push_back("outer-frame");
        co_await inner();
        log.push_back("outer-end");
    };
    owner.StartRoutine(outer());
    EXPECT_EQ(log, (std::vector<std::string>{"outer-start"})); // runs at once to its first wait
    engine.StepVirtual();
    // The step resumes outer and also starts inner within the same frame: "outer-start",
    // "outer-frame", "inner-start".
    EXPECT_EQ(log.size(), 3u);
    engine.RunSeconds(0.6);
    EXPECT_EQ(log.back(), "outer-end");
    EXPECT_EQ(engine.Routines().RunningCount(), 0u);
}

TEST(Routines, DestroyingTheOwnerDestroysTheFrameAndItsNestedRoutine) {
    engine::Engine engine;
    auto& owner = engine.ActiveScene().CreateObject("owner");
    auto alive = std::make_shared<int>(0);
    // Passed as a parameter, the pointer is copied into the coroutine frame, so use_count shows
    // whether that frame still exists. The ten second wait keeps both routines suspended when the
    // owner is destroyed.
    auto inner = [](std::shared_ptr<int> /*kept alive by the frame*/) -> engine::Coroutine { co_await engine::Seconds{10}; };
    auto outer = [&](std::shared_ptr<int> keep) -> engine::Coroutine { co_await inner(keep); };
    owner.StartRoutine(outer(alive));
    EXPECT_GT(alive.use_count(), 1);
    owner.Destroy();
    engine.StepVirtual();
    EXPECT_EQ(alive.use_count(), 1); // both frames and their copies are gone
}

TEST(Routines, AnExceptionInANestedRoutineEndsEveryRoutineWaitingForItAndIsLogged) {
    struct Case {
        bool waitFirst;
        int depth;
        const char* chain;
    };
    // Crosses both moments of throwing with both depths. The chain text names the routine that
    // threw, then those awaiting it from the inside out.
    for (const Case& c : {Case{false, 1, "Innermost (awaited by Outer)"}, Case{true, 1, "Innermost (awaited by Outer)"},
                          Case{false, 2, "Innermost (awaited by Middle, awaited by Outer)"},
                          Case{true, 2, "Innermost (awaited by Middle, awaited by Outer)"}}) {
        SCOPED_TRACE(std::string(c.chain) + (c.waitFirst ? ", after a frame" : ", at once"));
        // The log outlasts each engine, and two cases expect the same message; without clearing,
        // the second would count 2 instead of 1.
        engine::Log::Clear();
        engine::Engine engine;
        auto& owner = engine.ActiveScene().CreateObject("loader");
        FailingChain chain{c.waitFirst, {}};
        auto handle = owner.StartRoutine(chain.Outer(c.depth));
        // Longer than Outer's one second wait, so an Outer that wrongly went on would also reach
        // "Outer later".
        engine.RunSeconds(2);
        EXPECT_EQ(chain.reached, (std::vector<std::string>{"Innermost"}));
        EXPECT_FALSE(handle.Running());
        EXPECT_EQ(engine.Routines().RunningCount(), 0u);
        const std::string expected = std::string("Routine ") + c.chain +
                                     " of 'loader' threw: the level file is gone; it is stopped with every "
                                     "routine waiting for it.";
        EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error, expected), 1u);
        // The owner goes on running other routines.
        bool ran = false;
        auto other = [&]() -> engine::Coroutine {
            co_await engine::NextFrame{};
            ran = true;
        };
        owner.StartRoutine(other());
        engine.RunFrames(2);
        EXPECT_TRUE(ran);
    }
}

TEST(Engine, DelaysRunOnUnscaledTimeAndSkipDeadOwners) {
    engine::Engine engine;
    // With scaled time standing still, the delay can fire only by counting unscaled time.
    engine.Time().SetTimeScale(0);
    int fired = 0;
    engine::Trackable kept;
    engine.Delay(kept, 0.5, [&] { ++fired; });
    {
        engine::Trackable owner;
        // Its owner dies at the end of this block, long before the half second is up. Adding 10
        // rather than 1 makes a wrongly run callback stand out in the total.
        engine.Delay(owner, 0.5, [&] { fired += 10; });
    }
    engine.RunSeconds(0.4);
    EXPECT_EQ(fired, 0);
    engine.RunSeconds(0.2);
    EXPECT_EQ(fired, 1);
}

TEST(Engine, AsyncWorkCompletesOnTheMainThread) {
    engine::Engine engine;
    auto mainThread = std::this_thread::get_id();
    std::thread::id workThread, doneThread;
    engine.RunAsync([&] { workThread = std::this_thread::get_id(); }, [&] { doneThread = std::this_thread::get_id(); });
    // The job must be finished before the step, which then delivers the second callback.
    // doneThread starts as the id of no thread, so its check also fails if that callback never
    // comes.
    engine.DrainWorker();
    engine.StepVirtual();
    EXPECT_NE(workThread, mainThread);
    EXPECT_EQ(doneThread, mainThread);
}

TEST(Routines, WaitUntilWithANamedConditionKeepsWhatItCaptured) {
    engine::Engine engine;
    auto& owner = engine.ActiveScene().CreateObject("owner");
    auto shared = std::make_shared<int>(0);
    auto routine = [](std::shared_ptr<int> p) -> engine::Coroutine {
        for (int i = 0; i < 3; ++i) {
            int polls = 0;
            // The count lives inside the condition, which turns true on its third poll. If each
            // poll worked on a fresh copy, the count would stay at 1 and the wait would never end.
            auto later = [p, polls]() mutable { return ++polls > 2; };
            co_await engine::WaitUntil{later};
            ++*p;
        }
    };
    owner.StartRoutine(routine(shared));
    engine.RunFrames(20);
    EXPECT_EQ(*shared, 3);
    // The finished routine must have released its parameter and each condition's captured copy,
    // leaving just the test's own pointer.
    EXPECT_EQ(shared.use_count(), 1);
}

namespace {

// Names itself in g_log on every Update and LateUpdate.
struct Ticker : engine::Component {
    explicit Ticker(std::string n) : name(std::move(n)) {}
    std::string name;
    void Update() override { g_log.push_back(name); }
    void LateUpdate() override { g_log.push_back(name + ".Late"); }
};

struct Quiet : engine::Component {}; // no per-frame hook of its own

} // namespace

// The components to call are remembered between frames: after every kind of change to
// the hierarchy, the flags or the components, one frame calls exactly the enabled
// components of active objects, in hierarchy order.
TEST(Scene, PerFrameHooksFollowEveryChangeInHierarchyOrder) {
    engine::Engine engine;
    auto& scene = engine.ActiveScene();
    auto& a = scene.CreateObject("a");
    auto& b = scene.CreateObject("b");
    auto* a1 = a.CreateChild("a1");
    a.AddComponent<Quiet>();
    auto& ta = a.AddComponent<Ticker>("a");
    b.AddComponent<Ticker>("b");
    a1->AddComponent<Ticker>("a1");
    // Runs one frame and returns the Update names in call order. LateUpdate entries are filtered
    // out by their suffix, and the size check relies on a Ticker leaving exactly two entries per
    // frame.
    auto frame = [&] {
        g_log.clear();
        engine.StepVirtual();
        std::vector<std::string> updates;
        for (const auto& line : g_log)
            if (!line.ends_with(".Late")) updates.push_back(line);
        EXPECT_EQ(g_log.size(), 2 * updates.size()) << "every Update has its LateUpdate";
        return updates;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(frame(), (Names{"a", "a1", "b"}));
    struct Step {
        const char* change;
        std::function<void()> apply;
        Names expected;
    };
    engine::SceneObject* c = nullptr;
    // The steps build on one another, so their order matters. After "reparent", a1 follows b
    // because an object's own components come before its children's; "reorder" then moves b and a1
    // ahead of a together.
    const std::vector<Step> steps = {
        {"still", [] {}, {"a", "a1", "b"}},
        {"disable", [&] { ta.SetEnabled(false); }, {"a1", "b"}},
        {"enable", [&] { ta.SetEnabled(true); }, {"a", "a1", "b"}},
        {"deactivate", [&] { a.SetActive(false); }, {"b"}},
        {"activate", [&] { a.SetActive(true); }, {"a", "a1", "b"}},
        {"reparent", [&] { a1->SetParent(&b); }, {"a", "b", "a1"}},
        {"reorder", [&] { b.SetSiblingIndex(0); }, {"b", "a1", "a"}},
        {"add", [&] {
             c = a.CreateChild("c");
             c->AddComponent<Ticker>("c");
         }, {"b", "a1", "a", "c"}},
        {"destroy", [&] { b.Destroy(); }, {"a", "c"}},
    };
    // The last step destroys b before its frame begins, so b is not called again, and a1 goes with
    // it as its child since "reparent".
    for (const auto& step : steps) {
        step.apply();
        EXPECT_EQ(frame(), step.expected) << step.change;
    }
}
