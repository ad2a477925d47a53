// The two targets that play the real game headless (RunGame, as the executable
// does) with one file in its assets replaced by the input.
#include <algorithm>
#include <cstdlib>
#include <set>

#include "app/GameRunner.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/core/AppManager.h"
#include "game/levels/LevelConfig.h"
#include "sdk/Tallo.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzz {
namespace fs = std::filesystem;
namespace {

// The normal build's generated assets mirrored as links. The game searches this
// root before the authored one, so a file put here stands in for either without
// touching the real assets.
class Overlay {
public:
    static Overlay& Get() {
        static Overlay overlay;
        return overlay;
    }
    const fs::path& Root() const { return m_root; }

    void Put(const std::string& relative, std::string_view content) {
        WriteBytes(m_root / relative, content);
        m_put.push_back(relative);
    }
    // Every file put since the last call goes; the links they replaced come back.
    void Restore() {
        std::error_code ec;
        for (const auto& relative : m_put) {
            fs::remove(m_root / relative, ec);
            fs::path real = GeneratedAssets() / relative;
            if (fs::exists(real, ec)) fs::create_symlink(real, m_root / relative, ec);
        }
        m_put.clear();
    }

private:
    Overlay() : m_root(ScratchDir() / "generated") {
        std::error_code ec;
        fs::create_directories(m_root, ec);
        fs::path real = GeneratedAssets();
        for (auto it = fs::recursive_directory_iterator(real, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            fs::path mirrored = m_root / fs::relative(it->path(), real, ec);
            if (it->is_directory(ec))
                fs::create_directories(mirrored, ec);
            else
                fs::create_symlink(it->path(), mirrored, ec);
        }
    }
    fs::path m_root;
    std::vector<std::string> m_put;
};

// SDK settings with no download address and fixed ad draws: a fuzzed run never
// reaches the network, and the same input plays the same way.
const std::string& SdkSettingsFile() {
    static const std::string path = [] {
        auto p = ScratchDir() / "sdk-settings.json";
        WriteBytes(p, R"({"remoteSwitches": {"url": ""}, "ads": {"seed": 1}})");
        return p.string();
    }();
    return path;
}

void ForgetLoadedState() {
    Tallo::Reset();
    engine::Resources::Clear();
    Addressables::Reset();
    engine::Log::Clear();
}

// One headless run from a fresh data directory; the scripted player solves up to
// `levels` levels, some with a bad line first.
int PlayHeadless(int levels, long long frames, const std::string& remoteConfig = {}) {
    ::setenv("DRAWFIX_PING_ADDRESS", "127.0.0.1", 1);
    std::error_code ec;
    fs::path data = ScratchDir() / "data";
    fs::remove_all(data, ec);
    Options o;
    o.headless = true;
    o.autoplay = true;
    o.autoplayPolicy = "mixed";
    o.levels = levels;
    o.frames = frames;
    o.seed = 1;
    o.dataDir = data.string();
    o.sdkSettings = SdkSettingsFile();
    o.remoteConfig = remoteConfig;
    o.assetsDir = SourceAssets().string();
    o.generatedDir = Overlay::Get().Root().string();
    ForgetLoadedState();
    int code = RunGame(o);
    ForgetLoadedState();
    engine::Log::SetEcho(false);
    return code;
}

constexpr const char* kInstallerAsset = "config/AppManagerInstaller.json";
constexpr const char* kApplicationAsset = "config/Application.json";

// The assets that compose the game: the installer, the application and the
// managers the installer names. With one of them damaged only the loaders run:
// starting the game on a manager that lost its references is not a case the
// composition sets out to survive.
const std::set<std::string>& CompositionAssets() {
    static const std::set<std::string> assets = [] {
        std::set<std::string> found = {kInstallerAsset, kApplicationAsset};
        auto text = engine::ReadFile((SourceAssets() / kInstallerAsset).string());
        auto doc = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
        if (doc.is_object())
            for (const auto& [key, value] : doc.items())
                if (value.is_string()) found.insert(value.get<std::string>());
        return found;
    }();
    return assets;
}

void LoadComposition() {
    engine::Engine engine; // for loaders that reach the running engine
    engine::Assets::SetRoots(SourceAssets().string(), Overlay::Get().Root().string());
    ForgetLoadedState();
    ProjectContext::Reset();
    ProjectContext::Installer();
    ProjectContext::Store().Get<AppManager>(kApplicationAsset);
    ProjectContext::Reset();
    ForgetLoadedState();
}

// The JSON assets read while the game starts and plays, except the SDK settings
// (a fuzzed download address must never be tried).
const std::set<std::string>& StartupJsonAssets() {
    static const std::set<std::string> assets = [] {
        std::set<std::string> found;
        std::error_code ec;
        for (const char* folder : {"config", "ui", "prefabs", "effects"}) {
            fs::path root = SourceAssets();
            for (auto it = fs::recursive_directory_iterator(root / folder, ec);
                 !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
                if (it->path().extension() == ".json") found.insert(fs::relative(it->path(), root, ec).string());
        }
        found.insert(Addressables::kCatalogue);
        found.erase("config/TalloSettings.json");
        return found;
    }();
    return assets;
}

// The first line that stands for the developer's --remote-config file instead of an asset.
constexpr const char* kRemoteConfig = "--remote-config";

bool SafeLevelFileName(const std::string& name) {
    if (name.empty() || name.size() > 32 || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '-' || c == '_'; });
}

} // namespace

int ConfigAsset(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t newline = input.find('\n');
    if (newline == std::string_view::npos) return -1;
    std::string path(input.substr(0, newline));
    if (path == kRemoteConfig) {
        auto file = ScratchDir() / "remote.json";
        WriteBytes(file, input.substr(newline + 1));
        PlayHeadless(1, 240, file.string());
        return 0;
    }
    if (!StartupJsonAssets().count(path)) return -1;
    Overlay::Get().Put(path, input.substr(newline + 1));
    if (CompositionAssets().count(path))
        LoadComposition();
    else
        PlayHeadless(1, 240);
    Overlay::Get().Restore();
    return 0;
}

int LevelFiles(const uint8_t* data, size_t size) {
    auto sections = SplitSections(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!sections.count("level.json")) return -1;
    auto& overlay = Overlay::Get();
    for (const auto& [name, content] : sections)
        if (SafeLevelFileName(name)) overlay.Put("levels/fuzz/" + name, content);
    overlay.Put("config/LevelSequence.json", R"({"Levels": [{"m_levelPath": "levels/fuzz/level.json"}]})");
    PlayHeadless(1, 300);
    overlay.Restore();
    return 0;
}

} // namespace fuzz
