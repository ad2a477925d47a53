/*
 * Checks the timing and event order of property animations and of the routine handle, then the
 * curves and the shuffle. The animation tests share a fixture that records each value an animation
 * puts out and, in one list, its callback and its done event, so their relative order can be
 * compared. Time moves only when a test runs the engine for some seconds, so whatever is expected
 * straight after a start must have happened inside that call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <vector>

#include "engine/Engine.h"
#include "game/core/AnimationCurve.h"
#include "game/core/PropertyAnimation.h"
#include "game/core/Shuffle.h"

using Animations::AnimationConfig;
using Animations::AnimationCurve;
using Animations::PropertyAnimation;
using Animations::Routine;

namespace {

struct AnimFixture : ::testing::Test {
    engine::Engine engine;
    engine::SceneObject* owner = nullptr;
    AnimationConfig config;
    std::vector<float> values;
    std::vector<std::string> calls;
    engine::Trackable listener;
    void SetUp() override {
        owner = &engine.ActiveScene().CreateObject("owner");
        config.m_duration = 1.f;
    }
    // Both recording lambdas hold the fixture's this, so the animation must not outlive the
    // fixture; the tests keep it in a local pointer.
    std::unique_ptr<PropertyAnimation> Make() {
        auto a = std::make_unique<PropertyAnimation>(owner, &config, [this](float v) { values.push_back(v); });
        a->OnDone.Subscribe(listener, [this] { calls.push_back("done"); });
        return a;
    }
};

} // namespace

TEST_F(AnimFixture, ZeroDurationRunsWholeInTheFrameOfStart) {
    config.m_duration = 0;
    auto a = Make();
    a->Start([this] { calls.push_back("callback"); });
    // The engine has not run yet, so both values and both events come from inside Start.
    EXPECT_EQ(values, (std::vector<float>{0.f, 1.f}));
    EXPECT_EQ(calls, (std::vector<std::string>{"callback", "done"}));
    EXPECT_FALSE(a->Running());
}

TEST_F(AnimFixture, RunEndsWithOneUpdateAtOneThenCallbackThenDone) {
    auto a = Make();
    a->Start([this] { calls.push_back("callback"); });
    EXPECT_EQ(values, (std::vector<float>{0.f, 0.f})); // step 1 and the first step both at progress 0
    engine.RunSeconds(0.5);
    // Progress moves in whole frames, so the value halfway is only near 0.5.
    EXPECT_NEAR(values.back(), 0.5f, 0.04f);
    EXPECT_TRUE(calls.empty());
    engine.RunSeconds(0.6);
    EXPECT_FLOAT_EQ(values.back(), 1.f);
    EXPECT_EQ(calls, (std::vector<std::string>{"callback", "done"}));
}

TEST_F(AnimFixture, RestartIgnoredUnlessAllowed) {
    for (bool allow : {false, true}) {
        config.m_allowRestart = allow;
        calls.clear();
        auto a = Make();
        a->Start([this] { calls.push_back("first"); });
        engine.RunSeconds(0.5);
        a->Start([this] { calls.push_back("second"); });
        // With restart allowed, 1.2 s have passed since the first start but only 0.7 s since the
        // second, so silence shows that the first run was dropped. Without it, 1.1 s is enough for
        // the first run to end.
        engine.RunSeconds(allow ? 0.7 : 0.6);
        // Without restart the first run finishes on time; with it, only the second callback runs.
        if (allow) {
            EXPECT_TRUE(calls.empty());
            engine.RunSeconds(0.5);
            EXPECT_EQ(calls, (std::vector<std::string>{"second", "done"}));
        } else {
            EXPECT_EQ(calls, (std::vector<std::string>{"first", "done"}));
            engine.RunSeconds(1.0);
            // Still two entries a second later: the refused start was dropped, not queued behind
            // the first run.
            EXPECT_EQ(calls.size(), 2u);
        }
    }
}

TEST_F(AnimFixture, CancelAndFinish) {
    auto a = Make();
    a->StartValue = 3;
    a->EndValue = 5;
    a->Start([this] { calls.push_back("callback"); });
    engine.RunSeconds(0.3);
    // Cancelling puts the start value back and raises neither the callback nor done, and the
    // animation can be started again afterwards.
    a->Cancel();
    EXPECT_FLOAT_EQ(values.back(), 3.f);
    EXPECT_TRUE(calls.empty());
    engine.RunSeconds(2);
    EXPECT_TRUE(calls.empty());

    a->Start([this] { calls.push_back("callback"); });
    engine.RunSeconds(0.3);
    a->Finish();
    EXPECT_FLOAT_EQ(values.back(), 5.f);
    EXPECT_EQ(calls, (std::vector<std::string>{"done"})); // the stopped run's callback never runs

    auto fresh = Make();
    values.clear();
    calls.clear();
    // Finishing without a start puts out only the end value, 1 by default, and still raises done.
    fresh->Finish(); // never started
    EXPECT_EQ(values, (std::vector<float>{1.f}));
    EXPECT_EQ(calls, (std::vector<std::string>{"done"}));
}

TEST_F(AnimFixture, LoopInvokesItsCallbackOnceAndRunsUntilCancelled) {
    config.m_loop = true;
    auto a = Make();
    int callbacks = 0;
    a->Start([&] { ++callbacks; });
    // Stops halfway through the fourth pass, so that frame rounding cannot change the count: done
    // is raised at the end of each of the three full passes, the callback only once.
    engine.RunSeconds(3.5);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "done"), 3);
    EXPECT_TRUE(a->Running());
    a->Cancel();
    engine.RunSeconds(2);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "done"), 3);
}

TEST_F(AnimFixture, OvershootingCurveAndDownwardValues) {
    // The middle key lies above 1, and the curve's result is not clamped: 10 + (0 - 10) * 1.5 =
    // -5.
    config.m_curve = AnimationCurve({{0, 0, 0, 0}, {0.5f, 1.5f, 0, 0}, {1, 1, 0, 0}});
    auto a = Make();
    a->StartValue = 10;
    a->EndValue = 0; // downwards
    // Setting the progress puts out a value at once, with no run started.
    a->SetProgress(0.5f);
    EXPECT_FLOAT_EQ(values.back(), -5.f); // past the end value
    a->SetProgress(1.f);
    EXPECT_FLOAT_EQ(values.back(), 0.f);
}

TEST(AnimationCurve, HermiteMatchesLinearTangentsAndClampsOutside) {
    auto linear = AnimationCurve::Linear();
    for (float t : {0.f, 0.25f, 0.5f, 0.9f}) EXPECT_NEAR(linear.Evaluate(t), t, 1e-6f);
    EXPECT_FLOAT_EQ(linear.Evaluate(-1.f), 0.f);
    EXPECT_FLOAT_EQ(linear.Evaluate(2.f), 1.f);
    auto ease = AnimationCurve::EaseInOut();
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6f);
    // The midpoint alone would also fit a linear curve; a value below the diagonal near the start
    // tells the two apart.
    EXPECT_LT(ease.Evaluate(0.1f), 0.1f);
}

TEST(RoutineHandle, StopNeverRaisesOnEndAndRestartStopsTheOldRun) {
    engine::Engine engine;
    auto& owner = engine.ActiveScene().CreateObject("owner");
    Routine r(&owner);
    int ends = 0;
    r.OnEnd = [&] { ++ends; };
    auto wait = [](double s) -> engine::Coroutine { co_await engine::Seconds{s}; };
    r.Start(wait(1));
    EXPECT_TRUE(r.Active());
    engine.RunSeconds(0.5);
    r.Start(wait(1)); // the first run is stopped: no OnEnd for it
    // Now 1.2 s after the first start and 0.7 s after the second: a first run still alive would
    // have raised OnEnd by now.
    engine.RunSeconds(0.7);
    EXPECT_EQ(ends, 0);
    engine.RunSeconds(0.4);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(r.Active());
    r.Start(wait(1));
    r.Stop();
    engine.RunSeconds(2);
    EXPECT_EQ(ends, 1);
    // A sequence that ends at once ends inside Start and leaves no handle.
    r.Start([]() -> engine::Coroutine { co_return; }());
    EXPECT_EQ(ends, 2);
    EXPECT_FALSE(r.Active());
}

TEST(RoutineHandle, DeactivatingTheOwnerStopsTheRunButTheHandleStays) {
    engine::Engine engine;
    auto& owner = engine.ActiveScene().CreateObject("owner");
    Routine r(&owner);
    int ends = 0;
    r.OnEnd = [&] { ++ends; };
    // The lambda object is gone after this statement while its coroutine still waits, so it must
    // capture nothing.
    r.Start([]() -> engine::Coroutine { co_await engine::Seconds{0.2}; }());
    owner.SetActive(false);
    engine.RunSeconds(1);
    EXPECT_EQ(ends, 0);
    // Active still answers true although the run was stopped with its owner, so it does not prove
    // that a sequence is still advancing, and OnEnd may never come.
    EXPECT_TRUE(r.Active());
}

TEST(Shuffle, EmptyAndSingleUnchangedAndPermutationsUniform) {
    std::vector<int> empty, one{7};
    Utils::Shuffle(empty);
    Utils::Shuffle(one);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(one, (std::vector<int>{7}));

    // The fixed seed gives the same counts on each run, so the statistical check below cannot fail
    // by chance now and then.
    engine::Random::Seed(1234);
    std::map<std::vector<int>, int> counts;
    constexpr int kTrials = 60000;
    for (int i = 0; i < kTrials; ++i) {
        // Each trial starts from the same order, so a bias in the shuffle shows in the counts
        // instead of being mixed away by earlier trials.
        std::vector<int> v{0, 1, 2, 3};
        Utils::Shuffle(v);
        ++counts[v];
    }
    // Four distinct values have 4! = 24 orders, and each must turn up at least once.
    ASSERT_EQ(counts.size(), 24u);
    // Chi-square with 23 degrees of freedom; 49.7 is the 0.1% critical value.
    double expected = kTrials / 24.0, chi2 = 0;
    // With 60000 / 24 = 2500 expected for each order, a count of 2550 adds 50 * 50 / 2500 = 1 to
    // the sum.
    for (auto& [perm, n] : counts) chi2 += (n - expected) * (n - expected) / expected;
    EXPECT_LT(chi2, 49.7);
}
