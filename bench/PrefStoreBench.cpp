// One preference set and one get, on a store file in the system's temporary
// folder (a real disk, so a set includes its sync) and in memory.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/PrefStore.h"

namespace {

class BenchDir {
public:
    BenchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "drawfix-bench-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data())) m_path = made;
    }
    ~BenchDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

std::unique_ptr<engine::PrefStore> OpenFor(const benchmark::State& state, BenchDir& dir) {
    return state.range(0) ? engine::PrefStore::Open(dir.Path()) : engine::PrefStore::OpenInMemory();
}

void BM_PrefSetInt(benchmark::State& state) {
    BenchDir dir;
    auto store = OpenFor(state, dir);
    int value = 0;
    // A new value each time: writing the stored value again costs nothing.
    for (auto _ : state) store->SetInt("Coins", ++value);
    state.SetLabel(state.range(0) ? "file" : "memory");
}
BENCHMARK(BM_PrefSetInt)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_PrefGetInt(benchmark::State& state) {
    BenchDir dir;
    auto store = OpenFor(state, dir);
    for (int i = 0; i < 40; ++i) store->SetInt("ChallengeIndex" + std::to_string(i), i);
    store->SetInt("Coins", 250);
    for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("Coins", 0));
    state.SetLabel(state.range(0) ? "file" : "memory");
}
BENCHMARK(BM_PrefGetInt)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace
