/*
 * Keeps the whole SDK state in one replaceable object behind static functions. init makes a fresh
 * state, and Step then drives it through settings, cached switches, download, strings and ad
 * network; once that is done, Step only updates the switches and the ads. Facts about the player
 * go to a record that is saved right after it changes, and events go to analytics through Track.
 * The state is reached without a lock, so calls belong on one thread.
 */
#include "sdk/Tallo.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "sdk/TalloAnalytics.h"
#include "sdk/TalloPlayerRecord.h"
#include "sdk/TalloRemoteSwitches.h"
#include "sdk/TalloSdkSettings.h"
#include "sdk/TalloStrings.h"

namespace {

constexpr const char* kSettingsAsset = "config/TalloSettings.json";
constexpr const char* kAnalyticsFile = "tallo_analytics.jsonl";
constexpr const char* kCacheFile = "tallo_remote_switches.json";
constexpr const char* kPlayerFile = "tallo_player.json";
#if __EMSCRIPTEN__
// In the browser, settings naming no address take the switches from beside the page.
constexpr const char* kPageSwitches = "switches.json";
#endif
constexpr size_t kMaxEventName = 64;
constexpr size_t kMaxEventParam = 8 * 1024;

// Start-up runs one of these per frame, in this order.
enum InitStep { kSettings, kCachedSwitches, kDownload, kStrings, kAdNetwork, kStepCount };

// init fills host and config, and the start-up steps fill most of the rest. step names the next
// step to run and only grows within one state.
struct SdkState {
    TalloSettings host;
    TalloConfig config;
    TalloSdkSettings settings;
    TalloRemoteSwitches remote;
    TalloAdNetwork ads;
    TalloAnalytics analytics;
    TalloStrings strings;
    TalloPlayerRecord player;
    std::string playerPath;
    bool started = false;
    bool initialized = false;
    int step = kSettings;
};

// Held by pointer so that init and Reset can swap in a whole new state. A reference obtained from
// State() must not be kept across either of them. The first state is made on first use, so calls
// before init find one too.
std::unique_ptr<SdkState>& Holder() {
    static auto state = std::make_unique<SdkState>();
    return state;
}

SdkState& State() { return *Holder(); }

std::string InDataDir(const SdkState& s, const char* name) {
    // No data folder gives an empty path, which revokeGdprConsent tests before it removes files.
    if (s.host.dataDir.empty()) return {};
    return (std::filesystem::path(s.host.dataDir) / name).string();
}

std::string NewSessionId() {
    std::random_device device;
    std::array<char, 33> hex{};
    // Four 32-bit values become 8 hex digits each, at offsets 0, 8, 16 and 24. The size 9 leaves
    // room for the terminator, which the next round overwrites; the last one lands at index 32,
    // hence the 33 characters.
    for (int i = 0; i < 4; ++i) std::snprintf(hex.data() + i * 8, 9, "%08x", static_cast<unsigned>(device()));
    return std::string(hex.data(), 32);
}

// EEA members and the countries that apply the same rules.
bool IsConsentRegion(const std::string& region) {
    static const std::array<const char*, 32> kRegions = {
        "AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE", "GR", "HU", "IE", "IT", "LV", "LT",
        "LU", "MT", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE", "IS", "LI", "NO", "GB", "CH"};
    // The match is exact, so the region must come as a two-letter code in capitals.
    return std::any_of(kRegions.begin(), kRegions.end(), [&](const char* r) { return region == r; });
}

TalloSdkSettings ReadSettings(const TalloSettings& host) {
    std::optional<std::string> text;
    // A file named by the host wins even when it cannot be read: the shipped asset is then not
    // tried. A shipped asset that cannot be resolved gives the defaults without a log entry.
    if (!host.settingsFile.empty()) {
        text = engine::ReadFile(host.settingsFile, 1 << 20);
        if (!text) engine::Log::Error("SDK settings file '" + host.settingsFile + "' cannot be read; defaults used.");
    } else if (auto path = engine::Assets::Resolve(kSettingsAsset)) {
        text = engine::ReadFile(*path, 1 << 20);
    }
    if (!text) return {};
    // The last argument turns exceptions off. Malformed text gives a discarded value, which is not
    // an object and so ends in the defaults below.
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_object()) {
        engine::Log::Error("The SDK settings '" + (host.settingsFile.empty() ? std::string(kSettingsAsset) : host.settingsFile) +
                           "' are not a JSON object; defaults used.");
        return {};
    }
    std::vector<std::string> problems;
    auto settings = TalloSdkSettings::FromJson(doc, &problems);
    for (const auto& name : problems)
        engine::Log::Warning("SDK setting '" + name + "' is not valid; its default is used.");
    return settings;
}

void StartSession(SdkState& s) {
    s.settings = ReadSettings(s.host);
#if __EMSCRIPTEN__
    if (s.settings.remoteUrl.empty()) s.settings.remoteUrl = kPageSwitches;
#endif
    CheckTalloKeys(s.config);
    s.playerPath = InDataDir(s, kPlayerFile);
    s.player = TalloPlayerRecord::Load(s.playerPath);
    // Counted before session_started is tracked, so a record holding 0 sends session number 1.
    ++s.player.sessions;
    s.player.Save(s.playerPath);
    // Decided before the first event is tracked, so a consent withdrawn in an earlier session
    // counts from the start of this one.
    if (!s.settings.analyticsEnabled || s.player.consentRevoked) s.analytics.Disable();
    s.analytics.Open(InDataDir(s, kAnalyticsFile), s.settings.analyticsMaxBytes, s.settings.analyticsKeepFiles,
                     NewSessionId());
    s.analytics.Track("session_started", {{"session_number", s.player.sessions}});
    s.remote.Configure({s.settings.remoteUrl, s.settings.remoteTimeoutMs, s.settings.remoteMaxBytes,
                        s.settings.remoteRefreshSeconds, InDataDir(s, kCacheFile), s.host.remoteConfigFile});
}

void LoadStrings(SdkState& s) {
    s.strings.Load(s.config.overrideSystemLanguage, s.settings.stringsFolder, s.settings.fallbackLanguage);
}

// On a virtual clock frames cost no real time, so the download is waited for
// (at most its time-out) to keep start-up the same number of frames every run.
bool WaitForDownload() { return !engine::Engine::HasCurrent() || engine::Engine::Get().Virtual() != nullptr; }

// A plain function, so it can be handed to the ad network as a callback. It looks up the state on
// each call and so follows a replacement by init or Reset.
void Track(const std::string& name, nlohmann::json values) { State().analytics.Track(name, std::move(values)); }

// One step of start-up; false while it waits (the download), to be tried next frame.
bool StartUpStep(SdkState& s) {
    // A false return leaves step as it is, so the same case runs again on the next call. The other
    // cases reach the increment at the end.
    switch (s.step) {
    case kSettings: StartSession(s); break;
    case kCachedSwitches:
        // The cache comes first, so its values are loaded before the download begins.
        s.remote.LoadCache();
        s.remote.StartFetch();
        break;
    case kDownload:
        if (!s.remote.Poll(WaitForDownload())) return false;
        s.remote.ApplyLocalFile();
        break;
    case kStrings:
        // getLocalizedString may have loaded the tables already.
        if (!s.strings.Loaded()) LoadStrings(s);
        break;
    case kAdNetwork:
        s.ads.Start(s.settings, Track);
        s.ads.SetLevelReached(s.player.highestLevelStarted);
        // Ends the loop in Step; the increment below then leaves step at kStepCount.
        s.initialized = true;
        break;
    }
    ++s.step;
    return true;
}

} // namespace

void Tallo::init(const TalloSettings& host) { init(TalloConfig{}, host); }

void Tallo::init(const TalloConfig& config, const TalloSettings& host) {
    // A second init drops everything the old state held and starts again from kSettings. No file
    // is read here; that begins with the first Step.
    Holder() = std::make_unique<SdkState>();
    auto& s = State();
    s.host = host;
    s.config = config;
    s.started = true;
}

void Tallo::Step() {
    auto& s = State();
    if (!s.started) return;
    if (s.initialized) {
        s.remote.Update();
        s.ads.Update();
        return;
    }
    // Every step that need not wait runs in this frame: a frame a step kept the first
    // screen back by a sixth of a second in a window.
    while (!s.initialized && StartUpStep(s)) {}
}

bool Tallo::isInitialized() { return State().initialized; }

float Tallo::initializedProgress() {
    auto& s = State();
    if (s.initialized) return 1.f;
    float done = static_cast<float>(s.step);
    // The five steps weigh the same. With two done and the download at half, the result is (2 +
    // 0.495) / 5, about 0.5. The factor 0.99 keeps a full download at 0.598, just under the 0.6
    // that marks the step as done.
    if (s.step == kDownload) done += s.remote.FetchProgress() * 0.99f;
    return done / static_cast<float>(kStepCount);
}

const TalloGameConfig& Tallo::gameConfig() { return State().remote.Current(); }

// The placement is ignored: availability is asked for the rewarded format as a whole.
bool Tallo::isRewardedAvailable(const std::string&) { return State().ads.IsAvailable(TalloAdFormat::Rewarded); }

void Tallo::showRewarded(const std::string& placement, std::function<void(bool)> onClose) {
    State().ads.ShowRewarded(placement, std::move(onClose));
}

bool Tallo::isInterstitialAvailable(const std::string&) {
    return State().ads.IsAvailable(TalloAdFormat::Interstitial);
}

bool Tallo::showInterstitial(const std::string& placement, std::function<void()> onClose) {
    return State().ads.ShowInterstitial(placement, std::move(onClose));
}

void Tallo::showBanner() { State().ads.SetBannerRequested(true); }
void Tallo::hideBanner() { State().ads.SetBannerRequested(false); }
bool Tallo::isBannerVisible() { return State().ads.IsBannerVisible(); }
std::optional<bool> Tallo::knownConnection() {
    // No value means unknown. With the setting at "device", an Online() of true is not reported as
    // known, while false is; with other settings the answer is passed on as it is.
    if (State().settings.connection == "device" && State().ads.Online()) return std::nullopt;
    return State().ads.Online();
}

bool Tallo::showCustomRateAppPopup() {
    auto& s = State();
    if (!TakeRatePrompt(s.player, s.settings.ratePrompt)) return false;
    // Saved only when the prompt is granted, before the caller gets to show it.
    s.player.Save(s.playerPath);
    return true;
}

void Tallo::reportAppRated() {
    auto& s = State();
    s.player.rated = true;
    s.player.Save(s.playerPath);
}

void Tallo::trackLevelStarted(int level) {
    auto& s = State();
    Track("level_started", {{"level", level}});
    // Each start is tracked, but only a new highest level is saved and passed to the ads. With 12
    // on record, a replay of level 9 stops here and a first start of 13 goes on.
    if (level <= s.player.highestLevelStarted) return;
    s.player.highestLevelStarted = level;
    s.player.Save(s.playerPath);
    s.ads.SetLevelReached(level);
}

void Tallo::trackLevelCompleted(int level, int score) {
    auto& s = State();
    Track("level_completed", {{"level", level}, {"score", score}});
    // Counts completions, not different levels: finishing the same level twice adds two.
    ++s.player.levelsCompleted;
    s.player.Save(s.playerPath);
}

void Tallo::trackLevelFailed(int level, int score) { Track("level_failed", {{"level", level}, {"score", score}}); }

void Tallo::trackEvent(const std::string& eventName, const std::string& eventParam) {
    // Long texts are cut, not refused: a name of 70 characters keeps its first 64.
    Track(eventName.substr(0, kMaxEventName), {{"param", eventParam.substr(0, kMaxEventParam)}});
}

void Tallo::trackSoftIncome(int amount, int total) { Track("soft_income", {{"amount", amount}, {"total", total}}); }
void Tallo::trackSoftOutcome(int amount, int total) { Track("soft_outcome", {{"amount", amount}, {"total", total}}); }

std::string Tallo::getLocalizedString(const std::string& key, const std::string& v0, const std::string& v1,
                                      const std::string& v2, const std::string& v3, const std::string& v4) {
    auto& s = State();
    if (!s.strings.Loaded()) LoadStrings(s); // a label may ask before start-up reaches its tables
    return s.strings.Get(key, {v0, v1, v2, v3, v4});
}

TalloLanguage Tallo::language() { return State().config.overrideSystemLanguage; }

std::optional<bool> Tallo::isGdprApplicable() {
    // The setting decides first. With other values the region of the system locale does: FR gives
    // true, US gives false, and an empty region gives no value.
    const auto& setting = State().settings.gdprApplicable;
    if (setting == "yes") return true;
    if (setting == "no") return false;
    if (setting == "unknown") return std::nullopt;
    auto region = TalloLocaleRegion(TalloSystemLocale());
    if (region.empty()) return std::nullopt;
    return IsConsentRegion(region);
}

void Tallo::revokeGdprConsent() {
    auto& s = State();
    // Saved in the player record because StartSession reads it to disable analytics in later
    // sessions.
    s.player.consentRevoked = true;
    s.player.Save(s.playerPath);
    // Disabled before the files are removed, so that tracking does not go on into them.
    s.analytics.Disable();
    // Events not yet sent were collected under the consent now withdrawn.
    if (auto path = InDataDir(s, kAnalyticsFile); !path.empty()) {
        std::remove(path.c_str());
        // Kept files carry a number as suffix: with a keep count of 3, those ending in .1, .2 and
        // .3 go too. Removing one that does not exist does no harm, as the result is ignored.
        for (int k = 1; k <= s.settings.analyticsKeepFiles; ++k) std::remove((path + "." + std::to_string(k)).c_str());
    }
}

bool Tallo::isGdprConsentRevoked() { return State().player.consentRevoked; }

void Tallo::showCrossPromotion() { State().ads.SetCrossPromotionShown(true); }
void Tallo::hideCrossPromotion() { State().ads.SetCrossPromotionShown(false); }
bool Tallo::isCrossPromotionShown() { return State().ads.IsCrossPromotionShown(); }

// The references returned here and by SessionId point into the current state and end with it at
// the next init or Reset.
TalloAdNetwork& Tallo::Ads() { return State().ads; }
const std::string& Tallo::SessionId() { return State().analytics.SessionId(); }
std::string Tallo::AnalyticsPath() { return InDataDir(State(), kAnalyticsFile); }

void Tallo::SetGameConfigForTesting(const TalloGameConfig& config) { State().remote.Set(config); }

// The new state has started at false, so Step does nothing until init is called again.
void Tallo::Reset() { Holder() = std::make_unique<SdkState>(); }
