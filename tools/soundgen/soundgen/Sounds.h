#pragma once
// The game's sounds, each made by one function, and the writer of the whole set.
#include <filesystem>
#include <span>
#include <string>

#include "soundgen/Wav.h"

namespace soundgen {

Audio MakeWin();       // level solved: rising major chime
Audio MakeFail();      // line rejected: soft descending bonk
Audio MakeClick();     // any UI button
Audio MakeHint();      // the pen passes a hint dot
Audio MakeNextLevel(); // moving on to the next picture
Audio MakeDrawing();   // loops while the pen is down
Audio MakeCoin();      // coins awarded
Audio MakeStar();      // one star appearing on the result screen
Audio MakeMusic();     // background loop

struct SoundInfo {
    const char* name; // file name without ".wav"
    bool loop;        // written to loop seamlessly: no fades, continuous seam
    Audio (*make)();
};

std::span<const SoundInfo> Catalogue();

// Creates `dir` if needed and writes every sound into it.
bool GenerateAll(const std::filesystem::path& dir, std::string* error);

} // namespace soundgen
