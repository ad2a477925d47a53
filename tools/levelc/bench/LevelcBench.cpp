// Where the level compiler spends its time, on the real levels.
#include <benchmark/benchmark.h>
#include <filesystem>
#include <sstream>
#include <unistd.h>

#include "levelc/Build.h"
#include "levelc/Checks.h"
#include "levelc/ExtraChecks.h"
#include "levelc/Files.h"
#include "levelc/MaskSnap.h"
#include "levelc/SvgDocument.h"

namespace {

namespace fs = std::filesystem;
using namespace levelc;

// Discovery runs once, on the first call, and the static keeps the list alive, so the returned
// reference stays valid for the rest of the run. With no level there is nothing to measure, and
// the program aborts.
const LevelSource& FirstLevel() {
    static const Discovery found = FindLevels(DRAWFIX_LEVELS_SRC);
    if (found.levels.empty()) std::abort();
    return found.levels.front();
}

// Parsed on the first call and then shared by the picture, mask and PNG benchmarks, which need the
// first level's SVG to be readable and valid.
const SvgDocument& FirstDocument() {
    static const auto doc = [] {
        std::string error;
        return SvgDocument::FromData(*ReadText(FirstLevel().Svg()), &error);
    }();
    return *doc;
}

void BM_RenderPicture(benchmark::State& state) {
    std::string error;
    for (auto _ : state)
        benchmark::DoNotOptimize(FirstDocument().Render("picture", 1024, 1024, &error));
}
BENCHMARK(BM_RenderPicture)->Unit(benchmark::kMillisecond);

void BM_SnapMask(benchmark::State& state) {
    std::string error;
    // Rendered before the loop, so only the snapping is timed, on the same input each time.
    engine::Image rendered = FirstDocument().Render("mask", 512, 512, &error);
    for (auto _ : state)
        benchmark::DoNotOptimize(SnapMask(rendered));
}
BENCHMARK(BM_SnapMask)->Unit(benchmark::kMillisecond);

void BM_SavePicturePng(benchmark::State& state) {
    std::string error;
    engine::Image picture = FirstDocument().Render("picture", 1024, 1024, &error);
    // The process id keeps two benchmark runs at once from writing to the same file.
    fs::path out = fs::temp_directory_path() / ("levelc-bench-" + std::to_string(getpid()) + ".png");
    for (auto _ : state)
        benchmark::DoNotOptimize(WritePngAtomic(out, picture, &error));
    fs::remove(out);
}
BENCHMARK(BM_SavePicturePng)->Unit(benchmark::kMillisecond);

void BM_CompileAndValidate(benchmark::State& state) {
    for (auto _ : state) {
        // Compiled anew in each iteration, so both steps are in the time; the level must compile,
        // because the result is dereferenced.
        CompileResult c = CompileLevel(FirstLevel());
        benchmark::DoNotOptimize(ValidateLevel(*c.level));
    }
}
BENCHMARK(BM_CompileAndValidate)->Unit(benchmark::kMillisecond);

// The game's judge on one level: a fresh judge world and its four strokes, as every level gets.
void BM_JudgeStrokes(benchmark::State& state) {
    // Compiling stays outside the loop, which leaves only the judging in the measured time.
    CompileResult c = CompileLevel(FirstLevel());
    for (auto _ : state)
        benchmark::DoNotOptimize(JudgeStrokes(*c.level));
}
BENCHMARK(BM_JudgeStrokes)->Unit(benchmark::kMillisecond);

// The build that runs on every `cmake --build` when no level changed.
void BM_NoOpBuild(benchmark::State& state) {
    RunOptions options;
    options.src = DRAWFIX_LEVELS_SRC;
    options.out = fs::temp_directory_path() / ("levelc-bench-" + std::to_string(getpid()));
    std::ostringstream sink;
    // Untimed first run that fills the output folder. Once the stamps are written, the timed runs
    // take ProcessLevel's early return for a fresh stamp, but still pay for finding the levels and
    // checking each stamp.
    RunLevels(options, sink, sink);
    for (auto _ : state)
        benchmark::DoNotOptimize(RunLevels(options, sink, sink));
    fs::remove_all(options.out);
}
BENCHMARK(BM_NoOpBuild)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
