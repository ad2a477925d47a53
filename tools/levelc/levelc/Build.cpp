#include "levelc/Build.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <system_error>
#include <thread>

#include "levelc/Crop.h"
#include "levelc/Files.h"
#include "levelc/LevelTemplate.h"
#include "levelc/Stamp.h"

namespace levelc {

namespace fs = std::filesystem;

namespace {

// Clear pixels kept round a cut image: linear filtering reads one past the edge, and a
// drawn size other than the image's reads a little further.
constexpr int kCropMargin = 2;

struct Outcome {
    std::string line;
    std::vector<Problem> problems;
    CatalogueEntry entry;
    bool cached = false;
};

// Writes every output of a good level, the stamp last; problems name the file that failed.
std::vector<Problem> WriteLevel(const CompiledLevel& level, const fs::path& dir, Stamp stamp) {
    std::vector<Problem> problems;
    std::error_code ec;
    fs::remove(dir / kStampName, ec);
    // Leftovers of a build that was stopped while writing.
    std::vector<fs::path> leftovers;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (std::string n = e.path().filename().string();
            n.starts_with(".") && n.find(".tmp-") != std::string::npos)
            leftovers.push_back(e.path());
    for (const auto& p : leftovers)
        fs::remove(p, ec);
    // The picture and the piece are written cut to what they show: most of a piece is clear,
    // and the game holds both (decoded, then uploaded) for the level on screen and the next one.
    const CroppedImage picture = CropToContent(level.picture, kCropMargin);
    const CroppedImage piece = CropToContent(level.piece, kCropMargin);
    std::vector<std::pair<std::string, const engine::Image*>> images = {
        {"picture.png", &picture.image}, {"piece.png", &piece.image}, {"mask.png", &level.mask}};
    if (level.hardMask)
        images.push_back({"hardmask.png", &*level.hardMask});
    else
        fs::remove(dir / "hardmask.png", ec);
    std::string error;
    for (const auto& [name, image] : images) {
        if (!WritePngAtomic(dir / name, *image, &error)) problems.push_back({(dir / name).string(), error});
        stamp.outputs.push_back(name);
    }
    if (!WriteTextAtomic(dir / "level.json", MakeLevelTemplate(level, {picture.pivot, piece.pivot}).dump(2) + "\n", &error))
        problems.push_back({(dir / "level.json").string(), error});
    stamp.outputs.push_back("level.json");
    if (problems.empty() && !WriteStamp(dir, stamp, &error))
        problems.push_back({(dir / kStampName).string(), error});
    return problems;
}

Outcome ProcessLevel(const LevelSource& source, const RunOptions& options) {
    const fs::path dir = options.out / "levels" / source.key;
    Outcome outcome;
    if (!options.out.empty()) {
        if (auto stamp = FreshStamp(source, dir, options.checksKey)) {
            outcome.line = stamp->line;
            outcome.entry = stamp->entry;
            outcome.cached = true;
            return outcome;
        }
    }
    // Sampled before compiling so that an edit made during the build is picked up by the next one.
    Stamp stamp;
    stamp.inputs = InputTimes(source);
    stamp.tool = ToolIdentity() + options.checksKey;

    CompileResult compiled = CompileLevel(source);
    LevelReport report = compiled.level ? ValidateLevel(*compiled.level, options.extraChecks)
                                        : CompileFailureReport(source, std::move(compiled.problems));
    outcome.line = report.Line();
    outcome.problems = std::move(report.problems);
    if (!compiled.level) return outcome;
    const LevelSettings& s = compiled.level->settings;
    outcome.entry = {source.key, s.title, source.bonus, s.tutorial, s.tutorialSpeed};
    if (outcome.problems.empty() && options.write) {
        stamp.entry = outcome.entry;
        stamp.line = outcome.line;
        outcome.problems = WriteLevel(*compiled.level, dir, std::move(stamp));
    }
    return outcome;
}

// Output folders of levels that no longer exist; only folders this tool made (with a stamp) go.
void PruneStale(const fs::path& levelsOut, const std::vector<LevelSource>& levels) {
    std::set<std::string> keys;
    for (const auto& l : levels)
        keys.insert(l.key);
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(levelsOut, ec)) {
        std::string name = entry.path().filename().string();
        if (entry.is_directory() && !keys.count(name) && fs::exists(entry.path() / kStampName))
            fs::remove_all(entry.path(), ec);
    }
}

bool WriteCatalogue(const fs::path& path, const std::vector<CatalogueEntry>& entries, std::string* error) {
    std::string text = MakeCatalogue(entries).dump(2) + "\n";
    auto existing = ReadText(path);
    if (existing && *existing == text) return true; // untouched, so nothing downstream rebuilds
    return WriteTextAtomic(path, text, error);
}

} // namespace

int RunLevels(const RunOptions& options, std::ostream& report, std::ostream& errors) {
    Discovery found = FindLevels(options.src);
    std::vector<Problem> problems = found.problems;
    const auto& levels = found.levels;

    std::vector<Outcome> outcomes(levels.size());
    std::atomic<size_t> next{0};
    unsigned jobs =
        options.jobs > 0 ? static_cast<unsigned>(options.jobs) : std::thread::hardware_concurrency();
    jobs = std::clamp<unsigned>(jobs, 1, static_cast<unsigned>(std::max<size_t>(levels.size(), 1)));
    {
        std::vector<std::jthread> workers;
        for (unsigned t = 0; t < jobs; ++t)
            workers.emplace_back([&] {
                for (size_t i = next++; i < levels.size(); i = next++)
                    outcomes[i] = ProcessLevel(levels[i], options);
            });
    }

    size_t cached = 0, failed = 0;
    std::vector<CatalogueEntry> entries;
    for (const auto& o : outcomes) {
        report << o.line << "\n";
        cached += o.cached;
        failed += !o.problems.empty();
        problems.insert(problems.end(), o.problems.begin(), o.problems.end());
        entries.push_back(o.entry);
    }
    for (const auto& p : problems)
        errors << p.Format() << "\n";

    if (options.write && problems.empty()) {
        const fs::path levelsOut = options.out / "levels";
        PruneStale(levelsOut, levels);
        std::string error;
        if (!WriteCatalogue(levelsOut / "catalogue.json", entries, &error)) {
            errors << (levelsOut / "catalogue.json").string() << ": " << error << "\n";
            return 1;
        }
    }
    // Folders that are no level (a bad name, a number used twice) count as failed levels too.
    failed += found.problems.size();
    const size_t total = levels.size() + found.problems.size();
    report << total << " levels: " << (total - cached - failed) << " compiled, " << cached << " unchanged, "
           << failed << " failed\n";
    return problems.empty() ? 0 : 1;
}

} // namespace levelc
