#pragma once
// The SDK's own house-ad network: rewarded videos, interstitials and a banner.
// Each format loads on the unscaled clock for its load time and fills with its
// fill rate; a load that brings nothing is retried after a delay. Close callbacks
// always come exactly once, on the main thread.
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Event.h"
#include "sdk/TalloAdPresenter.h"
#include "sdk/TalloSdkSettings.h"

namespace engine {
class Engine;
}

class TalloAdNetwork : public engine::Trackable {
public:
    // Reports what happened to ads, for the analytics transport: a name and its values.
    using Reporter = std::function<void(const std::string&, nlohmann::json)>;

    void Start(const TalloSdkSettings& settings, Reporter reporter);
    bool Started() const { return m_started; }
    // New settings for one format; its loaded ad is dropped and a load begins now.
    void Configure(TalloAdFormat format, const TalloAdFormatSettings& settings);
    void SetPacing(const TalloAdPacing& pacing) { m_pacing = pacing; }
    const TalloAdPacing& Pacing() const { return m_pacing; }
    // The highest level (as shown, from 1) the player has ever started; interstitials wait for the pacing's level.
    void SetLevelReached(int level) { m_levelReached = level; }
    // Whether the pacing lets an interstitial come now, whatever is loaded.
    bool InterstitialPaced();
    // The presenter hears at once whether the banner and the cross-promotion panel
    // show, then of every change.
    void SetPresenter(std::shared_ptr<TalloAdPresenter> presenter);
    // Offline nothing loads and a loaded ad is lost; back online every format loads again.
    void SetOnline(bool online);
    bool Online() const { return m_online; }

    bool IsAvailable(TalloAdFormat format);
    // onClose(earned) once when the video closes; false on the next frame when none can play.
    void ShowRewarded(const std::string& placement, std::function<void(bool)> onClose);
    // True when an interstitial starts; onClose then runs once when it closes.
    bool ShowInterstitial(const std::string& placement, std::function<void()> onClose);
    void SetBannerRequested(bool requested);
    // The house cross-promotion panel: shown while asked for, until hidden or closed.
    void SetCrossPromotionShown(bool shown);
    bool IsCrossPromotionShown() const { return m_crossPromotion; }
    bool IsBannerVisible();
    const std::optional<TalloAdView>& Playing() const { return m_playing; }
    // Ends the playing ad now; a rewarded video earns only when its time was up.
    void Close();
    // Once per frame: loads progress and the presenter hears of banner changes.
    void Update();

private:
    struct Slot {
        TalloAdFormatSettings settings;
        enum class State { Idle, Loading, Ready } state = State::Idle;
        double readyAt = 0;
        bool fills = false;
        double lastClosedAt = -1e300;
    };
    Slot& SlotOf(TalloAdFormat format);
    void BeginLoad(Slot& slot, double at);
    void Advance(Slot& slot);
    bool BeginPlay(TalloAdFormat format, const std::string& placement);
    void TimeUp(uint64_t play);
    void EndEarly(uint64_t play, bool failed);
    void Finish(bool earned);
    double Now();

    bool m_started = false;
    bool m_online = true;
    Reporter m_reporter;
    std::shared_ptr<TalloAdPresenter> m_presenter;
    bool m_crossPromotion = false;
    std::mt19937_64 m_random;
    Slot m_rewarded, m_interstitial, m_banner;
    const engine::Engine* m_engine = nullptr; // the engine whose clock the loads were timed on
    std::optional<TalloAdView> m_playing;
    uint64_t m_play = 0;
    bool m_timeUp = false;
    std::function<void(bool)> m_onClose;
    TalloAdPacing m_pacing;
    int m_levelReached = 0;
    bool m_bannerRequested = true; // the banner shows once loaded until hidden
    bool m_bannerVisible = false;
};
