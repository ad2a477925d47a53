#pragma once
// The publisher SDK as the game calls it. Everything runs on the main thread;
// close callbacks of ads come on the main thread as well.
#include <functional>
#include <optional>
#include <string>

#include "sdk/TalloAdNetwork.h"
#include "sdk/TalloConfig.h"
#include "sdk/TalloGameConfig.h"
#include "sdk/TalloLanguage.h"

class Tallo {
public:
    // Starts the SDK; it finishes over the next frames (see Step). The first form
    // takes the keys from the environment alone.
    static void init(const TalloSettings& host);
    static void init(const TalloConfig& config, const TalloSettings& host);
    static bool isInitialized();
    // 0..1 over the steps of start-up: settings, cached switches, download, strings, ads.
    static float initializedProgress();
    // Advances start-up, then keeps switches and ads current; once per frame.
    static void Step();
    // The current switches; always a full record.
    static const TalloGameConfig& gameConfig();

    static bool isRewardedAvailable(const std::string& placement);
    // onClose(earned) exactly once when the video closes, on the main thread.
    static void showRewarded(const std::string& placement, std::function<void(bool)> onClose);
    static bool isInterstitialAvailable(const std::string& placement);
    // True when an interstitial starts; then onClose exactly once when it closes. False: onClose is not called.
    static bool showInterstitial(const std::string& placement, std::function<void()> onClose);
    static void showBanner();
    static void hideBanner();
    static bool isBannerVisible();
    // Whether the device has a connection when the SDK's network settings say so;
    // nothing when the device is to be asked.
    static std::optional<bool> knownConnection();

    // True when the game should show its own rate prompt now.
    static bool showCustomRateAppPopup();
    // The player rated the game: the prompt never comes again.
    static void reportAppRated();

    static void trackLevelStarted(int level);
    static void trackLevelCompleted(int level, int score);
    static void trackLevelFailed(int level, int score);
    static void trackEvent(const std::string& eventName, const std::string& eventParam);
    static void trackSoftIncome(int amount, int total);
    static void trackSoftOutcome(int amount, int total);

    static std::string getLocalizedString(const std::string& key, const std::string& v0 = {},
                                          const std::string& v1 = {}, const std::string& v2 = {},
                                          const std::string& v3 = {}, const std::string& v4 = {});
    static TalloLanguage language();

    // Present and true when data-processing consent rules apply to this player.
    static std::optional<bool> isGdprApplicable();
    // Withdraws consent for good: analytics stop and the events not yet sent are deleted.
    static void revokeGdprConsent();
    static bool isGdprConsentRevoked();

    static void showCrossPromotion();
    static void hideCrossPromotion();
    static bool isCrossPromotionShown();

    // For the host: the ad network (its presenter, its settings at run time),
    // the session and where analytics go.
    static TalloAdNetwork& Ads();
    static const std::string& SessionId();
    static std::string AnalyticsPath();

    // Test hooks: replace the switches, or forget everything.
    static void SetGameConfigForTesting(const TalloGameConfig& config);
    static void Reset();
};
