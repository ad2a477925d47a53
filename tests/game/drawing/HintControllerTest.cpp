#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/SpriteRenderer.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameEvents.h"
#include "game/drawing/HintComponent.h"
#include "game/drawing/HintConfig.h"
#include "game/drawing/HintController.h"
#include "game/drawing/LevelComponent.h"

using engine::Vec2;

namespace {

// The cursor over a path of a parent and dots at x = 1, 2, …; the motion easing
// is p² (a Hermite segment with tangents 0 and 2), the fades are linear over 0.1 s.
class Cursor : public ::testing::Test {
protected:
    engine::Engine engine;
    EventManager events;
    DataManager data;
    std::shared_ptr<HintConfig> config = std::make_shared<HintConfig>();
    HintController* cursor = nullptr;
    engine::SpriteRenderer* sprite = nullptr;
    engine::SceneObject* level = nullptr;
    std::vector<HintComponent*> dots;

    void SetUp() override {
        config->m_alphaDuration = 0.1f;
        config->m_alphaEasing = Animations::AnimationCurve::Linear();
        config->m_moveEasing = Animations::AnimationCurve({{0, 0, 0, 0}, {1, 1, 2, 2}});
        auto& object = engine.ActiveScene().CreateObject("Cursor");
        object.SetActive(false);
        sprite = &object.AddComponent<engine::SpriteRenderer>();
        cursor = &object.AddComponent<HintController>();
        cursor->m_config = config;
        cursor->m_data = &data;
        object.SetActive(true);
        cursor->Init(&events);
    }

    void StartLevel(int dotCount, bool tutorial, float speed = 3) {
        auto& scene = engine.ActiveScene();
        if (level) level->Destroy();
        level = &scene.CreateObject("Level");
        auto& parent = scene.CreateObject("Hints", level);
        LevelData record;
        record.hint.push_back(&parent);
        dots.clear();
        for (int i = 1; i <= dotCount; ++i) {
            auto& dot = scene.CreateObject("Hint", &parent);
            dot.SetLocalPosition({static_cast<float>(i), 0, 0});
            dots.push_back(&dot.AddComponent<HintComponent>());
            record.hint.push_back(&dot);
        }
        auto& component = level->AddComponent<LevelComponent>();
        component.SetParts(dots, &parent, nullptr, nullptr, nullptr, nullptr);
        record.baseImage = level;
        record.LevelComponent = &component;
        record.Tutorial = tutorial;
        record.TutorialSpeed = speed;
        data.SetCurrentLevel(record);
        events.CurrentGameEvents->OnLevelStarted.Raise();
    }
    Vec2 At() const { return cursor->Object().Position().xy(); }
    double Now() { return engine.Time().GameTime(); }
};

float Ease(float p) { return p * p; }

} // namespace

TEST_F(Cursor, ATwoEntryPathFadesInAtTheDotAndOutWithoutMoving) {
    StartLevel(1, true);
    EXPECT_TRUE(cursor->cursorActive);
    EXPECT_TRUE(sprite->Enabled());
    EXPECT_EQ(At(), Vec2(1, 0));
    std::vector<float> alphas;
    for (int i = 0; i < 10; ++i) {
        engine.StepVirtual();
        alphas.push_back(sprite->Alpha());
        EXPECT_EQ(At(), Vec2(1, 0));
    }
    EXPECT_EQ(alphas[0], 0); // the first frame finds the path at rest
    EXPECT_NEAR(alphas[1], 1.f / 3, 1e-4);
    EXPECT_EQ(alphas[4], 1); // faded in after 0.1 s, then out
    EXPECT_EQ(alphas.back(), 0);
    EXPECT_TRUE(cursor->cursorActive); // a finished run stays armed until hidden
}

TEST_F(Cursor, EachSegmentMovesThroughItsOwnSliceOfTheEasing) {
    config->m_alphaDuration = 0; // fades take no frame
    StartLevel(4, true, 0.9f);  // segments of 1 unit at 0.9 units/s
    // Path: parent, dots at x = 1..4; three segments with slices [1/4, 2/4], [2/4, 3/4], [3/4, 1].
    const float slices[3][2] = {{0.25f, 0.5f}, {0.5f, 0.75f}, {0.75f, 1.f}};
    const double duration = 1 / 0.9;
    engine.StepVirtual(); // the path is found at rest; the first segment starts now
    int segment = 0;
    double segmentStart = Now();
    int checked = 0;
    while (segment < 3) {
        engine.StepVirtual();
        float x = At().x;
        if (x == 2.f + segment) { // reached the segment's end: the next one starts now
            ++segment;
            segmentStart = Now();
            continue;
        }
        float a = slices[segment][0], b = slices[segment][1];
        float share = static_cast<float>((Now() - segmentStart) / duration);
        float expected = (Ease(a + share * (b - a)) - Ease(a)) / (Ease(b) - Ease(a));
        EXPECT_NEAR(x - (1 + segment), expected, 1e-3) << "segment " << segment << " share " << share;
        ++checked;
    }
    EXPECT_GT(checked, 60);
    EXPECT_EQ(At(), Vec2(4, 0));
    EXPECT_EQ(sprite->Alpha(), 0);
}

TEST_F(Cursor, ShowingWhileRunningDoesNothingAndHidingRearmsFromTheStart) {
    StartLevel(3, true);
    engine.RunFrames(8); // faded in, on its way to x = 3
    Vec2 before = At();
    EXPECT_GT(before.x, 1);
    events.CurrentGameEvents->OnAskCursorHint.Raise();
    EXPECT_EQ(At(), before);
    events.CurrentGameEvents->OnLineGood.Raise();
    EXPECT_FALSE(cursor->cursorActive);
    EXPECT_FALSE(sprite->Enabled());
    EXPECT_EQ(sprite->Alpha(), 0);
    engine.RunFrames(3);
    EXPECT_EQ(At(), before); // the run was stopped
    events.CurrentGameEvents->OnAskCursorHint.Raise();
    EXPECT_TRUE(cursor->cursorActive);
    EXPECT_EQ(At(), Vec2(1, 0));
}

TEST_F(Cursor, HidingDuringTheFadeLeavesTheCursorInvisible) {
    StartLevel(2, true);
    engine.RunFrames(2);
    EXPECT_GT(sprite->Alpha(), 0);
    events.CurrentGameEvents->OnLevelFinished.Raise();
    engine.RunFrames(5);
    EXPECT_EQ(sprite->Alpha(), 0);
    EXPECT_FALSE(sprite->Enabled());
}

TEST_F(Cursor, OnlyTutorialLevelsStartTheCursorAndEveryLevelPreparesItsDots) {
    StartLevel(2, false);
    EXPECT_FALSE(cursor->cursorActive);
    EXPECT_FALSE(sprite->Enabled());
    EXPECT_EQ(cursor->hintPoints.size(), 3u);
    // The dots now know the event bus: enabling one subscribes it.
    auto& dot = dots[0]->Object();
    dot.SetActive(false);
    dot.SetActive(true);
    EXPECT_EQ(events.CurrentGameEvents->OnPenChange.HandlerCount(), 1u);
}

TEST_F(Cursor, ALevelDestroyedUnderARunningCursorEndsTheRun) {
    StartLevel(3, true);
    engine.RunFrames(4);
    level->Destroy();
    level = nullptr;
    engine.RunFrames(40); // must not touch the destroyed path
    EXPECT_TRUE(cursor->cursorActive);
}

// The picture slides in when the level starts: the cursor waits unseen until the
// dots are at rest, then runs along them exactly, even if the picture moves again.
TEST_F(Cursor, WaitsForThePictureToSettleAndFollowsTheDotsWhereTheyAre) {
    config->m_alphaDuration = 0;
    StartLevel(3, true, 1.f);
    for (int frame = 0; frame < 12; ++frame) { // slides in from the right
        level->SetPosition({6.f - 0.5f * static_cast<float>(frame), 0, 0});
        engine.StepVirtual();
        EXPECT_EQ(sprite->Alpha(), 0) << "frame " << frame;
        EXPECT_EQ(At(), dots[0]->Object().Position().xy()); // unseen, on the first dot
    }
    level->SetPosition({0, 0, 0});
    engine.RunFrames(2); // one frame to come to rest, one to start
    EXPECT_EQ(sprite->Alpha(), 1);
    float lastX = At().x;
    for (int frame = 0; frame < 90 && At().x < 3; ++frame) {
        if (frame == 20) level->SetPosition({0, 2, 0}); // the picture moves under a running cursor
        engine.StepVirtual();
        float y = frame >= 20 ? 2.f : 0.f;
        EXPECT_NEAR(At().y, y, 1e-5) << "frame " << frame; // on the path, never beside it
        EXPECT_GE(At().x, lastX - 1e-5f);
        EXPECT_LE(At().x, 3.f + 1e-5f);
        lastX = At().x;
    }
    EXPECT_EQ(At(), Vec2(3, 2));
}

TEST_F(Cursor, APopupOrAnAdOverTheLevelHidesTheCursorAndItsRunStartsAgainAfter) {
    config->m_alphaDuration = 0;
    struct Cover {
        const char* what;
        std::function<void(DataManager&, EventManager&)> on, off;
    };
    const std::vector<Cover> covers = {
        {"popup", [](DataManager& d, EventManager&) { d.BlockDraw(); }, [](DataManager& d, EventManager&) { d.UnblockDraw(); }},
        {"ad", [](DataManager&, EventManager& e) { e.VideoStarted.Raise(); },
         [](DataManager&, EventManager& e) { e.VideoCompleted.Raise(); }},
    };
    for (const auto& cover : covers) {
        StartLevel(3, true, 1.f);
        engine.RunFrames(20);
        ASSERT_GT(At().x, 1.2f) << cover.what;
        cover.on(data, events);
        engine.RunFrames(60); // the run would have ended meanwhile
        EXPECT_EQ(sprite->Alpha(), 0) << cover.what;
        EXPECT_TRUE(cursor->cursorActive) << cover.what;
        cover.off(data, events);
        engine.RunFrames(3);
        EXPECT_EQ(sprite->Alpha(), 1) << cover.what;
        EXPECT_LT(At().x, 1.2f) << cover.what; // from the start of the path again
        engine.RunFrames(120);
        EXPECT_EQ(At(), Vec2(3, 0)) << cover.what; // and all the way
        events.CurrentGameEvents->OnLevelFinished.Raise();
    }
}
