#include "levelc/Level.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <system_error>

#include "levelc/Files.h"
#include "levelc/HintParser.h"
#include "levelc/MaskSnap.h"
#include "levelc/SvgDocument.h"

namespace levelc {

namespace fs = std::filesystem;

namespace {

// Scans one folder of levels whose names start with `digits` digits.
void ScanFolder(const fs::path& dir, int digits, bool bonus, Discovery& out) {
    const std::regex pattern("([0-9]{" + std::to_string(digits) + "})-[a-z0-9]+(-[a-z0-9]+)*");
    std::vector<fs::path> folders;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::string name = entry.path().filename().string();
        if (!entry.is_directory() || name.starts_with(".") || (!bonus && name == "bonus")) continue;
        folders.push_back(entry.path());
    }
    if (ec) out.problems.push_back({dir.string(), "cannot list: " + ec.message()});
    std::sort(folders.begin(), folders.end());
    std::map<std::string, std::string> byNumber;
    for (const auto& path : folders) {
        std::string name = path.filename().string();
        std::smatch m;
        if (!std::regex_match(name, m, pattern)) {
            out.problems.push_back({path.string(), "folder name is not " + std::string(digits, 'N') +
                                                       "-slug (lower-case letters, digits and dashes)"});
            continue;
        }
        auto [it, fresh] = byNumber.emplace(m[1].str(), name);
        if (!fresh) {
            out.problems.push_back(
                {path.string(), "number " + m[1].str() + " is also used by " + it->second});
            continue;
        }
        out.levels.push_back({bonus ? "bonus-" + name : name, name, bonus, path});
    }
}

std::string Percent(double share) {
    char buf[32];
    std::snprintf(buf, sizeof buf, share < 0.001 ? "%.2f%%" : "%.1f%%", share * 100.0);
    return buf;
}

// Renders and snaps one mask layer; empty when the layer is absent or broken (with a problem).
std::optional<engine::Image> CompileMask(const SvgDocument& doc, const std::string& layer,
                                         const std::string& file, std::vector<Problem>& problems) {
    std::string error;
    engine::Image rendered = doc.Render(layer, kCanvasSize, kCanvasSize, &error);
    if (rendered.Empty()) {
        problems.push_back({file, layer + ": " + error});
        return std::nullopt;
    }
    SnapResult snap = SnapMask(rendered);
    if (snap.OffShare() > kMaxOffShare) {
        problems.push_back({file, layer + " has " + Percent(snap.OffShare()) +
                                      " pixels of no class colour (" + HexColour(snap.firstOffColour) +
                                      " at " + std::to_string(snap.firstOffX) + "," +
                                      std::to_string(snap.firstOffY) + ")"});
        return std::nullopt;
    }
    return std::move(snap.mask);
}

} // namespace

Discovery FindLevels(const fs::path& srcDir) {
    Discovery out;
    std::error_code ec;
    if (!fs::is_directory(srcDir, ec)) {
        out.problems.push_back({srcDir.string(), "not a folder"});
        return out;
    }
    ScanFolder(srcDir, 3, false, out);
    if (fs::is_directory(srcDir / "bonus", ec)) ScanFolder(srcDir / "bonus", 2, true, out);
    return out;
}

PixelPos CanvasPixel(Point svg) {
    return {static_cast<int>(std::lround(svg.x)), static_cast<int>(std::lround(kCanvasSize - 1 - svg.y))};
}

CompileResult CompileLevel(const LevelSource& source) {
    CompileResult result;
    auto& problems = result.problems;
    const std::string jsonFile = source.Json().string();
    const std::string svgFile = source.Svg().string();

    CompiledLevel level;
    level.source = source;
    if (auto text = ReadText(source.Json())) {
        std::string error;
        if (auto settings = ParseLevelSettings(*text, &error))
            level.settings = std::move(*settings);
        else
            problems.push_back({jsonFile, error});
    } else {
        problems.push_back({jsonFile, "cannot read the file"});
    }

    auto svgText = ReadText(source.Svg());
    if (!svgText) {
        problems.push_back({svgFile, "cannot read the file"});
        return result;
    }
    std::string error;
    auto doc = SvgDocument::FromData(*svgText, &error);
    if (!doc) {
        problems.push_back({svgFile, error});
        return result;
    }
    double w = 0, h = 0;
    if (!doc->CanvasSize(&w, &h, &error))
        problems.push_back({svgFile, error});
    else if (w != kCanvasSize || h != kCanvasSize)
        problems.push_back({svgFile, "the canvas is " + std::to_string(w) + " x " + std::to_string(h) +
                                         "; levels are viewBox=\"0 0 512 512\""});

    for (const char* layer : {"picture", "piece", "mask"})
        if (!doc->HasLayer(layer))
            problems.push_back(
                {svgFile, std::string("missing layer \"") + layer + "\" (<g id=\"" + layer + "\">)"});

    HintParse hints = ParseHints(*svgText);
    if (!hints.ok) problems.push_back({svgFile, hints.error});
    if (!problems.empty()) return result;

    for (Point p : hints.centres)
        level.hints.push_back(CanvasPixel(p));
    for (auto [layer, image] : {std::pair{"picture", &level.picture}, std::pair{"piece", &level.piece}}) {
        *image = doc->Render(layer, kDisplaySize, kDisplaySize, &error);
        if (image->Empty()) problems.push_back({svgFile, std::string(layer) + ": " + error});
    }
    if (auto mask = CompileMask(*doc, "mask", svgFile, problems)) level.mask = std::move(*mask);
    if (doc->HasLayer("hardmask")) level.hardMask = CompileMask(*doc, "hardmask", svgFile, problems);
    if (problems.empty()) result.level = std::move(level);
    return result;
}

} // namespace levelc
