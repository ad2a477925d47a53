// Decoding a level's 1024 x 1024 picture from memory into an image, as the worker thread
// does for every level it loads; stb's decode of the same bytes (into its own buffer,
// before the copy into an image) is the reference it replaced.
#include <benchmark/benchmark.h>
#include <stb/stb_image.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Image.h"

namespace {

constexpr const char* kPicture = DRAWFIX_BINARY_DIR "/generated/levels/005-cup-handle/picture.png";

std::vector<uint8_t> ReadPicture(benchmark::State& state) {
    std::ifstream in(kPicture, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) state.SkipWithError("no picture (were the levels compiled?)");
    return bytes;
}

void BM_DecodePicture(benchmark::State& state) {
    const auto bytes = ReadPicture(state);
    for (auto _ : state) {
        auto img = engine::Image::DecodePng(bytes.data(), bytes.size());
        if (!img) {
            state.SkipWithError("the picture did not decode");
            break;
        }
        benchmark::DoNotOptimize(img->Pixels().data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodePicture)->Unit(benchmark::kMillisecond);

void BM_DecodePictureStb(benchmark::State& state) {
    const auto bytes = ReadPicture(state);
    for (auto _ : state) {
        int w = 0, h = 0, n = 0;
        stbi_uc* rgba = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
        if (!rgba) {
            state.SkipWithError("the picture did not decode");
            break;
        }
        benchmark::DoNotOptimize(rgba);
        stbi_image_free(rgba);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodePictureStb)->Unit(benchmark::kMillisecond);

} // namespace
