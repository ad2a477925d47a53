// The shipped screens side by side on the reference screen: what one screen puts
// at the top must leave room for the header's buttons drawn over it.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Template.h"
#include "engine/ui/RectTransform.h"
#include "game/core/AppManager.h"
#include "tests/game/GameWorld.h"

namespace {

struct ShippedLayout : ::testing::Test, GameWorld {
    ShippedLayout() : GameWorld(Options{.shippedAssets = true}) {}

    engine::Rect RectOf(const char* screen, const char* path) {
        auto t = engine::Template::Load(std::string("ui/screens/") + screen + ".json");
        EXPECT_NE(t, nullptr) << screen;
        if (!t) return {};
        auto* object = t->Instantiate(engine.ActiveScene())->Find(path);
        EXPECT_NE(object, nullptr) << screen << "/" << path;
        auto* rect = object ? engine::RectTransform::Of(*object) : nullptr;
        return rect ? rect->WorldRect() : engine::Rect{};
    }
};

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

} // namespace

// A longer level title ("Уровень 12") shrinks inside its box; the box itself must
// stay clear of the back button and the coin counter.
TEST_F(ShippedLayout, TheLevelTitleStaysClearOfTheHeaderButtons) {
    const engine::Rect title = RectOf("LevelUi", "SafeArea/Title");
    ASSERT_GT(title.width, 300.f) << "too narrow for \"Level 12\" at a readable size";
    for (const char* button : {"SafeArea/Back", "SafeArea/Coins"})
        EXPECT_FALSE(Overlap(title, RectOf("Header", button))) << button;
}
