#pragma once
// Finding level folders and compiling one into images, hint pixels and settings.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "levelc/LevelSettings.h"
#include "levelc/SvgTransform.h"

namespace levelc {

constexpr int kCanvasSize = 512;   // masks and hint coordinates
constexpr int kDisplaySize = 1024; // picture and piece
constexpr size_t kMaxOffPixels = 8; // a few stray pixels of no class colour are snapped

struct Problem {
    std::string file;
    std::string message;
    std::string Format() const { return file + ": " + message; }
};

struct LevelSource {
    std::string key;    // output folder name: "001-cup-handle", "bonus-01-star"
    std::string folder; // source folder name
    bool bonus = false;
    std::filesystem::path dir;
    std::filesystem::path Svg() const { return dir / "level.svg"; }
    std::filesystem::path Json() const { return dir / "level.json"; }
};

struct Discovery {
    std::vector<LevelSource> levels; // normal levels by name, then bonus levels by name
    std::vector<Problem> problems;
};

// Level folders are <NNN>-<slug> and bonus/<NN>-<slug>, slugs in lower case, digits and dashes.
Discovery FindLevels(const std::filesystem::path& srcDir);

struct PixelPos {
    int x = 0, y = 0;
    bool operator==(const PixelPos&) const = default;
};

// Canvas pixel of an SVG point: origin bottom-left, (cx, 511 - cy) rounded.
PixelPos CanvasPixel(Point svg);
// "x,y" of a canvas pixel in SVG coordinates (y down), for messages: what an author looks up in the file.
std::string SvgAt(PixelPos p);

struct CompiledLevel {
    LevelSource source;
    LevelSettings settings;
    engine::Image picture; // kDisplaySize, straight alpha
    engine::Image piece;
    engine::Image mask; // kCanvasSize, class colours only
    std::optional<engine::Image> hardMask;
    std::vector<PixelPos> hints; // in path order
};

struct CompileResult {
    std::optional<CompiledLevel> level; // set only when there are no problems
    std::vector<Problem> problems;
};

CompileResult CompileLevel(const LevelSource& source);

} // namespace levelc
