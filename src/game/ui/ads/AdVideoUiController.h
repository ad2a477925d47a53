#pragma once
// The full-screen overlay of a rewarded video or an interstitial: the playing ad
// with its progress, a countdown to the reward, and a close button that comes up
// when the reward is earned (rewarded) or after a short wait (interstitial).
//
// Template fields (besides the screen's): "m_format" ("rewarded" |
// "interstitial"), "m_countdown" (HeaderController whose text takes the seconds
// left as {0}), "m_rewardReady" (HeaderController shown once the reward is
// earned), "m_closeButton" (ButtonController), "m_progress" (a filled UiImage),
// "m_closeDelay" (seconds before an interstitial can be closed), "m_skipButton"
// (ButtonController, may be absent: ends a rewarded video early, unrewarded, once
// the SDK allows it).
#include <optional>

#include "game/ui/BaseUiController.h"
#include "sdk/TalloAdPresenter.h"

namespace engine {
class UiImage;
}
class ButtonController;
class HeaderController;

namespace UI {

class AdVideoUiController : public BaseUiController {
public:
    HeaderController* m_countdown = nullptr;
    HeaderController* m_rewardReady = nullptr;
    ButtonController* m_closeButton = nullptr;
    ButtonController* m_skipButton = nullptr;
    engine::UiImage* m_progress = nullptr;
    float m_closeDelay = 2;

    TalloAdFormat Format() const { return m_format; }
    // The ad began: shows the overlay for it.
    void Present(const TalloAdView& ad);
    // The ad ended: hides the overlay.
    void Dismiss();
    bool CanClose() const { return m_closeShown; }
    bool CanSkip() const { return m_skipShown && !m_closeShown; }
    // Seconds of the ad still to play; 0 when none plays.
    float Remaining() const;

    void Init() override;
    void Update() override;
    void Awake() override;
    void VisitFields(engine::FieldVisitor& v) override;

private:
    void OnClose();
    TalloAdFormat m_format = TalloAdFormat::Interstitial;
    std::optional<TalloAdView> m_ad;
    int m_shownSeconds = -1;
    bool m_closeShown = false;
    bool m_skipShown = false;
};

} // namespace UI
