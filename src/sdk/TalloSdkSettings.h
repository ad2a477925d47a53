#pragma once
// The SDK's own settings, read from its settings file (the asset
// "config/TalloSettings.json" unless the host names another file). No keys here:
// those come from the environment or the user's keys file (TalloConfig.h).
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

enum class TalloAdFormat { Rewarded, Interstitial, Banner };

struct TalloAdFormatSettings {
    bool enabled = true;
    double fillRate = 1.0;   // chance that one load brings an ad, 0..1
    double loadTime = 1.0;   // seconds of unscaled time one load takes
    double retryDelay = 5.0; // seconds before a load that brought nothing is tried again
    double duration = 5.0;   // seconds a full-screen ad plays
    bool skip = false;       // rewarded: the player skips the video, so it earns nothing
    double minInterval = 0;  // seconds from the end of one ad of this format to the next
    double closableAfter = 0; // rewarded: seconds before the player may close it, forfeiting the reward
    // Seconds into a full-screen ad at which the player closes it (a rewarded video then
    // earns nothing), or at which it breaks off with an error; -1: never.
    double cancelAfter = -1;
    double failAfter = -1;
};

// When interstitials may come, so that they never crowd a player: none before a
// given level on the player's first way through the game, a gap between two, and
// a rest after a rewarded video the player chose to watch.
struct TalloAdPacing {
    int interstitialFromLevel = 4;  // the first level (as shown, from 1) that may be followed or broken by one
    double interstitialGap = 60;    // seconds from the end of one interstitial to the next
    double afterRewardedGap = 30;   // seconds from the end of a rewarded video to the next interstitial
};

struct TalloRatePolicy {
    int minSessions = 1;
    int minLevels = 3;
    int repeatAfterSessions = 3; // sessions between two prompts while not rated; 0: never again
};

struct TalloSdkSettings {
    // Remote gameplay switches; no address means no download.
    std::string remoteUrl;
    int remoteTimeoutMs = 1500;
    size_t remoteMaxBytes = 64 * 1024;
    double remoteRefreshSeconds = 0; // 0: fetched once at start-up

    // The network: "device" (the game's connection check asks the device), or "online" or
    // "offline" as the SDK's own network says; offline no ad loads.
    std::string connection = "device";

    uint64_t adSeed = 0; // 0: a fresh seed every run
    TalloAdFormatSettings rewarded{true, 1.0, 2.0, 5.0, 15.0, false, 0, 5.0};
    TalloAdFormatSettings interstitial{true, 1.0, 1.0, 5.0, 5.0, false, 0};
    TalloAdFormatSettings banner{true, 1.0, 1.0, 5.0, 0, false, 0};
    TalloAdPacing pacing;

    bool analyticsEnabled = true;
    size_t analyticsMaxBytes = 1024 * 1024;
    int analyticsKeepFiles = 3;

    std::string stringsFolder = "strings"; // below the assets folder
    std::string fallbackLanguage = "en";

    std::string gdprApplicable = "auto"; // "yes", "no", "unknown" or "auto" (from the locale's region)

    TalloRatePolicy ratePrompt;

    const TalloAdFormatSettings& Format(TalloAdFormat format) const;
    TalloAdFormatSettings& Format(TalloAdFormat format);

    // Reads the fields present; a field of the wrong type or out of range keeps its
    // default and is named in problems.
    static TalloSdkSettings FromJson(const nlohmann::json& document, std::vector<std::string>* problems);
};
