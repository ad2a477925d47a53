#pragma once
// The game's facade over the SDK's ads. Only one rewarded video is awaited at a
// time; when none is ready it asks the connection check whether the device is
// online and either shows the no-connection popup or rechecks once a second; it
// announces every video on the event bus and counts nested banner hide requests.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/ConfigStore.h"
#include "engine/Container.h"
#include "engine/Coroutine.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "game/publisher/TalloPlacements.h"

class EventManager;
class ConfigManager;
class CoroutineOwner;

class TalloController : public engine::Trackable, public engine::Injectable {
public:
    class AwaitingReward {
    public:
        AwaitingReward(std::string placement, std::function<void(bool)> callback, int retryCount)
            : placement(std::move(placement)), callback(std::move(callback)), retryCount(retryCount) {}
        const std::string& Placement() const { return placement; }
        const std::function<void(bool)>& Callback() const { return callback; }
        int RetryCount() const { return retryCount; }

    private:
        std::string placement;
        std::function<void(bool)> callback;
        int retryCount;
    };

    EventManager* m_eventManager = nullptr;
    ConfigManager* m_configs = nullptr;

    void VisitFields(engine::FieldVisitor& v);
    // Its references are the installed managers of the container.
    void Inject(engine::Container& c) override;
    void Init();

    // callback(true) once when the reward is earned, callback(false) otherwise;
    // ignored (its callback never runs) while another reward is awaited.
    void ShowReward(const std::string& placement, std::function<void(bool)> callback, int retryCount);
    void CancelReward(const std::string& placement);
    bool IsRewardedAvailable(const std::string& placement) const;
    bool IsInterstitialAvailable(const std::string& placement) const;
    // isCloseCallback runs when the interstitial closes, or at once when none is shown.
    void ShowInterstitial(const std::string& placement, std::function<void()> isCloseCallback = nullptr);
    void ShowRateUsPopup();
    void HideBanner();
    void ShowBanner();

    bool IsRewardAwaited() const { return currentReward.has_value(); }
    const AwaitingReward* AwaitedReward() const { return currentReward ? &*currentReward : nullptr; }
    int BannerHideCount() const { return bannerHideCount; }

private:
    void OnRewarded(bool success);
    void OnVideoDone();
    void ShowNoConnectionPopUp();
    void ShowBadConnectionPopUp();
    engine::Coroutine RecheckCoroutine();
    void PlayReward();
    // Whether the request numbered serial is still the awaited one.
    bool Awaits(uint64_t serial) const { return currentReward && serial == m_rewardSerial; }
    void FailAwaited();
    void SubscribePing();
    void UnsubscribePing();

    engine::Ref<CoroutineOwner> coroutineOwner;
    std::optional<AwaitingReward> currentReward;
    int bannerHideCount = 0;
    // Numbers each accepted request, so that a cancelled one can never be answered twice.
    uint64_t m_rewardSerial = 0;
    bool m_pingSubscribed = false;
};
