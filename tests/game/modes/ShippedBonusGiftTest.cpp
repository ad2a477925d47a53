// Every bonus level the game ships ends in its gift: the compiled template carries the
// bonus logic and the gift with its art; a good line brings the closed gift up in place
// of the picture, the reward opens it, and the end of the opening is announced once.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/Animator.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "game/core/EventManager.h"
#include "game/core/GameEvents.h"
#include "game/drawing/LevelComponent.h"
#include "game/modes/bonus/BonusLevelLogic.h"

namespace {

// The level keys are read from the shipped config, so a bonus level added there is tested with no
// edit here. An unreadable config gives an empty list, which the test rejects; otherwise its loop
// would pass without checking a single level.
std::vector<std::string> ShippedBonusKeys() {
    std::vector<std::string> keys;
    auto settings = engine::Assets::ReadJson("config/BonusLevelConfigs.json");
    if (!settings) return keys;
    for (const auto& level : (*settings)["m_bonusLevels"]) keys.push_back(level.value("m_objectPrefab", ""));
    return keys;
}

} // namespace

TEST(ShippedBonusLevels, EachEndsInAGiftThatComesUpAfterTheLineAndOpensOnTheReward) {
    engine::Engine engine;
    // The roots must be set before ShippedBonusKeys runs, because it reads its config through
    // Assets. Clearing the log limits the two checks after the loop to messages logged during this
    // test.
    engine::Assets::SetRoots(DRAWFIX_SOURCE_DIR "/assets", DRAWFIX_BINARY_DIR "/generated");
    engine::Log::Clear();
    const auto keys = ShippedBonusKeys();
    ASSERT_FALSE(keys.empty());
    for (const auto& key : keys) {
        SCOPED_TRACE(key);
        EventManager events;
        events.Init();
        // Events, counter and owner are made anew for each level, so the later check for exactly
        // one opening counts this level alone.
        int opened = 0;
        engine::Trackable owner;
        events.BonusOpened.Subscribe(owner, [&] { ++opened; });

        auto tmpl = engine::Template::Load("levels/" + key + "/level.json");
        ASSERT_TRUE(tmpl);
        auto* level = tmpl->Instantiate(engine.ActiveScene());
        auto* logic = level->GetComponent<Level::BonusLevelLogic>();
        ASSERT_NE(logic, nullptr) << "no bonus logic on the template";
        ASSERT_NE(logic->m_animatedObject, nullptr);
        ASSERT_NE(logic->m_animator, nullptr);
        EXPECT_GT(logic->m_openDuration, 0.f);
        for (const char* part : {"Glow", "Box", "Lid"}) {
            // The lookup is tested before GetComponent, so a missing part becomes a null sprite
            // and fails under its own name instead of dereferencing null.
            auto* sprite = logic->m_animatedObject->Find(part)
                               ? logic->m_animatedObject->Find(part)->GetComponent<engine::SpriteRenderer>()
                               : nullptr;
            ASSERT_NE(sprite, nullptr) << part;
            EXPECT_NE(sprite->GetTexture(), nullptr) << part << ": its art did not load";
        }
        logic->Init(&events, nullptr, nullptr);
        engine.RunFrames(2);
        EXPECT_FALSE(logic->m_animatedObject->ActiveInHierarchy());

        events.NormalGameEvents->OnLineGood.Raise();
        engine.RunFrames(2);
        auto* component = level->GetComponent<LevelComponent>();
        EXPECT_FALSE(component->MainRenderer()->Enabled()); // the picture gave way
        EXPECT_TRUE(logic->m_animatedObject->ActiveInHierarchy());
        EXPECT_EQ(logic->m_animator->CurrentState(), "Available");
        // No event is raised in this second: the animator has to leave Available for Closed by
        // itself.
        engine.RunSeconds(1);
        EXPECT_EQ(logic->m_animator->CurrentState(), "Closed"); // it waits, wobbling

        events.BonusRewarded.Raise();
        engine.RunFrames(1);
        EXPECT_EQ(logic->m_animator->CurrentState(), "Open");
        // The extra 0.2 s lets the frame steps get past the end of the opening before the
        // announcement is counted.
        engine.RunSeconds(logic->m_openDuration + 0.2);
        EXPECT_EQ(opened, 1);
        auto* lid = logic->m_animatedObject->Find("Lid");
        EXPECT_GT(lid->LocalPosition().y, 1.f); // the lid came off
        // The logic holds a pointer to events, which dies at the end of this pass while the engine
        // lives on. It therefore unsubscribes, and the level is destroyed and a last frame run,
        // while events still exists.
        logic->Unsubscribe();
        level->Destroy();
        engine.RunFrames(1);
    }
    EXPECT_FALSE(engine::Log::Contains("has no state"));
    EXPECT_FALSE(engine::Log::Contains("Unknown"));
}
