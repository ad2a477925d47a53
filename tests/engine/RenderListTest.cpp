/*
 * Builds small scenes and checks the draw commands that BuildRenderList makes from them: their
 * order, vertex positions and alpha. Each test gets a fresh engine and camera from World, adds
 * sprites, canvases or a trail, then builds the list for a 1080 x 1920 target. Order reduces a
 * list to source names, so paint order can be compared as text.
 */
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/RenderList.h"
#include "engine/SpriteRenderer.h"
#include "engine/TrailRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "ui/UiTestScene.h"

namespace {

std::shared_ptr<engine::Texture> Pixel(engine::Color32 c) { return std::make_shared<engine::Texture>(engine::Image(1, 1, c)); }

engine::SpriteRenderer& Sprite(engine::Scene& scene, const std::string& name, int order) {
    auto& s = scene.CreateObject(name).AddComponent<engine::SpriteRenderer>();
    s.SetTexture(Pixel({255, 0, 0, 255}));
    s.SetSortingOrder(order);
    return s;
}

std::vector<std::string> Order(const engine::RenderList& list) {
    std::vector<std::string> names;
    for (const auto& c : list.commands) names.push_back(c.source->Name());
    return names;
}

struct World : ::testing::Test {
    engine::Engine engine;
    engine::Camera* camera = nullptr;
    void SetUp() override {
        camera = &engine.ActiveScene().CreateObject("Main Camera").AddComponent<engine::Camera>();
        // Half the visible height: 20 world units over 1920 pixels give the 96 pixels per unit
        // that the quad test counts on.
        camera->orthographicSize = 10;
    }
};

} // namespace

TEST_F(World, SpritesSortBySortingOrderThenHierarchy) {
    auto& scene = engine.ActiveScene();
    Sprite(scene, "front", 5);
    Sprite(scene, "back", -1);
    Sprite(scene, "mid-a", 0);
    Sprite(scene, "mid-b", 0);
    // The highest order would put it last, but a disabled renderer gives no command, so its name
    // is missing below.
    Sprite(scene, "hidden", 9).SetEnabled(false);
    auto list = engine::BuildRenderList(scene, {1080, 1920});
    EXPECT_EQ(Order(list), (std::vector<std::string>{"back", "mid-a", "mid-b", "front"}));
}

TEST_F(World, OverlayCanvasesPaintAfterTheWorldAndCameraCanvasesSortWithIt) {
    auto& scene = engine.ActiveScene();
    Sprite(scene, "picture", 0);
    Sprite(scene, "trail", 10);
    // At -100 it would sort before both sprites if overlays shared their order, yet "ov" is
    // expected last.
    auto* overlay = uitest::Instantiate(engine, uitest::CanvasJson("Overlay", -100, {uitest::BoxJson("ov", 0, 0, 10, 10, {{{"type", "UiImage"}}})}));
    auto* level = uitest::Instantiate(engine, uitest::CanvasJson("Level", 5, {uitest::BoxJson("lv", 0, 0, 10, 10, {{{"type", "UiImage"}}})}));
    // In Camera mode the canvas's 5 counts against the sprites, so "lv" falls between "picture" at
    // 0 and "trail" at 10.
    level->GetComponent<engine::Canvas>()->SetRenderMode(engine::Canvas::RenderMode::Camera);
    (void)overlay;
    auto list = engine::BuildRenderList(scene, {1080, 1920});
    EXPECT_EQ(Order(list), (std::vector<std::string>{"picture", "lv", "trail", "ov"}));
}

TEST_F(World, SpriteQuadLandsWhereTheCameraPutsIt) {
    auto& s = Sprite(engine.ActiveScene(), "unit", 0);
    s.SetPixelsPerUnit(1); // a 1 x 1 pixel image is one world unit
    // The quad is centred on its object, so it spans x 1.5 to 2.5 and y 2.5 to 3.5. Vertices 0 and
    // 2 are opposite corners; vertex 0 lands at (684, 1200).
    s.Object().SetLocalPosition({2, 3, 0});
    auto list = engine::BuildRenderList(engine.ActiveScene(), {1080, 1920});
    ASSERT_EQ(list.commands.size(), 1u);
    const auto& v = list.commands[0].mesh.vertices;
    // 96 pixels per unit; the camera centre is the screen centre (540, 960).
    EXPECT_NEAR(v[0].position.x, 540 + 1.5f * 96, 1e-3);
    EXPECT_NEAR(v[0].position.y, 960 + 2.5f * 96, 1e-3);
    EXPECT_NEAR(v[2].position.x, 540 + 2.5f * 96, 1e-3);
    EXPECT_NEAR(v[2].position.y, 960 + 3.5f * 96, 1e-3);
}

TEST_F(World, CanvasGroupAlphaReachesTheVerticesAndZeroSkipsDrawing) {
    auto* c = uitest::Instantiate(engine, uitest::CanvasJson("C", 0, {uitest::BoxJson("img", 0, 0, 10, 10, {{{"type", "UiImage"}}})}));
    auto& group = c->AddComponent<engine::CanvasGroup>();
    group.SetAlpha(0.5f);
    auto list = engine::BuildRenderList(engine.ActiveScene(), {1080, 1920});
    ASSERT_EQ(list.commands.size(), 1u);
    // Half of 255 is 127.5, which is expected rounded up rather than cut to 127.
    EXPECT_EQ(list.commands[0].mesh.vertices[0].color.a, 128);
    group.SetAlpha(0);
    EXPECT_TRUE(engine::BuildRenderList(engine.ActiveScene(), {1080, 1920}).commands.empty());
}

TEST_F(World, TrailKeepsPointsForItsTimeAndClears) {
    auto& o = engine.ActiveScene().CreateObject("pen");
    auto& trail = o.AddComponent<engine::TrailRenderer>();
    trail.SetTime(0.5f);
    trail.SetMinVertexDistance(0.1f);
    // Each 0.5 step exceeds the 0.1 minimum distance and lays a point. Ten frames last a third of
    // a second, less than the 0.5 s lifetime, so all ten remain.
    for (int i = 0; i < 10; ++i) {
        o.SetLocalPosition({i * 0.5f, 0, 0});
        engine.StepVirtual();
    }
    // 1/30 s frames: points older than half a second are gone (about 15 frames' worth kept at most).
    EXPECT_EQ(trail.PositionCount(), 10);
    engine.RunSeconds(0.6);
    EXPECT_LE(trail.PositionCount(), 1); // only the point at the resting head is laid again
    // The head rested at x = 4.5; the jump gives the trail a length to draw again.
    o.SetLocalPosition({20, 0, 0});
    engine.StepVirtual();
    EXPECT_FALSE(engine::BuildRenderList(engine.ActiveScene(), {1080, 1920}).commands.empty());
    trail.Clear();
    EXPECT_EQ(trail.PositionCount(), 0);
}
