#pragma once
// The seam between the SDK's house-ad network and whatever draws its ads. With
// no presenter (headless) an ad plays for its duration and closes by itself; a
// presenter draws the overlay with its countdown and, when it wants the player
// to press a close button, says so and calls TalloAdNetwork::Close.
#include <string>

#include "sdk/TalloSdkSettings.h"

struct TalloAdView {
    TalloAdFormat format = TalloAdFormat::Interstitial;
    std::string placement;
    double duration = 0;  // seconds of unscaled time
    double startedAt = 0; // unscaled time when it began
    double closableAfter = 0; // rewarded: seconds after which the player may close it early, unrewarded; 0: at its end
};

class TalloAdPresenter {
public:
    virtual ~TalloAdPresenter() = default;
    // A full-screen ad begins; draw it until AdEnded.
    virtual void AdStarted(const TalloAdView& ad) = 0;
    virtual void AdEnded(const TalloAdView& ad, bool earned) = 0;
    virtual void BannerVisibilityChanged(bool visible) = 0;
    // The house cross-promotion panel is to be drawn (true) or taken away.
    virtual void CrossPromotionVisibilityChanged(bool /*visible*/) {}
    // True: when its time is up the ad waits for the player's close (TalloAdNetwork::Close).
    virtual bool WaitsForClose() const { return false; }
};
