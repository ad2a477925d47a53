// The installer names a manager asset that is missing or not JSON: that part of
// the game is left out (its error names the file) and the rest is composed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Log.h"
#include "game/core/AppManager.h"
#include "game/levels/ForkManager.h"
#include "tests/game/GameWorld.h"

TEST(InstallerDamage, AManagerWhoseAssetCannotBeReadIsLeftOut) {
    TempDir dir;
    std::filesystem::create_directories(dir.Path() / "config");
    std::ifstream in(DRAWFIX_SOURCE_DIR "/assets/config/AppManagerInstaller.json");
    auto installer = nlohmann::json::parse(in);
    installer["m_challengeModeManager"] = "config/NoSuchManager.json";
    installer["m_bonusLevelManager"] = "config/BrokenManager.json";
    std::ofstream(dir.Path() / "config/AppManagerInstaller.json") << installer.dump();
    std::ofstream(dir.Path() / "config/BrokenManager.json") << "{ \"m_eventManager\": ";
    // Searched before the authored assets, as the generated folder is.
    GameWorld world(GameWorld::Options{.shippedAssets = true, .generatedRoot = dir.Str()});

    auto& composed = world.installer;
    EXPECT_EQ(composed.m_challengeModeManager, nullptr);
    EXPECT_EQ(composed.m_bonusLevelManager, nullptr);
    EXPECT_NE(composed.m_challengeLevelManager, nullptr);
    EXPECT_NE(composed.m_eventManager, nullptr);
    // The after-level flow names the left-out part in its own asset, but takes its
    // references from what was installed: no stand-in that nobody started.
    ASSERT_NE(composed.m_forkManager, nullptr);
    EXPECT_EQ(composed.m_forkManager->m_bonusLevelManager, nullptr);
    EXPECT_EQ(composed.m_forkManager->m_challengeUnlockManager, composed.m_challengeUnlockManager.get());
    EXPECT_EQ(composed.m_forkManager->m_bonusPacksManager, composed.m_bonusPacksManager.get());
    EXPECT_NE(composed.m_bonusPacksManager, nullptr);
    EXPECT_TRUE(engine::Log::Contains("config/NoSuchManager.json"));
    EXPECT_TRUE(engine::Log::Contains("config/BrokenManager.json"));
}
