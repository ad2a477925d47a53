// drawfix-icon: renders a UI icon (a whole SVG) to a square PNG. A tool apart from the level
// compiler, so the icons are rendered again only when their SVG or the renderer changes.
#include <charconv>
#include <iostream>
#include <map>
#include <string>

#include "levelc/Icon.h"

int main(int argc, char** argv) {
    std::map<std::string, std::string> args;
    for (int i = 1; i + 1 < argc; i += 2) args[argv[i]] = argv[i + 1];
    const std::string svg = args["--svg"], out = args["--out"], sizeText = args["--size"];
    int size = 0;
    auto [end, ec] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
    if (argc != 7 || args.size() != 3 || svg.empty() || out.empty() || ec != std::errc() ||
        end != sizeText.data() + sizeText.size()) {
        std::cerr << "usage: drawfix-icon --svg <in.svg> --out <out.png> --size <pixels>\n";
        return 2;
    }
    std::string error;
    if (!levelc::RenderIcon(svg, out, size, &error)) {
        std::cerr << svg << ": " << error << "\n";
        return 1;
    }
    return 0;
}
