// A preference database found damaged: the store opens whatever the file holds,
// every key reads as some value, and what is written afterwards is kept (on disk,
// or for the run with the player told).
#include <cstdlib>

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzz {

int PrefStoreFile(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    auto dir = ScratchDir() / "prefs";
    std::error_code ec;
    fs::remove_all(dir, ec);
    WriteBytes(dir / engine::PrefStore::kFileName, std::string_view(reinterpret_cast<const char*>(data), size));
    {
        auto store = engine::PrefStore::Open(dir.string());
        for (const char* key : {"Level", "Coins", "Sound", "ChallengeBestTime0", "ChallengeIndex0"}) {
            store->GetInt(key, 1);
            store->GetFloat(key, 1.f);
            store->GetString(key, "x");
            store->HasKey(key);
        }
        store->SetInt("Level", 7);
        store->SetString("Coins", "kept");
        if (store->GetInt("Level") != 7 || store->GetString("Coins") != "kept") std::abort();
        if (!store->IsPersistent() || store->SavesFailing()) { // kept for the run only, as said
            engine::Log::Clear();
            return 0;
        }
    }
    // What was acknowledged is there at the next start.
    auto again = engine::PrefStore::Open(dir.string());
    if (again->GetInt("Level") != 7 || again->GetString("Coins") != "kept") std::abort();
    engine::Log::Clear();
    return 0;
}

} // namespace fuzz
