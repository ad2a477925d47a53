#pragma once
// The record the application passes once to Tallo::init, the start-up entry that
// fills it, and where the SDK runs. The application key, the ad unit ids and the
// attribution API key are settings: from the environment, else from the user's
// keys file in the data directory; never in the code, never written to the log.
#include <string>

#include "sdk/TalloLanguage.h"

struct TalloConfig {
    std::string appKey;
    std::string bannerAdUnitId;
    std::string interstitialAdUnitId;
    std::string rewardedAdUnitId;
    std::string attributionApiKey;
    TalloLanguage overrideSystemLanguage = TalloLanguage::English;

    // Takes the attribution key from the environment and the device's language.
    TalloConfig();
};

// Where the SDK runs, given by the host application.
struct TalloSettings {
    std::string dataDir;          // caches, the analytics file and the player record; empty: nothing on disk
    std::string remoteConfigFile; // a local remote-switch document, applied over the downloaded one
    std::string assetsDir;
    std::string settingsFile;     // the SDK settings; empty: the asset "config/TalloSettings.json"
};

// Environment variables of the keys, and the keys file in the data directory.
namespace TalloKeyNames {
inline constexpr const char* AppKey = "TALLO_APP_KEY";
inline constexpr const char* BannerAdUnitId = "TALLO_BANNER_AD_UNIT_ID";
inline constexpr const char* InterstitialAdUnitId = "TALLO_INTERSTITIAL_AD_UNIT_ID";
inline constexpr const char* RewardedAdUnitId = "TALLO_REWARDED_AD_UNIT_ID";
inline constexpr const char* AttributionApiKey = "TALLO_ATTRIBUTION_API_KEY";
inline constexpr const char* KeysFile = "tallo_keys.json";
} // namespace TalloKeyNames

// Fills every key still empty: the environment first, then the keys file (which
// is ignored, with a warning, when other users may read it).
void LoadTalloKeys(TalloConfig& config, const std::string& dataDir);
// Whether the keys have the publisher's formats; a warning names each one that has not.
bool CheckTalloKeys(const TalloConfig& config);

class TalloApp {
public:
    // Builds the TalloConfig from the settings and starts the SDK; once, at application start.
    static void init(const TalloSettings& host);
};
