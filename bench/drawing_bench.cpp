// Stamping and judging pixels: the event path against a bare loop, one frame of
// a fast wide stroke, and the judge's per-line work on a large mask.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/SpriteRenderer.h"
#include "game/core/AppManager.h"
#include "game/core/ConfigManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameEvents.h"
#include "game/drawing/Drawable.h"
#include "game/drawing/GameManager.h"
#include "../tests/game/drawing/JudgeRig.h"

using engine::Vec2;

namespace {

// A mask of size x size: white, a band of red, green and blue thirds across the
// middle, a black block in a corner.
engine::Image BenchMask(int size) {
    engine::Image mask(size, size, {255, 255, 255, 255});
    for (int y = size * 2 / 5; y < size * 3 / 5; ++y)
        for (int x = 0; x < size; ++x) {
            engine::Color32 c = x < size / 3 ? engine::Color32{255, 0, 0, 255}
                                : x < 2 * size / 3 ? engine::Color32{0, 255, 0, 255}
                                                   : engine::Color32{0, 0, 255, 255};
            mask.SetPixel(x, y, c);
        }
    for (int y = 0; y < size / 10; ++y)
        for (int x = 0; x < size / 10; ++x) mask.SetPixel(x, y, {0, 0, 0, 255});
    return mask;
}

// The judge and its canvas on the event bus; the canvas is 10 world units wide at
// the origin, as in the game.
struct Rig {
    engine::Engine engine;
    AppManagerInstaller managers; // a private composition: every core manager with its defaults
    engine::Container container;
    EventManager& events;
    DataManager& data;
    Drawable* canvas = nullptr;
    GameManager* judge = nullptr;
    engine::Image mask;
    int size;

    explicit Rig(int canvasSize)
        : events(Compose(managers, container)), data(*managers.m_dataManager), size(canvasSize) {
        auto& scene = engine.ActiveScene();
        scene.CreateObject("Main Camera").AddComponent<engine::Camera>().orthographicSize = 10;
        auto parts = MakeJudgeRig(scene, container, size, size / 10.f);
        canvas = parts.canvas;
        judge = parts.judge;
        judge->drawableSize = size;
        mask = BenchMask(size);
        events.CurrentGameEvents->ChangedTargetImage.Raise(&mask);
        judge->Clear();
        // A handful of hint points along the band, as levels have.
        judge->hintTouchRadius = 20;
        std::vector<Vec2> hints;
        for (int i = 1; i <= 8; ++i) hints.push_back({size * i / 9.f, size / 2.f});
        judge->SetHintPositions(std::move(hints));
    }
    static EventManager& Compose(AppManagerInstaller& managers, engine::Container& container) {
        managers.MakeMissing(AppManagerInstaller::Parts::Core);
        managers.InstallBindings(container);
        return *managers.m_eventManager;
    }
    Vec2 World(Vec2 pixel) const { return (pixel - Vec2(size / 2.f, size / 2.f)) / (size / 10.f); }
};

// The pixels a stroke stamps, in the brush's order: a line of stamps 1 px apart.
std::vector<Vec2> StrokeCentres(Vec2 from, Vec2 to) {
    std::vector<Vec2> centres;
    float step = 1.f / Vec2::Distance(from, to);
    for (float t = 0; t <= 1; t += step) centres.push_back(Vec2::Lerp(from, to, t));
    return centres;
}

std::vector<Vec2> StampedPixels(const std::vector<Vec2>& centres, int pen) {
    std::vector<Vec2> pixels;
    for (Vec2 c : centres) {
        int cx = static_cast<int>(c.x), cy = static_cast<int>(c.y);
        for (int x = cx - pen; x <= cx + pen; ++x)
            for (int y = cy - pen; y <= cy + pen; ++y) pixels.push_back({static_cast<float>(x), static_cast<float>(y)});
    }
    return pixels;
}

constexpr int kPen = 10;
const Vec2 kFrom{100, 250}, kTo{200, 260}; // 100 px of motion across the band

// 1a. Through the real path: the brush's stamps raise OnSetPixel, the judge classifies.
void StrokeThroughEvents(Rig& rig, const std::vector<Vec2>& centres) {
    for (Vec2 c : centres) rig.canvas->MarkPixelsToColour(c, kPen, rig.canvas->penColour);
    benchmark::DoNotOptimize(rig.judge->overlap);
}

void BM_ClassifyThroughEvents(benchmark::State& state) {
    Rig rig(512);
    auto centres = StrokeCentres(kFrom, kTo);
    size_t pixels = StampedPixels(centres, kPen).size();
    for (auto _ : state) {
        StrokeThroughEvents(rig, centres);
        state.PauseTiming();
        rig.judge->Clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * pixels));
}
BENCHMARK(BM_ClassifyThroughEvents)->Unit(benchmark::kMicrosecond);

// 1b. The same pixels from an array, classified by a bare loop over the judge's
// arrays with the same rules and the same work per pixel (outside test, flat index,
// drawn test, class and zone flags, touched hint points); its results are kept, so
// none of it can be left out.
class BareClassifier {
public:
    explicit BareClassifier(const Rig& rig)
        : m_pixels(StampedPixels(StrokeCentres(kFrom, kTo), kPen)), m_classes(rig.judge->targetPixels),
          m_drawn(m_classes.size()), m_hints(rig.judge->hintPositions), m_touched(m_hints.size()),
          m_radius(rig.judge->hintTouchRadius), m_size(rig.size) {}

    size_t Pixels() const { return m_pixels.size(); }

    void Run() {
        using MaskClass = GameManager::MaskClass;
        int marked = 0, overlap = 0, outsideHints = 0;
        bool red = false, green = false, blue = false, dead = false, all = false;
        Vec2 last{};
        const float size = static_cast<float>(m_size);
        for (Vec2 p : m_pixels) {
            if ((p.x < 0 || p.y >= size || p.y < 0 || p.x >= size) && !(p == last)) ++marked;
            last = p;
            int index = static_cast<int>(p.x) + m_size * static_cast<int>(p.y);
            if (index >= 0 && index < static_cast<int>(m_classes.size())) {
                if (m_drawn[index] == Mark::Drawn) continue;
                m_drawn[index] = Mark::Drawn;
                if (m_classes[index] == MaskClass::Background) {
                    ++marked;
                } else {
                    ++overlap;
                    switch (m_classes[index]) {
                    case MaskClass::Red: red = true; break;
                    case MaskClass::Green: green = true; break;
                    case MaskClass::Blue: blue = true; break;
                    case MaskClass::Dead: dead = true; break;
                    default: break;
                    }
                    all = red && green && blue;
                }
            }
            bool near = false;
            for (size_t i = 0; i < m_hints.size(); ++i)
                if (Vec2::Distance(p, m_hints[i]) <= m_radius) m_touched[i] = 1, near = true;
            if (!near) ++outsideHints;
        }
        benchmark::DoNotOptimize(marked + overlap + outsideHints + red + green + blue + dead + all);
        benchmark::DoNotOptimize(m_touched.data());
        benchmark::ClobberMemory();
    }

    void Reset() {
        std::fill(m_drawn.begin(), m_drawn.end(), Mark::Clean);
        std::fill(m_touched.begin(), m_touched.end(), 0);
    }

private:
    using Mark = GameManager::Mark; // as the judge's: its stores alias nothing else
    std::vector<Vec2> m_pixels;
    std::vector<GameManager::MaskClass> m_classes;
    std::vector<Mark> m_drawn;
    std::vector<Vec2> m_hints;
    std::vector<uint8_t> m_touched;
    float m_radius;
    int m_size;
};

void BM_ClassifyBareLoop(benchmark::State& state) {
    Rig rig(512);
    BareClassifier bare(rig);
    for (auto _ : state) {
        bare.Run();
        state.PauseTiming();
        bare.Reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * bare.Pixels()));
}
BENCHMARK(BM_ClassifyBareLoop)->Unit(benchmark::kMicrosecond);

// 1a against 1b in the same iterations, alternating, so that a busy machine slows
// both alike: "ratio" is the event path's total time over the bare loop's.
void BM_EventPathOverBareLoop(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Rig rig(512);
    auto centres = StrokeCentres(kFrom, kTo);
    BareClassifier bare(rig);
    Clock::duration events{}, loop{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        StrokeThroughEvents(rig, centres);
        auto t1 = Clock::now();
        bare.Run();
        auto t2 = Clock::now();
        events += t1 - t0;
        loop += t2 - t1;
        state.PauseTiming();
        rig.judge->Clear();
        bare.Reset();
        state.ResumeTiming();
    }
    state.counters["ratio"] = std::chrono::duration<double>(events) / std::chrono::duration<double>(loop);
}
BENCHMARK(BM_EventPathOverBareLoop)->Unit(benchmark::kMicrosecond);

// 1c. Breakdown: the judge's own entry point called directly for each pixel of the array.
void BM_ClassifyDirectCalls(benchmark::State& state) {
    Rig rig(512);
    auto pixels = StampedPixels(StrokeCentres(kFrom, kTo), kPen);
    for (auto _ : state) {
        for (Vec2 p : pixels) rig.judge->SetPixel(p);
        state.PauseTiming();
        rig.judge->Clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * pixels.size()));
}
BENCHMARK(BM_ClassifyDirectCalls)->Unit(benchmark::kMicrosecond);

// 1d. Breakdown: the brush and the event with a handler that does nothing, and with none.
void BM_StampAndDispatch(benchmark::State& state) {
    Rig rig(512);
    auto centres = StrokeCentres(kFrom, kTo);
    size_t pixels = StampedPixels(centres, kPen).size();
    int seen = 0;
    engine::Trackable owner;
    rig.events.CurrentGameEvents->OnSetPixel.Clear();
    if (state.range(0)) rig.events.CurrentGameEvents->OnSetPixel.Subscribe(owner, [&](Vec2 p) { seen += p.x > 0; });
    for (auto _ : state)
        for (Vec2 c : centres) rig.canvas->MarkPixelsToColour(c, kPen, rig.canvas->penColour);
    benchmark::DoNotOptimize(seen);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * pixels));
}
BENCHMARK(BM_StampAndDispatch)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// 2. One frame of a fast wide stroke: the finger moves 100 px (about 45,000 stamped
// pixels); the engine runs the frame, the canvas stamps, the judge classifies.
void BM_WideStrokeFrame(benchmark::State& state) {
    Rig rig(512);
    rig.canvas->Pen_Width = kPen;
    rig.data.IsDrawing = true;
    rig.data.OnDrawableArea = true;
    // The camera shows 96 screen pixels per world unit.
    auto screen = [&](Vec2 pixel) { return rig.World(pixel) * 96.f + Vec2(540, 960); };
    auto& input = rig.engine.Input();
    input.PointerDown(screen(kFrom));
    rig.engine.StepVirtual();
    // One frame's pixels are counted before timing, so that the judge listens alone
    // while timed, as in the game.
    auto& pixelEvent = rig.events.CurrentGameEvents->OnSetPixel;
    size_t stamped = 0;
    engine::Trackable counter;
    const auto counting = pixelEvent.Subscribe(counter, [&](Vec2) { ++stamped; });
    input.PointerMove(screen(kTo));
    rig.engine.StepVirtual();
    pixelEvent.Unsubscribe(counting);
    rig.judge->Clear();
    bool forth = false;
    for (auto _ : state) {
        input.PointerMove(screen(forth ? kTo : kFrom));
        forth = !forth;
        rig.engine.StepVirtual();
        state.PauseTiming();
        rig.judge->Clear();
        state.ResumeTiming();
    }
    state.counters["pixels_per_frame"] = benchmark::Counter(static_cast<double>(stamped));
}
BENCHMARK(BM_WideStrokeFrame)->Unit(benchmark::kMicrosecond);

// 3. The judge's work per line and per level on a 1024 x 1024 mask. An empty line is
// bad, so Compare includes the Clear and the attempt count its OnLineBad runs.
void BM_Compare1024(benchmark::State& state) {
    Rig rig(1024);
    for (auto _ : state) rig.judge->Compare(), rig.judge->levelEnd = false;
}
BENCHMARK(BM_Compare1024);

void BM_Clear1024(benchmark::State& state) {
    Rig rig(1024);
    for (auto _ : state) rig.judge->Clear();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * rig.judge->userPixels.size()));
}
BENCHMARK(BM_Clear1024)->Unit(benchmark::kMicrosecond);

void BM_SetTargetImage1024(benchmark::State& state) {
    Rig rig(1024);
    for (auto _ : state) rig.judge->SetTargetImage(&rig.mask);
}
BENCHMARK(BM_SetTargetImage1024)->Unit(benchmark::kMicrosecond);

} // namespace

