// A bonus level's template ends in the gift: the bonus logic on the root pointing at a
// hidden gift object with its animator and its three parts; normal levels get none.
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Fixtures.h"
#include "levelc/Build.h"
#include "levelc/Files.h"

namespace levelc {
namespace {

using nlohmann::json;

class BonusGift : public test::ScratchDir {
protected:
    json Template(const std::string& key) const {
        auto text = ReadText(m_root / "out/levels" / key / "level.json");
        return text ? json::parse(*text) : json();
    }
};

const json* Find(const json& list, const char* key, const std::string& value) {
    for (const auto& item : list)
        if (item.value(key, std::string()) == value) return &item;
    return nullptr;
}

TEST_F(BonusGift, EveryBonusLevelGetsTheGiftAndItsLogicAndNormalLevelsDoNot) {
    WriteLevel("001-stick", test::FixtureSvg{});
    WriteLevel("bonus/01-star", test::FixtureSvg{});
    RunOptions options;
    options.src = m_root / "src";
    options.out = m_root / "out";
    std::ostringstream report, errors;
    ASSERT_EQ(RunLevels(options, report, errors), 0) << errors.str();

    json normal = Template("001-stick");
    EXPECT_EQ(Find(normal["components"], "type", "BonusLevelLogic"), nullptr);
    EXPECT_EQ(Find(normal["children"], "name", "Gift"), nullptr);

    json bonus = Template("bonus-01-star");
    const json* logic = Find(bonus["components"], "type", "BonusLevelLogic");
    ASSERT_NE(logic, nullptr);
    EXPECT_EQ((*logic)["m_animatedObject"], "@Gift");
    EXPECT_EQ((*logic)["m_animator"], "@Gift");
    EXPECT_GT((*logic)["m_openDuration"].get<double>(), 0.0);
    const json* gift = Find(bonus["children"], "name", "Gift");
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ((*gift)["active"], false); // shown only when the line is good
    const json* animator = Find((*gift)["components"], "type", "Animator");
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ((*animator)["parameters"], json({{"SetAvailable", false}, {"SetOpen", false}}));
    for (const char* state : {"Available", "Open"}) EXPECT_NE(Find((*animator)["states"], "name", state), nullptr) << state;
    for (const char* part : {"Glow", "Box", "Lid"}) {
        const json* child = Find((*gift)["children"], "name", part);
        ASSERT_NE(child, nullptr) << part;
        EXPECT_TRUE((*child)["components"][0]["m_image"].get<std::string>().starts_with("/ui/gift/")) << part;
    }
    // The hint holder stays where the game looks for it.
    EXPECT_NE(Find(bonus["children"], "name", "Hints"), nullptr);
}

} // namespace
} // namespace levelc
