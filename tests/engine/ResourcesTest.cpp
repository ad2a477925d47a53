#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/SceneObject.h"
#include "tests/engine/AssetRoot.h"

namespace fs = std::filesystem;

// An image asked for asynchronously is decoded off the main thread, once, and
// shared from the cache afterwards.
TEST(Resources, AsyncImageLoadsDecodeOnTheWorker) {
    AssetRoot root;
    ASSERT_TRUE(root.Write("pics/a.png", engine::Image(8, 4, {1, 2, 3, 255})));
    {
        engine::Engine engine;
        auto op = engine::Resources::LoadImageAsync("pics/a.png");
        EXPECT_FALSE(op->IsDone());
        engine.DrainWorker(); // the worker runs in real time; completion comes with the next frame
        engine.StepVirtual();
        ASSERT_TRUE(op->IsDone());
        ASSERT_TRUE(op->result);
        EXPECT_EQ(op->result->Width(), 8);
        auto again = engine::Resources::LoadImageAsync("pics/a.png");
        EXPECT_TRUE(again->IsDone()); // from the cache, at once
        EXPECT_EQ(again->result, op->result);
        auto missing = engine::Resources::LoadImageAsync("pics/none.png");
        engine.DrainWorker();
        engine.StepVirtual();
        EXPECT_EQ(missing->GetStatus(), engine::AsyncOperation::Status::Failed);
    }
    ASSERT_EQ(root.threads.size(), 2u);
    for (auto id : root.threads) EXPECT_NE(id, std::this_thread::get_id());
}

// Files that are fetched (the browser's page keeps levels beside it): a template load
// asks for its folder under both roots and decodes only once the fetch is over; a file
// the fetch did not bring fails the load naming it; a single read asks for the file
// under each root in turn and finds what the fetch wrote.
TEST(Resources, TemplateLoadWaitsForItsFolderToBeFetched) {
    auto dir = fs::temp_directory_path() / ("drawfix-fetched-" + std::to_string(::getpid()));
    const fs::path authored = dir / "authored", generated = dir / "generated";
    fs::create_directories(authored);
    fs::create_directories(generated);
    std::string oldAuthored = engine::Assets::AuthoredRoot(), oldGenerated = engine::Assets::GeneratedRoot();
    engine::Assets::SetRoots(authored.string(), generated.string());
    engine::Resources::Clear();

    std::vector<std::vector<std::string>> askedFolders;
    std::vector<std::string> askedNow;
    std::vector<std::function<void()>> waiting;
    engine::Assets::SetRemoteFiles({[&](const std::string& path) {
                                        askedNow.push_back(path);
                                        if (fs::path(path).filename() != "late.json") return false;
                                        return engine::WriteFileAtomic(path, "{}");
                                    },
                                    [&](const std::vector<std::string>& folders, std::function<void()> ready) {
                                        askedFolders.push_back(folders);
                                        waiting.push_back(std::move(ready));
                                    }});
    std::vector<std::string> decoded;
    engine::Resources::SetDecodeObserver([&](const std::string& path) { decoded.push_back(path); });
    const auto fetch = [&](const std::string& key, bool withPicture) {
        fs::create_directories(generated / "levels" / key);
        engine::WriteFileAtomic((generated / "levels" / key / "level.json").string(),
                                R"({"name": "x", "components": [{"type": "SpriteRenderer", "m_image": "pic.png"}]})");
        if (withPicture) engine::Image(4, 4, {9, 9, 9, 255}).SavePng((generated / "levels" / key / "pic.png").string());
    };
    {
        engine::Engine engine;
        const struct {
            const char* key;
            bool withPicture;
            engine::AsyncOperation::Status status;
        } cases[] = {{"a", true, engine::AsyncOperation::Status::Succeeded},
                     {"b", false, engine::AsyncOperation::Status::Failed}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.key);
            const std::string folder = std::string("levels/") + c.key;
            askedFolders.clear();
            waiting.clear();
            decoded.clear();
            auto op = engine::Resources::LoadTemplateAsync(folder + "/level.json");
            ASSERT_EQ(waiting.size(), 1u);
            EXPECT_EQ(askedFolders[0], (std::vector<std::string>{(generated / folder).string(), (authored / folder).string()}));
            engine.DrainWorker();
            engine.StepVirtual();
            EXPECT_FALSE(op->IsDone());
            EXPECT_TRUE(decoded.empty()); // nothing is read before the fetch is over

            fetch(c.key, c.withPicture);
            askedNow.clear();
            waiting[0]();
            engine.DrainWorker();
            engine.StepVirtual();
            ASSERT_TRUE(op->IsDone());
            EXPECT_EQ(op->GetStatus(), c.status);
            if (c.withPicture) {
                ASSERT_TRUE(op->result);
                EXPECT_TRUE(engine::Resources::CachedImage(folder + "/pic.png"));
                EXPECT_TRUE(askedNow.empty()); // all of it was there
            } else {
                EXPECT_NE(op->Error().find(folder + "/pic.png"), std::string::npos) << op->Error();
                EXPECT_EQ(askedNow, (std::vector<std::string>{(generated / folder / "pic.png").string(),
                                                              (authored / folder / "pic.png").string()}));
            }
        }
    }
    // Only the authored root has the folder: the write under the generated one fails.
    askedNow.clear();
    fs::create_directories(authored / "config");
    EXPECT_EQ(engine::Assets::Resolve("config/late.json"), (authored / "config/late.json").string());
    EXPECT_EQ(askedNow, (std::vector<std::string>{(generated / "config/late.json").string(),
                                                  (authored / "config/late.json").string()}));
    askedNow.clear();
    EXPECT_FALSE(engine::Assets::Resolve("../late.json"));
    EXPECT_TRUE(askedNow.empty()); // a path that may not be read is never fetched
    engine::Resources::SetDecodeObserver(nullptr);
    engine::Assets::SetRemoteFiles({});
    engine::Resources::Clear();
    engine::Assets::SetRoots(oldAuthored, oldGenerated);
    fs::remove_all(dir);
}

// A template loaded ahead (the next level, while a level is played) keeps what it
// decoded until it is first instantiated: the end of a level unloads unused images in
// between, and the instantiation must not decode them again on the main thread. Once
// instantiated, only its textures hold them.
TEST(Resources, ATemplateLoadedAheadKeepsItsImagesUntilInstantiated) {
    AssetRoot root;
    ASSERT_TRUE(root.Write("levels/a/pic.png", engine::Image(8, 4, {1, 2, 3, 255})));
    ASSERT_TRUE(root.Write("levels/a/level.json",
                           R"({"name": "a", "components": [{"type": "SpriteRenderer", "m_image": "pic.png"}]})"));
    engine::Engine engine;
    auto op = engine::Resources::LoadTemplateAsync("levels/a/level.json");
    engine.DrainWorker();
    engine.StepVirtual();
    ASSERT_TRUE(op->IsDone() && op->result);
    engine::Resources::UnloadUnused(); // the level before ends
    EXPECT_EQ(engine::Resources::CachedImageCount(), 1u);
    engine::SceneObject* level = op->result->Instantiate(engine.ActiveScene());
    ASSERT_EQ(root.threads.size(), 1u);
    EXPECT_NE(root.threads[0], std::this_thread::get_id()) << "decoded once, on the worker";
    level->Destroy();
    engine.StepVirtual();
    engine::Resources::UnloadUnused();
    EXPECT_EQ(engine::Resources::CachedImageCount(), 0u) << "the template holds nothing once instantiated";
}
