// A progress file that SQLite opens but will not let anyone write (its header
// asks for a newer writer): the values it holds are read, and what the game sets
// afterwards is kept in memory instead of being dropped, with the player told.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "tests/engine/TempDir.h"

namespace {

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

TEST(PrefStoreDamage, AFileThatForbidsWritingKeepsNewValuesInMemoryAndIsLeftAlone) {
    TempDir dir;
    {
        auto store = engine::PrefStore::Open(dir.Str());
        store->SetInt("Level", 3);
        store->SetString("Name", "kept");
    }
    const auto file = dir.Path() / engine::PrefStore::kFileName;
    std::string bytes = ReadAll(file);
    ASSERT_GT(bytes.size(), 100u);
    bytes[18] = 0x52; // the file format's write version: higher than any SQLite writes
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    engine::Log::Clear();
    auto store = engine::PrefStore::Open(dir.Str());
    EXPECT_EQ(store->GetInt("Level"), 3);
    store->SetInt("Level", 7);
    store->SetInt("Coins", 40);
    EXPECT_EQ(store->GetInt("Level"), 7);
    EXPECT_EQ(store->GetInt("Coins"), 40);
    EXPECT_EQ(store->GetString("Name"), "kept");
    EXPECT_TRUE(store->SavesFailing());
    EXPECT_TRUE(engine::Log::Contains("Cannot save progress to"));
    store.reset();
    EXPECT_EQ(ReadAll(file), bytes);
}
