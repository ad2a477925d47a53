/*
 * Finds level folders and turns one folder into images, hint pixels and settings. Both jobs
 * collect problems in a list, so one run can tell an author about several mistakes. Compiling
 * first checks the settings, canvas size, layers and hints, and renders only when that list is
 * empty. Masks are then snapped to the class colours and rendered a second time without their
 * zones, to find dead zones that got covered. A level comes back only if no step added a problem.
 */
#include "levelc/Level.h"

#include <algorithm>
#include <cctype>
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
    // For three digits this accepts "001-cup-handle" but not "001-cup--handle" or "001-cup-",
    // since each dash must be followed by a letter or digit. The group captures the number for the
    // duplicate check.
    const std::regex pattern("([0-9]{" + std::to_string(digits) + "})-[a-z0-9]+(-[a-z0-9]+)*");
    std::vector<fs::path> folders;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::string name = entry.path().filename().string();
        // The "bonus" folder is skipped among the normal levels because it gets a scan of its own
        // with two-digit numbers. Plain files and dot folders are passed over without a problem.
        if (!entry.is_directory() || name.starts_with(".") || (!bonus && name == "bonus")) continue;
        folders.push_back(entry.path());
    }
    if (ec) out.problems.push_back({dir.string(), "cannot list: " + ec.message()});
    // Directory iteration has no set order. Sorting keeps the output stable and also settles which
    // of two folders with the same number keeps it: the first by name.
    std::sort(folders.begin(), folders.end());
    std::map<std::string, std::string> byNumber;
    for (const auto& path : folders) {
        std::string name = path.filename().string();
        std::smatch m;
        // Tested before the general pattern, which would refuse "1000-cup" too, but with a message
        // about the form of the name instead of the limit on levels.
        if (!bonus && std::regex_match(name, std::regex("[0-9]{4,}-.*"))) {
            out.problems.push_back({path.string(), "level numbers have three digits: at most 999 levels"});
            continue;
        }
        if (!std::regex_match(name, m, pattern)) {
            out.problems.push_back({path.string(), "folder name is not " + std::string(digits, 'N') +
                                                       "-slug (lower-case letters, digits and dashes)"});
            continue;
        }
        // emplace leaves an existing entry alone, so with "001-cup" and "001-jug" the second is
        // reported, naming the first, and the first stays in the list.
        auto [it, fresh] = byNumber.emplace(m[1].str(), name);
        if (!fresh) {
            out.problems.push_back(
                {path.string(), "number " + m[1].str() + " is also used by " + it->second});
            continue;
        }
        // The prefix keeps the two kinds of key apart: a normal key starts with a digit, so it
        // cannot equal a bonus one.
        out.levels.push_back({bonus ? "bonus-" + name : name, name, bonus, path});
    }
}

// 1024, or 511.5: no trailing zeros.
std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Takes a fraction, not a percentage: 0.0123 gives "1.2%". Shares under a tenth of a percent get a
// second decimal, so 0.0004 gives "0.04%" and not "0.0%".
std::string Percent(double share) {
    char buf[32];
    std::snprintf(buf, sizeof buf, share < 0.001 ? "%.2f%%" : "%.1f%%", share * 100.0);
    return buf;
}

// Every element painted in a zone colour, hidden: what is left of a mask is its dead zones.
std::string ZonesHiddenStylesheet() {
    // Builds one rule with a long selector list, beginning
    // [fill="#ff0000"],[fill="#FF0000"],[stroke="#ff0000"]. Attribute values are compared as text,
    // hence a selector for each way of writing a colour, in lower and upper case.
    std::string css;
    for (const char* colour : {"#ff0000", "#f00", "red", "#00ff00", "#0f0", "lime", "#0000ff", "#00f", "blue",
                               "#00ffff", "#0ff", "cyan", "aqua", "#ff00ff", "#f0f", "magenta", "fuchsia"})
        for (const char* attr : {"fill", "stroke"}) {
            std::string upper = colour;
            for (char& c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            for (const std::string& spelling : {std::string(colour), upper})
                css += std::string(css.empty() ? "" : ",") + "[" + attr + "=\"" + spelling + "\"]";
        }
    return css + " { display: none }";
}

// Dead zones painted over by zones vanish from the judge's mask without a trace; the README's order
// (dead zones first) makes that easy to do. Nothing when none is hidden.
std::optional<Problem> HiddenDeadZones(const std::string& svgText, const std::string& layer,
                                       const engine::Image& mask, const std::string& file) {
    std::string error;
    // The same layer is rendered again with its zones hidden. A pixel that is black here but a
    // zone in the finished mask is a dead zone that was painted over.
    auto deadOnly = SvgDocument::FromData(svgText, ZonesHiddenStylesheet(), &error);
    if (!deadOnly) return Problem{file, layer + ": " + error};
    engine::Image rendered = deadOnly->Render(layer, kCanvasSize, kCanvasSize, &error);
    if (rendered.Empty()) return Problem{file, layer + ": " + error};
    engine::Image dead = SnapMask(rendered).mask;
    const engine::Color32 black = kMaskColours[static_cast<int>(MaskClass::Black)];
    size_t hidden = 0, first = 0;
    for (size_t i = 0; i < mask.Pixels().size(); ++i) {
        MaskClass c = MaskClass::White;
        // The increment comes last in the condition, so it runs only for a pixel that passed the
        // other tests, and `first` is set at the first of them.
        if (dead.Pixels()[i] == black && ClassOf(mask.Pixels()[i], &c) && IsZone(c) && hidden++ == 0) first = i;
    }
    if (hidden <= kMaxOffPixels) return std::nullopt;
    // Pixels are stored row by row, so index 1030 is x 6, y 2, which the message shows as 6,509 in
    // SVG rows.
    PixelPos at{static_cast<int>(first % kCanvasSize), static_cast<int>(first / kCanvasSize)};
    return Problem{file, std::to_string(hidden) + " px of a dead zone of the " + layer + " (first at " + SvgAt(at) +
                             ") lie under its zones and are lost; keep dead zones clear of the zones"};
}

// Renders and snaps one mask layer; empty when the layer is absent or broken (with a problem).
std::optional<engine::Image> CompileMask(const SvgDocument& doc, const std::string& svgText,
                                         const std::string& layer, const std::string& file,
                                         std::vector<Problem>& problems) {
    std::string error;
    engine::Image rendered = doc.Render(layer, kCanvasSize, kCanvasSize, &error);
    if (rendered.Empty()) {
        problems.push_back({file, layer + ": " + error});
        return std::nullopt;
    }
    SnapResult snap = SnapMask(rendered);
    // Up to eight stray pixels are accepted with the nearest class colour that snapping gave them.
    // Above that the mask is dropped, and the message describes the first connected area so that
    // the author can find it.
    if (snap.offPixels > kMaxOffPixels) {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // The corners come back already in SVG rows, so they go into the message without SvgAt.
        size_t area = snap.FirstAreaPixels(&x0, &y0, &x1, &y1);
        problems.push_back({file, layer + " has " + std::to_string(snap.offPixels) + " px (" +
                                      Percent(snap.OffShare()) + ") of no class colour; the first area is " +
                                      std::to_string(area) + " px of " + HexColour(snap.firstOffColour) +
                                      " from " + std::to_string(x0) + "," + std::to_string(y0) + " to " +
                                      std::to_string(x1) + "," + std::to_string(y1) +
                                      "; masks use the seven class colours only"});
        return std::nullopt;
    }
    // The mask is still returned after this problem; the entry in the list is enough to make
    // CompileLevel withhold the level.
    if (auto hidden = HiddenDeadZones(svgText, layer, snap.mask, file)) problems.push_back(*hidden);
    // A member of a local variable is not moved implicitly on return, so the move is spelt out.
    return std::move(snap.mask);
}

} // namespace

// A missing source folder is a problem, a missing bonus folder is not. Numbers are checked for
// duplicates within each scan, so 001 and bonus 01 can exist side by side.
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

// Flips y as well as rounding: SVG 100.5,20.25 becomes pixel 101,491, since 511 - 20.25 is 490.75.
PixelPos CanvasPixel(Point svg) {
    return {static_cast<int>(std::lround(svg.x)), static_cast<int>(std::lround(kCanvasSize - 1 - svg.y))};
}

// Undoes the flip but not the rounding: pixel 101,491 reads "101,20".
std::string SvgAt(PixelPos p) {
    return std::to_string(p.x) + "," + std::to_string(kCanvasSize - 1 - p.y);
}

CompileResult CompileLevel(const LevelSource& source) {
    CompileResult result;
    auto& problems = result.problems;
    const std::string jsonFile = source.Json().string();
    const std::string svgFile = source.Svg().string();

    CompiledLevel level;
    level.source = source;
    // Bad settings do not end the compile, so faults in the SVG are reported in the same run. An
    // SVG that cannot be read or opened does end it, as all later steps need it.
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
    // Hints are taken over at one SVG unit per canvas pixel, so on a canvas of another size they
    // would no longer lie over the rendered mask.
    double w = 0, h = 0;
    if (!doc->CanvasSize(&w, &h, &error))
        problems.push_back({svgFile, error});
    else if (w != kCanvasSize || h != kCanvasSize)
        problems.push_back({svgFile, "the canvas is " + Number(w) + " x " + Number(h) +
                                         "; levels are viewBox=\"0 0 512 512\""});

    for (const char* layer : {"picture", "piece", "mask"})
        if (!doc->HasLayer(layer))
            problems.push_back(
                {svgFile, std::string("missing layer \"") + layer + "\" (<g id=\"" + layer + "\">)"});

    HintParse hints = ParseHints(*svgText);
    if (!hints.ok) problems.push_back({svgFile, hints.error});
    // Rendering starts only from a sound document; otherwise a layer already reported as missing
    // would be asked for again below.
    if (!problems.empty()) return result;

    for (Point p : hints.centres)
        level.hints.push_back(CanvasPixel(p));
    // Picture and piece are not snapped, as their colours are free; only the masks are held to the
    // class colours.
    for (auto [layer, image] : {std::pair{"picture", &level.picture}, std::pair{"piece", &level.piece}}) {
        *image = doc->Render(layer, kDisplaySize, kDisplaySize, &error);
        if (image->Empty()) problems.push_back({svgFile, std::string(layer) + ": " + error});
    }
    if (auto mask = CompileMask(*doc, *svgText, "mask", svgFile, problems)) level.mask = std::move(*mask);
    // The hard mask is optional, but one that is present and broken adds a problem, so the level
    // is not quietly compiled without it.
    if (doc->HasLayer("hardmask")) level.hardMask = CompileMask(*doc, *svgText, "hardmask", svgFile, problems);
    if (problems.empty()) result.level = std::move(level);
    return result;
}

} // namespace levelc
