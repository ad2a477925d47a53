#if DRAWFIX_HAVE_SDL
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/RenderList.h"
#include "engine/Resources.h"
#include "engine/Texture.h"
#include "engine/sdl/SdlRenderer.h"
#include "tests/engine/AssetRoot.h"

using engine::Color32;
using engine::sdl::PixelRect;
using engine::sdl::SdlRenderer;
using engine::sdl::Viewport;

namespace {

// A software renderer over a surface: what a frame paints can be read back exactly.
struct RetainedPaint : ::testing::Test {
    static constexpr int kW = 240, kH = 320;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::shared_ptr<engine::Texture> checker;

    void SetUp() override {
        if (!SDL_WasInit(SDL_INIT_VIDEO)) setenv("SDL_VIDEODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr);
        engine::Image img(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                img.SetPixel(x, y, (x + y) % 2 ? Color32{255, 209, 102, 255} : Color32{6, 214, 160, 200});
        checker = std::make_shared<engine::Texture>(std::move(img));
    }
    void TearDown() override {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // A plain quad, a textured quad and a half-transparent shade over both; the game's
    // screen is 480 x 640, painted into a viewport half that size.
    engine::RenderList Frame(engine::Vec2 redAt) const {
        engine::RenderList list;
        list.screenSize = {480, 640};
        list.clearColor = {0.2f, 0.4f, 0.6f, 1};
        auto quad = [&](engine::Vec2 at, engine::Vec2 size, Color32 color, std::shared_ptr<engine::Texture> tex) {
            engine::DrawCommand cmd;
            cmd.mesh.texture = std::move(tex);
            const engine::Vec2 c[4] = {at, {at.x + size.x, at.y}, {at.x + size.x, at.y + size.y}, {at.x, at.y + size.y}};
            cmd.mesh.AddQuad(c, color);
            list.commands.push_back(std::move(cmd));
        };
        quad(redAt, {90, 70}, {255, 0, 0, 255}, nullptr);
        quad({200, 300}, {170, 230}, {255, 255, 255, 255}, checker);
        quad({60, 200}, {300, 250}, {0, 0, 0, 128}, nullptr);
        return list;
    }

    std::vector<uint32_t> Pixels() const {
        std::vector<uint32_t> out(static_cast<size_t>(kW) * kH);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), kW * 4);
        return out;
    }

    // What a painter that draws every frame whole shows for this list.
    std::vector<uint32_t> Whole(const engine::RenderList& list) const {
        SdlRenderer immediate(renderer);
        immediate.Draw(list, {0, 0, kW, kH});
        return Pixels();
    }
};

// A picture whose halves differ everywhere, so a halved copy shows as one.
engine::Image Gradient(int w, int h) {
    engine::Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.SetPixel(x, y, {static_cast<uint8_t>(x / 2), static_cast<uint8_t>(y), static_cast<uint8_t>((x ^ y) & 255), 255});
    return img;
}

} // namespace

TEST_F(RetainedPaint, ARepaintOfTheChangedAreaShowsExactlyTheWholeFrame) {
    SdlRenderer retained(renderer, SdlRenderer::Mode::Retained);
    const Viewport vp{0, 0, kW, kH};
    retained.Draw(Frame({20, 20}), vp);
    EXPECT_EQ(retained.LastRepaint().x1 - retained.LastRepaint().x0, kW) << "the first frame is painted whole";

    // The red quad moves and the texture under the shade changes.
    checker->Edit().SetPixel(3, 3, {155, 93, 229, 255});
    checker->Apply();
    const engine::RenderList next = Frame({40, 60});
    retained.Draw(next, vp);
    const PixelRect repainted = retained.LastRepaint();
    EXPECT_FALSE(repainted.Empty());
    EXPECT_LT((repainted.x1 - repainted.x0) * (repainted.y1 - repainted.y0), kW * kH) << "only where it changed";
    const std::vector<uint32_t> shown = Pixels();
    EXPECT_EQ(shown, Whole(next));
}

TEST_F(RetainedPaint, AStillFrameRepaintsNothingAndAResizedOneEverything) {
    SdlRenderer retained(renderer, SdlRenderer::Mode::Retained);
    const engine::RenderList list = Frame({20, 20});
    retained.Draw(list, {0, 0, kW, kH});
    retained.Draw(list, {0, 0, kW, kH});
    EXPECT_TRUE(retained.LastRepaint().Empty());
    EXPECT_EQ(Pixels(), Whole(list)) << "a still frame is still shown";

    retained.Draw(list, {0, 0, kW / 2, kH / 2});
    EXPECT_EQ(retained.LastRepaint().x1, kW / 2);
    EXPECT_EQ(retained.LastRepaint().y1, kH / 2);
}

TEST_F(RetainedPaint, ACommandThatGoesAwayIsPaintedOver) {
    SdlRenderer retained(renderer, SdlRenderer::Mode::Retained);
    engine::RenderList list = Frame({20, 20});
    retained.Draw(list, {0, 0, kW, kH});
    list.commands.pop_back(); // the shade is gone
    retained.Draw(list, {0, 0, kW, kH});
    EXPECT_EQ(Pixels(), Whole(list));
}

// A window's painter lets an asset image go once uploaded: the cache frees it when
// nothing holds it, the texture keeps its size, and whoever reads the pixels later
// (the judge, an edit) gets them decoded again. Images made in memory are kept.
TEST_F(RetainedPaint, UploadedAssetPixelsAreReleasedAndComeBackWhenRead) {
    AssetRoot root;
    engine::Image picture(8, 8, {10, 20, 30, 255});
    picture.SetPixel(2, 5, {200, 100, 50, 255});
    ASSERT_TRUE(root.Write("pic.png", picture));
    {
        auto asset = engine::Texture::FromAsset("pic.png");
        ASSERT_TRUE(asset);
        engine::RenderList list = Frame({20, 20});
        list.commands[1].mesh.texture = asset;
        const std::vector<uint32_t> expected = Whole(list); // painted from the CPU pixels
        SdlRenderer window(renderer, SdlRenderer::Mode::Retained);
        window.ReleasePixelsOnceUploaded(true);
        window.Draw(list, {0, 0, kW, kH});
        EXPECT_EQ(Pixels(), expected);
        EXPECT_TRUE(asset->PixelsReleased());
        EXPECT_FALSE(checker->PixelsReleased()) << "an image made in memory cannot be decoded again";
        engine::Resources::UnloadUnused();
        EXPECT_EQ(engine::Resources::CachedImageCount(), 0u) << "nothing holds the pixels any more";
        EXPECT_EQ(asset->Width(), 8);
        EXPECT_EQ(asset->Height(), 8);

        list.commands[0].mesh.vertices[0].position.x += 1; // a repaint that draws the texture again
        window.Draw(list, {0, 0, kW, kH});
        EXPECT_TRUE(asset->PixelsReleased()) << "an unchanged texture is not uploaded (nor decoded) again";

        EXPECT_EQ(asset->GetImage().GetPixel(2, 5), (Color32{200, 100, 50, 255}));
        asset->ReleaseUploadedPixels();
        asset->Edit().SetPixel(0, 0, {1, 2, 3, 255}); // an edit starts from the decoded pixels
        EXPECT_EQ(asset->GetImage().GetPixel(2, 5), (Color32{200, 100, 50, 255}));
        asset->ReleaseUploadedPixels();
        EXPECT_FALSE(asset->PixelsReleased()) << "edited pixels are the texture's own";
    }
}

// A window that draws a large asset picture at two texels or more to a pixel uploads
// it halved (painting what the halved picture paints), and the decoded copy leaves the
// cache; drawn a little larger the texture stays as it is, a quarter larger or more it
// is decoded and uploaded again at full size. Small asset images leave the cache too.
TEST_F(RetainedPaint, ALargePictureDrawnSmallIsUploadedHalvedAndLeavesTheCache) {
    AssetRoot root;
    engine::Image big(512, 256);
    for (int y = 0; y < big.Height(); ++y)
        for (int x = 0; x < big.Width(); ++x)
            big.SetPixel(x, y, {static_cast<uint8_t>(x / 2), static_cast<uint8_t>(y), static_cast<uint8_t>((x ^ y) & 255), 255});
    ASSERT_TRUE(root.Write("big.png", big));
    ASSERT_TRUE(root.Write("small.png", engine::Image(8, 8, {10, 20, 30, 255})));
    int& decodes = root.decodes["big.png"];
    {
        auto picture = engine::Texture::FromAsset("big.png");
        auto small = engine::Texture::FromAsset("small.png");
        ASSERT_TRUE(picture && small);
        EXPECT_EQ(decodes, 1);
        engine::RenderList list = Frame({20, 20});
        list.commands[0].mesh.texture = small;
        list.commands[1].mesh.texture = picture;
        // The screen is painted at half size: 1.2 texels a screen pixel are 2.4 a viewport pixel.
        for (auto& cmd : list.commands) cmd.mesh.texelsPerPixel = 1.2f;
        engine::RenderList halvedList = list;
        halvedList.commands[1].mesh.texture = std::make_shared<engine::Texture>(big.Halved());
        const std::vector<uint32_t> expected = Whole(halvedList);

        SdlRenderer window(renderer);
        window.ReleasePixelsOnceUploaded(true);
        window.FitTexturesToViewport(true);
        window.Draw(list, {0, 0, kW, kH});
        EXPECT_EQ(Pixels(), expected);
        const size_t halvedBytes = 256 * 128 * 4 + 8 * 8 * 4;
        EXPECT_EQ(window.UploadedTextureBytes(), halvedBytes);
        EXPECT_EQ(engine::Resources::CachedImage("big.png"), nullptr) << "the uploaded picture is not kept decoded";
        EXPECT_EQ(engine::Resources::CachedImage("small.png"), nullptr) << "nor is a small image";

        list.commands[1].mesh.texelsPerPixel = 1.0f; // drawn a fifth larger: kept
        window.Draw(list, {0, 0, kW, kH});
        EXPECT_EQ(window.UploadedTextureBytes(), halvedBytes);
        EXPECT_EQ(decodes, 1);

        list.commands[1].mesh.texelsPerPixel = 0.6f; // twice as large: uploaded again whole
        window.Draw(list, {0, 0, kW, kH});
        EXPECT_EQ(window.UploadedTextureBytes(), 512u * 256 * 4 + 8 * 8 * 4);
        EXPECT_EQ(decodes, 2);
        EXPECT_EQ(picture->Width(), 512) << "the texture keeps its size whatever was uploaded";
    }
}

// Textures of one asset file share one upload until one of them is edited; the upload
// goes once no texture of the file is drawn any more.
TEST_F(RetainedPaint, TexturesOfOneAssetShareAnUploadUntilEdited) {
    AssetRoot root;
    ASSERT_TRUE(root.Write("icon.png", engine::Image(16, 8, {10, 20, 30, 255})));
    {
        auto first = engine::Texture::FromAsset("icon.png"), second = engine::Texture::FromAsset("icon.png");
        ASSERT_TRUE(first && second);
        engine::RenderList list = Frame({20, 20});
        list.commands[0].mesh.texture = first;
        list.commands[1].mesh.texture = second;
        list.commands[2].mesh.texture = nullptr;
        const std::vector<uint32_t> expected = Whole(list);
        SdlRenderer window(renderer);
        window.ReleasePixelsOnceUploaded(true);
        window.Draw(list, {0, 0, kW, kH});
        EXPECT_EQ(Pixels(), expected);
        EXPECT_EQ(window.UploadedTextureCount(), 1u);
        EXPECT_EQ(window.UploadedTextureBytes(), 16u * 8 * 4);
        EXPECT_TRUE(first->PixelsReleased() && second->PixelsReleased()) << "the second did not keep its copy either";

        second->Edit().SetPixel(0, 0, {255, 0, 0, 255});
        second->Apply();
        window.Draw(list, {0, 0, kW, kH});
        EXPECT_EQ(window.UploadedTextureCount(), 2u) << "the edited texture shows its own pixels";
        EXPECT_EQ(Pixels(), Whole(list));

        list.commands[1].mesh.texture = nullptr;
        second.reset();
        window.Draw(list, {0, 0, kW, kH});
        EXPECT_EQ(window.UploadedTextureCount(), 1u);
        list.commands[0].mesh.texture = nullptr;
        first.reset();
        window.Draw(list, {0, 0, kW, kH});
        EXPECT_EQ(window.UploadedTextureCount(), 0u);
    }
}

// A screen built again while an upload of its image lives (a popup shown anew) is made
// from the upload: nothing is decoded or uploaded again, it paints the same, and the
// upload stays while such a texture lives, drawn yet or not; reading its pixels decodes
// them. Once no texture of the file is left, the upload goes and the file is decoded again.
TEST_F(RetainedPaint, ATextureMadeWhileItsImageIsUploadedNeedsNoDecode) {
    AssetRoot root;
    engine::Image icon = Gradient(16, 8);
    ASSERT_TRUE(root.Write("ui/icon.png", icon));
    SdlRenderer window(renderer);
    window.ReleasePixelsOnceUploaded(true);
    engine::RenderList list = Frame({20, 20});
    auto first = engine::Texture::FromAsset("ui/icon.png");
    ASSERT_TRUE(first);
    list.commands[1].mesh.texture = first;
    const std::vector<uint32_t> expected = Whole(list);
    window.Draw(list, {0, 0, kW, kH});
    EXPECT_EQ(engine::Resources::CachedImageCount(), 0u) << "the upload holds the icon now";

    auto again = engine::Texture::FromAsset("ui/icon.png"); // the screen built anew, the old one still shown
    ASSERT_TRUE(again);
    EXPECT_EQ(root.decodes["ui/icon.png"], 1);
    EXPECT_TRUE(again->PixelsReleased());
    EXPECT_EQ(again->Width(), 16);
    EXPECT_EQ(again->Height(), 8);

    list.commands[1].mesh.texture = nullptr; // the old screen goes before the new one is first drawn
    first.reset();
    window.Draw(list, {0, 0, kW, kH});
    EXPECT_EQ(window.UploadedTextureCount(), 1u) << "the new screen's texture keeps the upload";
    list.commands[1].mesh.texture = again;
    window.Draw(list, {0, 0, kW, kH});
    EXPECT_EQ(Pixels(), expected);
    EXPECT_EQ(window.UploadedTextureCount(), 1u);
    EXPECT_EQ(window.UploadedTextureBytes(), 16u * 8 * 4);
    EXPECT_EQ(root.decodes["ui/icon.png"], 1) << "neither decoded nor uploaded again";

    EXPECT_EQ(again->GetImage().Pixels(), icon.Pixels()) << "a reader gets the file's pixels";
    EXPECT_EQ(root.decodes["ui/icon.png"], 2);

    list.commands[1].mesh.texture = nullptr;
    again.reset();
    window.Draw(list, {0, 0, kW, kH});
    EXPECT_EQ(window.UploadedTextureCount(), 0u);
    EXPECT_EQ(engine::Resources::FindUpload("ui/icon.png"), nullptr);
    engine::Resources::UnloadUnused();
    ASSERT_TRUE(engine::Texture::FromAsset("ui/icon.png"));
    EXPECT_EQ(root.decodes["ui/icon.png"], 3) << "with no upload left the file is decoded";
}

// Once a window has drawn a level's picture halved, the next level's template load
// holds its picture (same name and size, a sibling folder) halved: its texture keeps
// the file's size, is drawn from those pixels without a decode, and a reader (the
// judge reads its mask) or a zoom gets the whole picture decoded. Images never drawn,
// of another size or in an unrelated folder are held whole.
TEST_F(RetainedPaint, TheNextLevelsPictureIsHeldAtTheSizeItIsDrawn) {
    AssetRoot root;
    const engine::Image picture = Gradient(512, 256);
    for (const std::string level : {"levels/001", "levels/002"}) {
        ASSERT_TRUE(root.Write(level + "/picture.png", picture));
        ASSERT_TRUE(root.Write(level + "/mask.png", Gradient(256, 256)));
        ASSERT_TRUE(root.Write(level + "/small.png", Gradient(256, 128)));
        ASSERT_TRUE(root.Write(level + "/level.json",
            R"({"name": "level", "components": [{"type": "SpriteRenderer", "m_image": "picture.png"}],
                "children": [{"name": "mask", "components": [{"type": "SpriteRenderer", "m_image": "mask.png"}]},
                             {"name": "small", "components": [{"type": "SpriteRenderer", "m_image": "small.png"}]}]})"));
    }
    ASSERT_TRUE(root.Write("other/picture.png", picture));
    ASSERT_TRUE(root.Write("other/level.json",
                           R"({"name": "other", "components": [{"type": "SpriteRenderer", "m_image": "picture.png"}]})"));
    engine::Engine engine;
    auto load = [&](const std::string& path) {
        auto op = engine::Resources::LoadTemplateAsync(path);
        engine.DrainWorker();
        engine.StepVirtual();
        ASSERT_TRUE(op->IsDone());
        EXPECT_EQ(op->GetStatus(), engine::AsyncOperation::Status::Succeeded) << path;
    };

    SdlRenderer window(renderer);
    window.ReleasePixelsOnceUploaded(true);
    window.FitTexturesToViewport(true);
    engine::RenderList list = Frame({20, 20});
    // The screen is painted at half size: 1.2 texels a screen pixel are 2.4 a viewport pixel.
    for (auto& cmd : list.commands) cmd.mesh.texelsPerPixel = 1.2f;
    load("levels/001/level.json");
    {
        auto first = engine::Texture::FromAsset("levels/001/picture.png");
        auto small = engine::Texture::FromAsset("levels/001/small.png");
        list.commands[1].mesh.texture = first;
        list.commands[0].mesh.texture = small; // 256 x 128 is not halved below 128
        window.Draw(list, {0, 0, kW, kH});
        EXPECT_EQ(window.UploadedTextureBytes(), 256u * 128 * 4 * 2);
    }
    engine::Resources::UnloadUnused();
    root.decodes.clear();
    load("levels/002/level.json");
    load("other/level.json");
    const struct {
        const char* path;
        int heldWidth;
    } cases[] = {{"levels/002/picture.png", 256}, {"levels/002/mask.png", 256},
                 {"levels/002/small.png", 256}, {"other/picture.png", 512}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(root.decodes[c.path], 1) << "decoded by the load";
        const engine::HeldImage held = engine::Resources::GetDrawnImage(c.path);
        ASSERT_TRUE(held.image);
        EXPECT_EQ(held.image->Width(), c.heldWidth);
        EXPECT_EQ(held.image->Width() << held.halvings, engine::Image::LoadPng((root.Dir() / c.path).string())->Width());
    }

    auto next = engine::Texture::FromAsset("levels/002/picture.png");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->Width(), 512) << "laid out at the file's size";
    EXPECT_EQ(next->Height(), 256);
    list.commands[1].mesh.texture = next;
    list.commands[0].mesh.texture = nullptr;
    engine::RenderList halvedList = list;
    halvedList.commands[1].mesh.texture = std::make_shared<engine::Texture>(picture.Halved());
    const std::vector<uint32_t> expected = Whole(halvedList);
    window.Draw(list, {0, 0, kW, kH});
    EXPECT_EQ(Pixels(), expected);
    EXPECT_EQ(root.decodes["levels/002/picture.png"], 1) << "drawn from the pixels held";

    list.commands[1].mesh.texelsPerPixel = 0.6f; // twice as large: uploaded again whole
    window.Draw(list, {0, 0, kW, kH});
    EXPECT_EQ(root.decodes["levels/002/picture.png"], 2);
    EXPECT_EQ(window.UploadedTextureBytes(), 512u * 256 * 4);

    auto read = engine::Texture::FromAsset("levels/002/picture.png");
    list.commands[1].mesh.texture = nullptr;
    next.reset();
    window.Draw(list, {0, 0, kW, kH});
    EXPECT_EQ(read->GetImage().Pixels(), picture.Pixels()) << "a reader gets the whole picture";
}

#endif
