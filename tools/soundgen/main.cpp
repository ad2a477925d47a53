// drawfix-soundgen --out DIR: writes the game's sounds as WAV files into DIR.
#include <cstdio>
#include <string>
#include <string_view>

#include "soundgen/Sounds.h"

// Exits with 0 on success or help, 1 when generation fails and 2 for a bad command line.
int main(int argc, char** argv) {
    std::string out;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // A trailing --out with no value fails the count test and is reported below as an unknown
        // argument.
        if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (arg == "--help") {
            std::printf("usage: drawfix-soundgen --out DIR\n");
            return 0;
        } else {
            std::fprintf(stderr, "drawfix-soundgen: unknown argument '%s'\n", argv[i]);
            return 2;
        }
    }
    // Reached with no arguments, and also when the directory given is an empty string.
    if (out.empty()) {
        std::fprintf(stderr, "usage: drawfix-soundgen --out DIR\n");
        return 2;
    }
    std::string error;
    if (!soundgen::GenerateAll(out, &error)) {
        std::fprintf(stderr, "drawfix-soundgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
