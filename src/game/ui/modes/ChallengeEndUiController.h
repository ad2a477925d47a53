#pragma once
// The end of a challenge. A win shows the time (and on a first win hands out the
// challenge's package with coins); a loss by timeout offers retry and, a little
// later, giving up, with the banner hidden while it shows.
//
// Template fields (besides the screen's): "m_challengeNumberText",
// "m_bestTimeText", "m_progressText", "m_continueButton", "m_retryButton",
// "m_skipButton", "m_checkmarkAnim", "m_retryVideoIcon", "m_winUiElement",
// "m_looseUiElement" ("@path").
#include "engine/Coroutine.h"
#include "game/ui/BaseUiController.h"

namespace engine {
class ClipAnimation;
}
class ButtonController;
class HeaderController;

namespace UI {

class ChallengeEndUiController : public BaseUiController {
public:
    enum class Outcome { Loose = 0, Win = 1 };

    HeaderController* m_challengeNumberText = nullptr;
    HeaderController* m_bestTimeText = nullptr;
    HeaderController* m_progressText = nullptr;
    ButtonController* m_continueButton = nullptr;
    ButtonController* m_retryButton = nullptr;
    ButtonController* m_skipButton = nullptr;
    engine::ClipAnimation* m_checkmarkAnim = nullptr;
    engine::SceneObject* m_retryVideoIcon = nullptr;
    engine::CanvasGroup* m_winUiElement = nullptr;
    engine::CanvasGroup* m_looseUiElement = nullptr;
    Outcome currentState = Outcome::Loose;
    bool hiddenBanner = false;

    void Init() override;
    void Show() override;
    void Hide() override;
    void OnClickBack() override;
    void ShowWin();
    void ShowLoose();
    void OnContinueClicked();
    void ContinueAction();
    void OnGiveUpClicked();
    void GiveUpAction();
    void OnRetryClicked();
    void OnRetryRewarded(bool success);
    void SwitchWinLoseState(Outcome state);

    void VisitFields(engine::FieldVisitor& v) override;

private:
    engine::Coroutine WinSequence();
    engine::Coroutine LooseSequence();
    // Runs action when the interstitial of placement closes, or at once when its switch is off.
    void AfterInterstitial(int placementSwitch, const char* placement, void (ChallengeEndUiController::*action)());
    // Each ending bumps it, so the waits of an earlier ending stop.
    unsigned m_ending = 0;
};

} // namespace UI
