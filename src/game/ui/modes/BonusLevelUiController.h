#pragma once
// The overlay of a bonus level: its hint button, and once the picture is done
// the gift, opened for a rewarded video and paid from the bonus coin pool, or
// given up (that button comes a little later).
//
// Template fields (besides the screen's): "m_openButton", "m_loseItButton",
// "m_hintButton", "m_buttons" ("@path" of a canvas group), "m_hintAppearDelay"
// (seconds).
#include "engine/Coroutine.h"
#include "game/ui/BaseUiController.h"
#include "game/ui/modes/HintRewards.h"

class ButtonController;

namespace UI {

class BonusLevelUiController : public BaseUiController {
public:
    ButtonController* m_openButton = nullptr;
    ButtonController* m_loseItButton = nullptr;
    engine::CanvasGroup* m_buttons = nullptr;
    bool openOffered = false;

    bool HasBackButton() const;
    bool RewardsEnabled() const { return rewards.Enabled(); }

    void Init() override;
    void Show() override;
    void Hide() override;
    void OnClickBack() override;
    void ShowButtons();
    void OnOpenClicked();
    void RewardCallback(bool success);
    void OnBonusOpened();
    void OnNextLevelClicked();
    void OnLoseItClicked();
    void EnableRewards();
    void DisableRewards();

    void VisitFields(engine::FieldVisitor& v) override;

private:
    engine::Coroutine GiveUpAfterDelay(float delay, unsigned offer);
    // Pays the gift's coins once the gift has opened (BonusOpened).
    void PayGiftCoins();
    int m_giftCoins = 0;
    bool m_giftCoinsDue = false;
    HintRewards rewards;
    unsigned m_offer = 0; // numbers each open offer, so a late wait does nothing
};

} // namespace UI
