#if DRAWFIX_HAVE_SDL
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/RenderList.h"
#include "engine/SpriteRenderer.h"
#include "engine/sdl/SdlOffscreen.h"
#include "engine/sdl/SdlText.h"
#include "engine/ui/UiText.h"
#include "../ui/UiTestScene.h"

using engine::Color32;

namespace {

int Diff(Color32 a, Color32 b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Background (0.2, 0.4, 0.6); a red world square of one unit at (2, 3); a white
// UI box at (100, 100) 200 x 100; a half-transparent black box over the background;
// a rounded box whose corner must stay background.
struct Offscreen : ::testing::Test {
    engine::Engine engine;
    std::optional<engine::Image> shot;
    void SetUp() override {
        auto& scene = engine.ActiveScene();
        auto& cam = scene.CreateObject("Main Camera").AddComponent<engine::Camera>();
        cam.orthographicSize = 10;
        cam.backgroundColor = {0.2f, 0.4f, 0.6f, 1};
        auto& sprite = scene.CreateObject("Red").AddComponent<engine::SpriteRenderer>();
        sprite.SetTexture(std::make_shared<engine::Texture>(engine::Image(4, 4, {255, 0, 0, 255})));
        sprite.SetPixelsPerUnit(4);
        sprite.Object().SetLocalPosition({2, 3, 0});
        uitest::Instantiate(
            engine, uitest::CanvasJson(
                        "UI", 0,
                        {uitest::BoxJson("White", 100, 100, 200, 100, {{{"type", "UiImage"}}}),
                         uitest::BoxJson("Shade", 500, 100, 200, 100, {{{"type", "UiImage"}, {"m_color", {0, 0, 0, 0.5}}}}),
                         uitest::BoxJson("Round", 100, 400, 200, 200,
                                         {{{"type", "UiImage"}, {"m_color", {1, 1, 0, 1}}, {"m_cornerRadius", 60}}})}));
        engine::sdl::SdlOffscreen offscreen;
        ASSERT_TRUE(offscreen.Ok());
        shot = offscreen.Render(engine::BuildRenderList(scene, {1080, 1920}));
        ASSERT_TRUE(shot);
    }
};

} // namespace

TEST_F(Offscreen, PaintsTheSceneWhereTheLayoutPutsIt) {
    const Color32 bg{51, 102, 153, 255};
    ASSERT_EQ(shot->Width(), 1080);
    ASSERT_EQ(shot->Height(), 1920);
    EXPECT_LE(Diff(shot->GetPixel(10, 10), bg), 0);
    EXPECT_LE(Diff(shot->GetPixel(1070, 1900), bg), 0);
    // The red unit square spans x 684..780, y 1200..1296 (96 pixels per unit).
    EXPECT_EQ(shot->GetPixel(732, 1248), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(shot->GetPixel(690, 1206), (Color32{255, 0, 0, 255}));
    EXPECT_LE(Diff(shot->GetPixel(676, 1248), bg), 0);
    EXPECT_LE(Diff(shot->GetPixel(788, 1248), bg), 0);
    EXPECT_LE(Diff(shot->GetPixel(732, 1192), bg), 0);
    EXPECT_EQ(shot->GetPixel(200, 150), (Color32{255, 255, 255, 255}));
    EXPECT_EQ(shot->GetPixel(105, 105), (Color32{255, 255, 255, 255}));
    EXPECT_LE(Diff(shot->GetPixel(95, 150), bg), 0);
    // Half-transparent black halves the background.
    EXPECT_LE(Diff(shot->GetPixel(600, 150), Color32{25, 51, 76, 255}), 1);
    // The rounded box fills its middle and leaves its corner out.
    EXPECT_EQ(shot->GetPixel(200, 500), (Color32{255, 255, 0, 255}));
    EXPECT_LE(Diff(shot->GetPixel(102, 402), bg), 0);
    EXPECT_EQ(shot->GetPixel(102, 500), (Color32{255, 255, 0, 255}));
}

TEST_F(Offscreen, TheSameSceneRendersIdenticallyTwice) {
    engine::sdl::SdlOffscreen again;
    auto second = again.Render(engine::BuildRenderList(engine.ActiveScene(), {1080, 1920}));
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->Pixels() == shot->Pixels());
}

// A 1024-pixel picture whose red channel is its x (in quarters) and green its y:
// drawn 960 pixels wide, every screen pixel must show the texel under it, on both
// sides of the quad's diagonal and when the quad runs off the screen.
TEST(OffscreenPicture, LargeAndOffscreenQuadsMapTheirTexture) {
    engine::Engine engine;
    auto& cam = engine.ActiveScene().CreateObject("Main Camera").AddComponent<engine::Camera>();
    cam.orthographicSize = 10;
    engine::Image ramp(1024, 1024);
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; ++x)
            ramp.SetPixel(x, y, {static_cast<uint8_t>(x / 4), static_cast<uint8_t>(y / 4), 0, 255});
    auto& sprite = engine.ActiveScene().CreateObject("Picture").AddComponent<engine::SpriteRenderer>();
    sprite.SetTexture(std::make_shared<engine::Texture>(std::move(ramp)));
    sprite.SetPixelsPerUnit(102.4f); // 10 units = 960 screen pixels
    engine::sdl::SdlOffscreen offscreen;
    for (float shift : {0.f, 6.f, -6.f}) {
        sprite.Object().SetLocalPosition({shift, 0, 0});
        auto shot = offscreen.Render(engine::BuildRenderList(engine.ActiveScene(), {1080, 1920}));
        ASSERT_TRUE(shot);
        float left = 540 + shift * 96 - 480, bottom = 960 - 480;
        for (int sx : {70, 300, 560, 800, 1010})
            for (int sy : {500, 900, 1000, 1420}) {
                float u = (sx + 0.5f - left) / 960.f, v = (sy + 0.5f - bottom) / 960.f;
                if (u < 0.01f || u > 0.99f) continue;
                Color32 p = shot->GetPixel(sx, sy);
                EXPECT_NEAR(p.r, u * 256, 3) << "shift " << shift << " at " << sx << "," << sy;
                EXPECT_NEAR(p.g, v * 256, 3) << "shift " << shift << " at " << sx << "," << sy;
            }
    }
}

namespace {

int Inked(const engine::Image& img) {
    int n = 0;
    for (auto p : img.Pixels()) n += p.a > 128;
    return n;
}

} // namespace

TEST(SdlText, LatinAndJapaneseProduceInk) {
    ASSERT_TRUE(engine::sdl::InstallTextRasterizer());
    auto* r = engine::Fonts::Rasterizer();
    engine::TextRequest latin{"Level 12", "Bold", 48};
    auto a = r->Render(latin);
    ASSERT_TRUE(a);
    EXPECT_GT(Inked(*a), 300);
    engine::TextRequest japanese{"レベル 12 クリア", "CJK", 48};
    auto b = r->Render(japanese);
    ASSERT_TRUE(b);
    EXPECT_GT(Inked(*b), 300);
    // A Latin style still shows Japanese: the fallback font takes over.
    japanese.font = "Regular";
    auto c = r->Render(japanese);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->Pixels() == b->Pixels());
}

// The CJK family has no bold face: "CJK-Bold" thickens its glyphs, and takes the
// Latin letters and digits it lacks from the bold Latin face, not the regular one.
TEST(SdlText, TheEmboldenedCjkFontIsHeavierInBothScripts) {
    ASSERT_TRUE(engine::sdl::InstallTextRasterizer());
    auto* r = engine::Fonts::Rasterizer();
    for (const char* text : {"レベル クリア", "Drawfix 12"}) {
        auto regular = r->Render({text, "CJK", 48});
        auto bold = r->Render({text, "CJK-Bold", 48});
        ASSERT_TRUE(regular && bold) << text;
        EXPECT_GT(Inked(*bold), Inked(*regular) * 11 / 10) << text;
    }
    auto latinBold = r->Render({"Drawfix 12", "Bold", 48});
    auto cjkBold = r->Render({"Drawfix 12", "CJK-Bold", 48});
    ASSERT_TRUE(latinBold && cjkBold);
    EXPECT_TRUE(cjkBold->Pixels() == latinBold->Pixels());
}

TEST(SdlText, LongTextWrapsAtTheWidth) {
    ASSERT_TRUE(engine::sdl::InstallTextRasterizer());
    engine::TextRequest req{"Draw the missing piece of the picture with one line", "Regular", 40, 300};
    auto img = engine::Fonts::Rasterizer()->Render(req);
    ASSERT_TRUE(img);
    EXPECT_LE(img->Width(), 300);
    EXPECT_GT(img->Height(), 3 * 40);
}

TEST(SdlText, AWordWiderThanTheLineIsCutOrKeptWholeAsAsked) {
    ASSERT_TRUE(engine::sdl::InstallTextRasterizer());
    auto* r = engine::Fonts::Rasterizer();
    engine::TextRequest oneLine{"+100", "Bold", 110};
    auto natural = r->Render(oneLine);
    ASSERT_TRUE(natural);
    engine::TextRequest narrow = oneLine;
    narrow.wrapWidth = natural->Width() * 3 / 4;
    auto cut = r->Render(narrow);
    ASSERT_TRUE(cut);
    EXPECT_GT(cut->Height(), natural->Height()); // broken across two lines
    narrow.keepWordsWhole = true;
    auto whole = r->Render(narrow);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->Height(), natural->Height());
    EXPECT_EQ(whole->Width(), natural->Width());
    // Between words the line still breaks.
    narrow.text = "+100 +100";
    auto two = r->Render(narrow);
    ASSERT_TRUE(two);
    EXPECT_GT(two->Height(), natural->Height());
    EXPECT_EQ(two->Width(), natural->Width());
}

TEST(SdlText, AnAutoSizedLabelShrinksANumberRatherThanBreakingIt) {
    ASSERT_TRUE(engine::sdl::InstallTextRasterizer());
    engine::Engine engine;
    // A reward amount as the coin popups lay it out: wrapping on, 220 x 220, size 110.
    auto* ui = uitest::Instantiate(
        engine, uitest::CanvasJson("UI", 0,
                                   {uitest::BoxJson("Amount", 0, 800, 220, 220,
                                                    {{{"type", "UiText"}, {"m_text", "+100"}, {"m_fontSize", 110},
                                                      {"m_font", "Bold"}, {"m_wrap", true}, {"m_autoSize", true},
                                                      {"m_minFontSize", 20}, {"m_color", {0, 0, 0, 1}}}})}));
    auto* text = ui->Find("Amount")->GetComponent<engine::UiText>();
    engine::sdl::SdlOffscreen offscreen;
    ASSERT_TRUE(offscreen.Render(engine::BuildRenderList(engine.ActiveScene(), {1080, 1920})));
    auto texture = text->RenderedTexture();
    ASSERT_TRUE(texture);
    auto single = engine::Fonts::Rasterizer()->Render({"+100", "Bold", 110});
    ASSERT_TRUE(single);
    EXPECT_LE(texture->Width(), 221);
    EXPECT_LT(texture->Height(), single->Height()); // one line, smaller than asked
}

// A wrapping, shrink-to-fit label the width of a button's text area: a short label
// that fits on one line somewhat smaller goes on one line rather than leaving a word
// alone on a second; a paragraph's taller box, or a long label, still wraps.
TEST(SdlText, AShortLabelTakesOneLineALittleSmallerRatherThanTwo) {
    ASSERT_TRUE(engine::sdl::InstallTextRasterizer());
    auto* r = engine::Fonts::Rasterizer();
    const auto natural = r->Render({"Open the gift", "Bold", 64});
    ASSERT_TRUE(natural);
    struct Case {
        const char* text;
        int widthPercent; // of the natural one-line width
        int heightPercent; // of the natural line height
        bool oneLine;
    };
    const Case cases[] = {
        {"Open the gift", 88, 200, true},  // 12 % less: between the shrink steps
        {"Open the gift", 75, 200, true},  // a quarter less; "gift" alone on a second line otherwise
        {"Open the gift", 88, 400, false}, // a paragraph's box: two lines at the full size
        {"Open the gift and the other gifts too", 88, 200, false},
    };
    for (const Case& c : cases) {
        const float width = static_cast<float>(natural->Width() * c.widthPercent / 100);
        const float height = static_cast<float>(natural->Height() * c.heightPercent / 100);
        engine::Engine engine;
        auto* ui = uitest::Instantiate(
            engine, uitest::CanvasJson("UI", 0,
                                       {uitest::BoxJson("Label", 0, 800, width, height,
                                                        {{{"type", "UiText"}, {"m_text", c.text}, {"m_fontSize", 64},
                                                          {"m_font", "Bold"}, {"m_wrap", true}, {"m_autoSize", true},
                                                          {"m_minFontSize", 20}, {"m_color", {0, 0, 0, 1}}}})}));
        auto* text = ui->Find("Label")->GetComponent<engine::UiText>();
        engine::sdl::SdlOffscreen offscreen;
        ASSERT_TRUE(offscreen.Render(engine::BuildRenderList(engine.ActiveScene(), {1080, 1920})));
        auto texture = text->RenderedTexture();
        ASSERT_TRUE(texture) << c.text;
        EXPECT_LE(texture->Width(), width + 1) << c.text;
        EXPECT_LE(texture->Height(), height + 1) << c.text;
        // One line keeps about the natural line's proportions; two lines are half as wide for their height.
        const bool oneLine = texture->Width() * natural->Height() * 4 > natural->Width() * texture->Height() * 3;
        EXPECT_EQ(oneLine, c.oneLine) << c.text << " at " << c.widthPercent << " % by " << c.heightPercent << " %";
    }
}

TEST(SdlText, LabelInASceneShowsUpInTheScreenshot) {
    ASSERT_TRUE(engine::sdl::InstallTextRasterizer());
    engine::Engine engine;
    auto* ui = uitest::Instantiate(
        engine, uitest::CanvasJson("UI", 0,
                                   {uitest::BoxJson("Label", 0, 800, 1080, 200,
                                                    {{{"type", "UiText"}, {"m_text", "ステージ 3"}, {"m_fontSize", 80},
                                                      {"m_color", {0, 0, 0, 1}}}})}));
    auto* text = ui->Find("Label")->GetComponent<engine::UiText>();
    engine::sdl::SdlOffscreen offscreen;
    auto shot = offscreen.Render(engine::BuildRenderList(engine.ActiveScene(), {1080, 1920}));
    ASSERT_TRUE(shot && text->RenderedTexture());
    int dark = 0;
    for (int y = 800; y < 1000; ++y)
        for (int x = 0; x < 1080; ++x) dark += shot->GetPixel(x, y).r < 64;
    EXPECT_GT(dark, 500);
}
#endif
