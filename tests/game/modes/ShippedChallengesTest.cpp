// The shipped challenge lists against the compiled level catalogue: every level a
// challenge names exists among the normal levels, and each challenge unlocks after
// the one before it, at a level the game has.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace {

nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

// A challenge names a level by its key, or by the path of its compiled template.
std::string KeyOf(const nlohmann::json& level) {
    if (level.contains("m_objectPrefab")) return level.value("m_objectPrefab", "");
    const std::string path = level.value("m_levelPath", "");
    const std::string prefix = "levels/", suffix = "/level.json";
    if (path.size() <= prefix.size() + suffix.size() || path.rfind(prefix, 0) != 0 ||
        path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
        return path;
    return path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
}

} // namespace

TEST(ShippedChallenges, NameCompiledLevelsAndUnlockInOrder) {
    const auto catalogue = ReadJson(DRAWFIX_BINARY_DIR "/generated/levels/catalogue.json");
    ASSERT_TRUE(catalogue.is_object() && catalogue["levels"].is_array()) << "the levels were not compiled";
    std::set<std::string> keys;
    for (const auto& level : catalogue["levels"]) keys.insert(level.value("key", ""));

    for (const char* file : {"ChallengeConfig.json", "ChallengeConfigAlt.json"}) {
        SCOPED_TRACE(file);
        const auto config = ReadJson(std::string(DRAWFIX_SOURCE_DIR "/assets/config/") + file);
        ASSERT_TRUE(config.is_object() && config["m_levels"].is_array());
        int previousUnlock = 0;
        for (const auto& challenge : config["m_levels"]) {
            const int unlock = challenge.value("m_unlockLevel", 0);
            EXPECT_GT(unlock, previousUnlock);
            EXPECT_LE(unlock, static_cast<int>(keys.size()));
            previousUnlock = unlock;
            ASSERT_TRUE(challenge["m_challengeLevels"].is_array());
            EXPECT_FALSE(challenge["m_challengeLevels"].empty());
            for (const auto& level : challenge["m_challengeLevels"])
                EXPECT_TRUE(keys.count(KeyOf(level))) << level.dump();
        }
    }
}
