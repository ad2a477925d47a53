#pragma once
// The publisher SDK as the game calls it.
#include <string>

#include "sdk/TalloGameConfig.h"

struct TalloSettings {
    std::string dataDir;          // where caches and the analytics file live
    std::string remoteConfigFile; // a local remote-switch document, if any
    std::string assetsDir;
};

class Tallo {
public:
    // Starts the SDK; it finishes over the next frames (see Step).
    static void init(const TalloSettings& settings);
    static bool isInitialized();
    static float initializedProgress();
    // The current switches; always a full record.
    static const TalloGameConfig& gameConfig();
    // Advances initialisation; called once per frame by the loading scene's host.
    static void Step();
    // Test hooks: replace the switches, or forget everything.
    static void SetGameConfigForTesting(const TalloGameConfig& config);
    static void Reset();
};
