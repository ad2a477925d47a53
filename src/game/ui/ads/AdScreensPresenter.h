#pragma once
// Draws the SDK's ads as screens of the game: the full-screen overlays of the
// rewarded video and the interstitial, and the banner strip. The SDK holds the
// presenter; the ad screens register with it when they are initialised.
//
// On a real-time clock a finished ad waits for the player to press its close
// button; on the virtual clock (headless runs, tests) it closes on time by itself,
// so a run without a player never hangs on an ad.
#include <memory>
#include <optional>

#include "engine/Ref.h"
#include "sdk/TalloAdPresenter.h"

namespace UI {

class AdVideoUiController;
class AdBannerUiController;
class CrossPromotionUiController;

class AdScreensPresenter : public TalloAdPresenter {
public:
    // The presenter the SDK holds; made and handed to the SDK on first use.
    static AdScreensPresenter& Installed();

    void Register(AdVideoUiController& screen);
    void Register(AdBannerUiController& screen);
    void Register(CrossPromotionUiController& screen);

    void AdStarted(const TalloAdView& ad) override;
    void AdEnded(const TalloAdView& ad, bool earned) override;
    void BannerVisibilityChanged(bool visible) override;
    void CrossPromotionVisibilityChanged(bool visible) override;
    bool WaitsForClose() const override;

private:
    AdVideoUiController* ScreenFor(TalloAdFormat format) const;
    AdBannerUiController* Banner() const;
    CrossPromotionUiController* CrossPromotion() const;

    // Registered screens; a destroyed one reads as none.
    engine::Ref<AdVideoUiController> m_rewarded, m_interstitial;
    engine::Ref<AdBannerUiController> m_banner;
    bool m_bannerVisible = false;
    engine::Ref<CrossPromotionUiController> m_crossPromotion;
    bool m_crossPromotionVisible = false;
    std::optional<TalloAdFormat> m_playing;
};

} // namespace UI
