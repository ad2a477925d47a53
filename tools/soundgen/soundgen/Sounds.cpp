/*
 * Holds the table that pairs each file name with its maker, and walks it to synthesise and write
 * the sounds one at a time.
 */
#include "soundgen/Sounds.h"

#include <array>
#include <system_error>

namespace soundgen {

std::span<const SoundInfo> Catalogue() {
    // Static, so the returned span stays valid after the call.
    static const std::array<SoundInfo, 9> sounds{{
        {"win", false, MakeWin},
        {"fail", false, MakeFail},
        {"click", false, MakeClick},
        {"hint", false, MakeHint},
        {"nextlevel", false, MakeNextLevel},
        {"drawing", true, MakeDrawing},
        {"coin", false, MakeCoin},
        {"star", false, MakeStar},
        {"music", true, MakeMusic},
    }};
    return sounds;
}

bool GenerateAll(const std::filesystem::path& dir, std::string* error) {
    std::error_code ec;
    // A directory that already exists is not an error.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        if (error) *error = "cannot create " + dir.string() + ": " + ec.message();
        return false;
    }
    // Stops at the first failure; files already written stay in place.
    for (const SoundInfo& sound : Catalogue())
        if (!WriteWav(dir / (std::string(sound.name) + ".wav"), sound.make(), error)) return false;
    return true;
}

} // namespace soundgen
