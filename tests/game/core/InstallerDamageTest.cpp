// The installer names a manager asset that is missing or not JSON: that part of
// the game is left out (its error names the file) and the rest is composed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "game/core/AppManager.h"
#include "tests/engine/TempDir.h"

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
    engine::Assets::SetRoots(DRAWFIX_SOURCE_DIR "/assets", dir.Str());
    engine::Log::Clear();
    ProjectContext::Reset();

    auto& composed = ProjectContext::Installer();
    EXPECT_EQ(composed.m_challengeModeManager, nullptr);
    EXPECT_EQ(composed.m_bonusLevelManager, nullptr);
    EXPECT_NE(composed.m_challengeLevelManager, nullptr);
    EXPECT_NE(composed.m_eventManager, nullptr);
    EXPECT_TRUE(engine::Log::Contains("config/NoSuchManager.json"));
    EXPECT_TRUE(engine::Log::Contains("config/BrokenManager.json"));
    ProjectContext::Reset();
}
