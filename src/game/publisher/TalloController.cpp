/*
 * A rewarded video starts in ShowReward, which stores the request and either plays it at once or
 * raises PingStarted and waits for an answer. PingFailed ends the request, while PingResolved
 * starts a coroutine that looks for a video again before giving up. These steps share
 * currentReward, and a serial number tells a late SDK answer or a sleeping coroutine whether its
 * request is still the awaited one. Interstitials skip all this and go straight to the SDK. Init
 * must come after Inject, because it reads m_configs.
 */
#include "game/publisher/TalloController.h"

#include "engine/Engine.h"
#include "game/core/ConfigManager.h"
#include "game/core/CoroutineOwner.h"
#include "game/core/EventManager.h"
#include "sdk/Tallo.h"

void TalloController::VisitFields(engine::FieldVisitor& v) {
    v("m_eventManager", m_eventManager)("m_configs", m_configs);
}

void TalloController::Init() {
    bannerHideCount = 0;
    currentReward.reset();
    // RecheckCoroutine needs a scene object to run on. The reference is tested before use, since
    // the object belongs to the scene.
    auto& host = engine::Engine::Get().ActiveScene().CreateObject("TalloController Coroutines");
    coroutineOwner = &host.AddComponent<CoroutineOwner>();
    // With the banner switched off remotely, this one hide request is never matched.
    if (!m_configs->IsBannerEnabled()) HideBanner();
}

bool TalloController::IsRewardedAvailable(const std::string& placement) const {
    return Tallo::isRewardedAvailable(placement);
}

bool TalloController::IsInterstitialAvailable(const std::string& placement) const {
    return Tallo::isInterstitialAvailable(placement);
}

void TalloController::ShowReward(const std::string& placement, std::function<void(bool)> callback, int retryCount) {
    if (currentReward) return;
    // Stored before the availability test, because PlayReward reads the placement and callback
    // from here.
    currentReward.emplace(placement, std::move(callback), retryCount);
    ++m_rewardSerial;
    if (IsRewardedAvailable(placement)) {
        PlayReward();
        return;
    }
    SubscribePing();
    m_eventManager->PingStarted.Raise();
}

void TalloController::PlayReward() {
    m_eventManager->VideoStarted.Raise();
    // Copied, since currentReward may be reset or hold another request by the time the SDK
    // answers. If request 5 is cancelled and 6 accepted, the answer to 5 fails Awaits(5) and only
    // raises VideoCompleted.
    auto callback = currentReward->Callback();
    uint64_t serial = m_rewardSerial;
    auto alive = AliveToken();
    Tallo::showRewarded(currentReward->Placement(), [this, callback, serial, alive](bool success) {
        if (alive.expired()) return;
        // A request cancelled while its video played already had its answer.
        if (!Awaits(serial)) {
            OnVideoDone();
            return;
        }
        if (callback) callback(success);
        OnRewarded(success);
    });
}

void TalloController::OnRewarded(bool) {
    currentReward.reset();
    OnVideoDone();
}

void TalloController::OnVideoDone() { m_eventManager->VideoCompleted.Raise(); }

void TalloController::FailAwaited() {
    if (!currentReward) return;
    auto callback = currentReward->Callback(); // the callback may ask for another reward
    if (callback) callback(false);
}

void TalloController::SubscribePing() {
    if (m_pingSubscribed) return; // an answer still due serves the new request as well
    m_pingSubscribed = true;
    m_eventManager->PingFailed.Subscribe(this, &TalloController::ShowNoConnectionPopUp);
    m_eventManager->PingResolved.Subscribe(this, &TalloController::ShowBadConnectionPopUp);
}

void TalloController::UnsubscribePing() {
    m_pingSubscribed = false;
    m_eventManager->PingFailed.Unsubscribe(this, &TalloController::ShowNoConnectionPopUp);
    m_eventManager->PingResolved.Unsubscribe(this, &TalloController::ShowBadConnectionPopUp);
}

void TalloController::ShowNoConnectionPopUp() {
    m_eventManager->ShowNoConnectionPopUp.Raise();
    UnsubscribePing();
    FailAwaited();
    currentReward.reset();
}

// Despite its name this only starts the recheck; the popup event is raised by RecheckCoroutine
// once the retries run out.
void TalloController::ShowBadConnectionPopUp() {
    UnsubscribePing();
    if (coroutineOwner) coroutineOwner->StartRoutine(RecheckCoroutine());
}

engine::Coroutine TalloController::RecheckCoroutine() {
    if (!currentReward) co_return;
    const uint64_t serial = m_rewardSerial;
    // With a retry count of 3 the SDK is asked after about 1, 2 and 3 seconds, then the request
    // fails. Awaits is tested first, so currentReward is never read when empty.
    for (int i = 0; Awaits(serial) && i < currentReward->RetryCount(); ++i) {
        co_await engine::Seconds{1};
        if (!Awaits(serial)) co_return; // cancelled
        if (IsRewardedAvailable(currentReward->Placement())) {
            PlayReward();
            co_return;
        }
    }
    if (!Awaits(serial)) co_return;
    FailAwaited();
    currentReward.reset();
    m_eventManager->ShowBadConnectionPopUp.Raise();
}

// Does nothing unless this very placement is awaited. A video already playing is not stopped; its
// late answer is caught by the serial check in PlayReward.
void TalloController::CancelReward(const std::string& placement) {
    std::string awaited = currentReward ? currentReward->Placement() : std::string();
    if (awaited != placement) return;
    FailAwaited();
    currentReward.reset();
}

void TalloController::ShowInterstitial(const std::string& placement, std::function<void()> isCloseCallback) {
    auto alive = AliveToken();
    auto onClose = [this, alive, isCloseCallback] {
        // Only the event needs the controller, so the caller's callback runs even when the
        // controller is gone.
        if (!alive.expired()) OnVideoDone();
        if (isCloseCallback) isCloseCallback();
    };
    if (Tallo::showInterstitial(placement, onClose))
        m_eventManager->VideoStarted.Raise();
    else if (isCloseCallback)
        isCloseCallback();
}

void TalloController::ShowRateUsPopup() {
    if (Tallo::showCustomRateAppPopup()) m_eventManager->ShowCustomRateUs.Raise();
}

// The SDK is called only on the step from 0 to 1 here and from 1 to 0 in ShowBanner: after two
// hides the first show leaves the banner hidden and the second brings it back.
void TalloController::HideBanner() {
    if (bannerHideCount == 0) Tallo::hideBanner();
    ++bannerHideCount;
}

void TalloController::ShowBanner() {
    if (--bannerHideCount == 0) Tallo::showBanner();
}

void TalloController::Inject(engine::Container& c) {
    m_eventManager = c.Resolve<EventManager>();
    m_configs = c.Resolve<ConfigManager>();
}
