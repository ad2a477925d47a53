/*
 * Passes the SDK's ad events on to whichever screens are registered at that moment. Starts and
 * ends go to the overlay for the ad's format, while banner and panel visibility is also
 * remembered, so that a screen registered later catches up at once. The format now playing is kept
 * between start and end, and WaitsForClose bases its answer on it.
 */
#include "game/ui/ads/AdScreensPresenter.h"

#include "engine/Engine.h"
#include "game/ui/ads/AdBannerUiController.h"
#include "game/ui/ads/AdVideoUiController.h"
#include "game/ui/ads/CrossPromotionUiController.h"
#include "sdk/Tallo.h"

namespace UI {

AdScreensPresenter& AdScreensPresenter::Installed() {
    // Held weakly, so this static does not prolong the presenter's life.
    static std::weak_ptr<AdScreensPresenter> installed;
    auto presenter = installed.lock();
    if (!presenter) {
        // The SDK owns it: a reset SDK drops it, and the next screen installs a new one.
        presenter = std::make_shared<AdScreensPresenter>();
        installed = presenter;
        Tallo::Ads().SetPresenter(presenter);
    }
    return *presenter;
}

void AdScreensPresenter::Register(AdVideoUiController& screen) {
    // Any format other than Rewarded uses the interstitial slot, and a later screen of the same
    // kind replaces the earlier one.
    auto& slot = screen.Format() == TalloAdFormat::Rewarded ? m_rewarded : m_interstitial;
    slot = &screen;
}

void AdScreensPresenter::Register(AdBannerUiController& screen) {
    m_banner = &screen;
    screen.SetBannerVisible(m_bannerVisible);
}

void AdScreensPresenter::Register(CrossPromotionUiController& screen) {
    m_crossPromotion = &screen;
    screen.SetPanelVisible(m_crossPromotionVisible);
}

AdVideoUiController* AdScreensPresenter::ScreenFor(TalloAdFormat format) const {
    return (format == TalloAdFormat::Rewarded ? m_rewarded : m_interstitial).Get();
}

AdBannerUiController* AdScreensPresenter::Banner() const { return m_banner.Get(); }

CrossPromotionUiController* AdScreensPresenter::CrossPromotion() const { return m_crossPromotion.Get(); }

void AdScreensPresenter::AdStarted(const TalloAdView& ad) {
    m_playing = ad.format;
    if (auto* screen = ScreenFor(ad.format)) screen->Present(ad);
}

void AdScreensPresenter::AdEnded(const TalloAdView& ad, bool) {
    // Cleared before the dismissal, so WaitsForClose already answers false while the screen hides.
    m_playing.reset();
    if (auto* screen = ScreenFor(ad.format)) screen->Dismiss();
}

void AdScreensPresenter::BannerVisibilityChanged(bool visible) {
    m_bannerVisible = visible;
    if (auto* banner = Banner()) banner->SetBannerVisible(visible);
}

void AdScreensPresenter::CrossPromotionVisibilityChanged(bool visible) {
    m_crossPromotionVisible = visible;
    if (auto* panel = CrossPromotion()) panel->SetPanelVisible(visible);
}

bool AdScreensPresenter::WaitsForClose() const {
    // Only a drawn ad can be closed by the player, and only a player in real time will.
    bool drawn = m_playing && ScreenFor(*m_playing);
    // HasCurrent is tested before Get, so with no engine running the answer is simply false.
    return drawn && engine::Engine::HasCurrent() && !engine::Engine::Get().Virtual();
}

} // namespace UI
