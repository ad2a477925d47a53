#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Resources.h"

namespace fs = std::filesystem;

// An image asked for asynchronously is decoded off the main thread, once, and
// shared from the cache afterwards.
TEST(Resources, AsyncImageLoadsDecodeOnTheWorker) {
    auto dir = fs::temp_directory_path() / ("drawfix-res-" + std::to_string(::getpid()));
    fs::create_directories(dir / "pics");
    ASSERT_TRUE(engine::Image(8, 4, {1, 2, 3, 255}).SavePng((dir / "pics/a.png").string()));
    std::string oldAuthored = engine::Assets::AuthoredRoot(), oldGenerated = engine::Assets::GeneratedRoot();
    engine::Assets::SetRoots(dir.string(), "");
    engine::Resources::Clear();

    std::vector<std::thread::id> decoders;
    engine::Resources::SetDecodeObserver([&](const std::string&) { decoders.push_back(std::this_thread::get_id()); });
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
    engine::Resources::SetDecodeObserver(nullptr);
    ASSERT_EQ(decoders.size(), 2u);
    for (auto id : decoders) EXPECT_NE(id, std::this_thread::get_id());
    engine::Resources::Clear();
    engine::Assets::SetRoots(oldAuthored, oldGenerated);
    fs::remove_all(dir);
}
