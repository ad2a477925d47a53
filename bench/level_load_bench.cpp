// A level load: the template and its images read and decoded, then the level
// object instantiated. The whole load, and the part that runs on the main thread
// (completion and instantiation), which is what a frame can feel.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Resources.h"

namespace {

constexpr const char* kLevel = "levels/005-cup-handle/level.json";

void UseBuiltAssets() { engine::Assets::SetRoots(DRAWFIX_SOURCE_DIR "/assets", DRAWFIX_BINARY_DIR "/generated"); }

void BM_LevelLoadWhole(benchmark::State& state) {
    UseBuiltAssets();
    engine::Engine engine;
    for (auto _ : state) {
        engine::Resources::Clear(); // a cold load every time
        auto op = engine::Resources::LoadTemplateAsync(kLevel);
        engine.DrainWorker();
        engine.Step();
        if (!op->result) {
            state.SkipWithError("the level did not load (were the levels compiled?)");
            break;
        }
        auto* level = op->result->Instantiate(engine.ActiveScene());
        level->Destroy();
        engine.Step();
    }
}
BENCHMARK(BM_LevelLoadWhole)->Unit(benchmark::kMillisecond);

void BM_LevelLoadMainThread(benchmark::State& state) {
    UseBuiltAssets();
    engine::Engine engine;
    for (auto _ : state) {
        state.PauseTiming();
        engine::Resources::Clear();
        auto op = engine::Resources::LoadTemplateAsync(kLevel);
        engine.DrainWorker(); // the worker's decoding is not main-thread time
        state.ResumeTiming();
        engine.Step(); // completion on the main thread
        if (!op->result) {
            state.SkipWithError("the level did not load (were the levels compiled?)");
            break;
        }
        auto* level = op->result->Instantiate(engine.ActiveScene());
        state.PauseTiming();
        level->Destroy();
        engine.Step();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LevelLoadMainThread)->Unit(benchmark::kMicrosecond);

} // namespace
