/*
 * Checks how a coin pool turns weighted entries into one random value. PickRandom is tested by its
 * statistics over many draws, and EntryAt by exact positions on the line of summed weights. The
 * edge cases are a single entry, an empty pool and the pools loaded from the shipped assets.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/Assets.h"
#include "engine/ConfigStore.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "game/economy/CoinsPool.h"

namespace {

CoinsPool Pool(std::vector<std::pair<int, float>> entries) {
    CoinsPool pool;
    for (auto [value, weight] : entries)
        pool.m_pool.push_back({value, weight});
    return pool;
}

} // namespace

TEST(CoinsPool, PicksByWeightAndNeverAnEntryOfWeightZero) {
    // The fixed seed makes the draws the same in each run, so the shares below cannot fail by
    // chance now and then.
    engine::Random::Seed(20240611);
    auto pool = Pool({{10, 1}, {20, 1}, {50, 0}});
    std::map<int, int> picks;
    const int draws = 20000;
    for (int i = 0; i < draws; ++i)
        ++picks[pool.PickRandom()];
    EXPECT_EQ(picks[50], 0);
    // With 20000 draws the share strays by about 0.0035, so 0.02 is a wide margin.
    EXPECT_NEAR(picks[10] / double(draws), 0.5, 0.02);
    EXPECT_NEAR(picks[20] / double(draws), 0.5, 0.02);

    auto skewed = Pool({{5, 3}, {25, 1}});
    picks.clear();
    for (int i = 0; i < draws; ++i)
        ++picks[skewed.PickRandom()];
    EXPECT_NEAR(picks[5] / double(draws), 0.75, 0.02);
}

TEST(CoinsPool, TheDrawWalksTheEntriesInOrderAndTheTotalLandsOnTheLast) {
    auto pool = Pool({{10, 1}, {20, 2}, {50, 0}});
    EXPECT_EQ(pool.TotalWeight(), 3.f);
    struct Case {
        float r;
        int value;
    };
    // The running totals are 1, 3 and 3. A draw of 0.999 is still in the first entry, exactly 1
    // already belongs to the second, and 3, the total, goes to the last entry even though its
    // weight is 0.
    for (auto c : std::vector<Case>{{0, 10}, {0.999f, 10}, {1, 20}, {2.5f, 20}, {3, 50}})
        EXPECT_EQ(pool.EntryAt(c.r).Value(), c.value) << c.r;
}

TEST(CoinsPool, OneEntryAlwaysGivesItsValueWhateverItsWeight) {
    // Weight 0 is included because the total is then 0 as well, and the only entry must still be
    // picked.
    for (float weight : {0.f, 0.25f, 1.f, 40.f}) {
        auto pool = Pool({{33, weight}});
        for (int i = 0; i < 50; ++i)
            ASSERT_EQ(pool.PickRandom(), 33) << weight;
    }
}

TEST(CoinsPool, AnEmptyPoolGivesNoCoinsAndSaysSo) {
    engine::Log::Clear();
    CoinsPool pool;
    EXPECT_EQ(pool.PickRandom(), 0);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning, "A coin pool without entries gives no coins."),
              1u);
}

TEST(CoinsPool, TheShippedPoolsHaveEntriesOfPositiveWeight) {
    engine::Assets::SetRoots(DRAWFIX_SOURCE_DIR "/assets", "");
    engine::ConfigStore store;
    for (const char* path : {"config/coins/BonusCoins.json", "config/coins/VideoCoins.json",
                             "config/coins/ChallengeCoins.json"}) {
        auto pool = store.Get<CoinsPool>(path);
        ASSERT_FALSE(pool->m_pool.empty()) << path;
        EXPECT_GT(pool->TotalWeight(), 0.f) << path;
        for (const auto& e : pool->m_pool)
            EXPECT_GT(e.Value(), 0) << path;
    }
}
