/*
 * Runs the gift offer of a bonus level, driven by events wired in Init. BonusWinButtonsOn brings
 * up the open button, and the give-up button follows after a delay. A successful reward request
 * picks the coins, raises BonusRewarded and pays through CoinsRewarded, either at once or when
 * BonusOpened arrives; CoinsCollected then ends the level. openOffered marks an offer as standing
 * and pairs hiding the banner with bringing it back.
 */
#include "game/ui/modes/BonusLevelUiController.h"

#include "engine/ui/Canvas.h"
#include "game/core/ConfigManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameEvents.h"
#include "game/core/HeaderEvents.h"
#include "game/economy/CoinsPool.h"
#include "game/modes/bonus/BonusLevelLogic.h"
#include "game/modes/bonus/BonusLevelConfigs.h"
#include "game/publisher/TalloController.h"
#include "game/ui/ButtonController.h"
#include "game/ui/UiRefs.h"

namespace UI {

DRAWFIX_REGISTER_COMPONENT(BonusLevelUiController);

bool BonusLevelUiController::HasBackButton() const { return m_configs->CanChallenge(); }

void BonusLevelUiController::Init() {
    if (m_openButton) m_openButton->OnClicked.Subscribe(this, &BonusLevelUiController::OnOpenClicked);
    if (m_loseItButton) m_loseItButton->OnClicked.Subscribe(this, &BonusLevelUiController::OnLoseItClicked);
    rewards.button.Init();
    m_events->BonusLevelStarted.Subscribe(this, &BonusLevelUiController::Show);
    m_events->BonusLevelFinished.Subscribe(this, &BonusLevelUiController::Hide);
    m_events->NormalGameEvents->EndedGameMode.Subscribe(this, &BonusLevelUiController::Hide);
    m_events->BonusWinButtonsOn.Subscribe(this, &BonusLevelUiController::ShowButtons);
    m_events->BonusLevelStarted.Subscribe(this, &BonusLevelUiController::EnableRewards);
    auto& normal = *m_events->NormalGameEvents;
    // Whichever of these three events comes first withdraws the hint rewards; the others may
    // follow, so Disable can run more than once per level.
    normal.OnLineGood.Subscribe(this, &BonusLevelUiController::DisableRewards);
    normal.BeforeLevelFinished.Subscribe(this, &BonusLevelUiController::DisableRewards);
    normal.EndedGameMode.Subscribe(this, &BonusLevelUiController::DisableRewards);
    SetInstantlyVisible(false);
    SetCanvasGroupValue(false, m_buttons);
    if (m_openButton) m_openButton->ShowHideButtonInstant(false);
    openOffered = false;
}

void BonusLevelUiController::Show() {
    BaseUiController::Show();
    openOffered = false;
    RegisterBackLogic(HasBackButton());
}

void BonusLevelUiController::EnableRewards() { rewards.Enable(Object(), *m_data); }

void BonusLevelUiController::DisableRewards() { rewards.Disable(); }

void BonusLevelUiController::ShowButtons() {
    SetCanvasGroupValue(true, m_buttons);
    if (m_openButton) m_openButton->ShowHideButton(true);
    // The flag is read before it is set, so a repeated event during one offer does not hide the
    // banner twice.
    if (!openOffered && m_tallo) m_tallo->HideBanner();
    openOffered = true;
    if (m_loseItButton) m_loseItButton->ShowHideButtonInstant(false);
    const auto* settings = m_configs->m_bonusLevelConfigs.get();
    // Each offer gets its own number. If offer 1's timer wakes when m_offer is already 2, it does
    // nothing, so an old wait cannot bring up the give-up button early. Without settings the delay
    // is 0.
    if (Object().ActiveInHierarchy())
        Object().StartRoutine(GiveUpAfterDelay(settings ? float(settings->m_skipDelay) : 0, ++m_offer));
}

engine::Coroutine BonusLevelUiController::GiveUpAfterDelay(float delay, unsigned offer) {
    co_await engine::RealSeconds{delay};
    if (offer == m_offer && openOffered && m_loseItButton) m_loseItButton->ShowHideButton(true);
}

void BonusLevelUiController::OnOpenClicked() {
    if (!m_tallo) {
        // With no publisher controller the request counts as failed, which brings the open button
        // back.
        RewardCallback(false);
        return;
    }
    // The answer may arrive after this screen is destroyed; the expired token then stops the
    // callback from touching it.
    m_tallo->ShowReward(TalloReward::GIFT, [this, alive = AliveToken()](bool success) {
        if (!alive.expired()) RewardCallback(success);
    }, 0);
}

void BonusLevelUiController::RewardCallback(bool success) {
    if (!success) {
        // The offer stays: the gift can be tried again, or given up.
        if (openOffered && m_openButton) m_openButton->ComeBack();
        return;
    }
    // Subscribed before any payment, so a collection reported during the calls below is not
    // missed.
    m_events->CoinsCollected.Subscribe(this, &BonusLevelUiController::OnBonusOpened);
    const auto* pool = m_configs->BonusCoins();
    // Without a pool the amount is 0, yet CoinsRewarded is still raised with it.
    m_giftCoins = pool ? pool->PickRandom() : 0;
    // Set before BonusRewarded is raised. If the gift opens within that call, PayGiftCoins pays
    // there, and the direct call below finds the flag down and returns.
    m_giftCoinsDue = true;
    // The back button stays hidden while the gift is paid out; OnNextLevelClicked restores it if
    // the mode has one.
    m_events->HeaderPanelEvents->BackButtonVisible.Raise(false);
    // The coins come once the player has seen the gift open: their screen would cover it.
    m_events->BonusOpened.Subscribe(this, &BonusLevelUiController::PayGiftCoins);
    m_events->BonusRewarded.Raise();
    // The cast gives null when the level has no special logic or another kind, and the coins are
    // then paid without waiting.
    auto* gift = dynamic_cast<Level::BonusLevelLogic*>(m_data->CurrentLevel().SpecialLogic);
    if (!gift || !gift->IsOpening()) PayGiftCoins(); // no gift to watch, or it has opened already
    SetCanvasGroupValue(false, m_buttons);
}

void BonusLevelUiController::PayGiftCoins() {
    m_events->BonusOpened.Unsubscribe(this, &BonusLevelUiController::PayGiftCoins);
    if (!m_giftCoinsDue) return; // paid once
    m_giftCoinsDue = false;
    m_events->CoinsRewarded.Raise(m_giftCoins, true);
}

void BonusLevelUiController::OnBonusOpened() {
    // The subscription serves one gift; left in place, a later CoinsCollected would end a level
    // again.
    m_events->CoinsCollected.Unsubscribe(this, &BonusLevelUiController::OnBonusOpened);
    OnNextLevelClicked();
}

void BonusLevelUiController::OnNextLevelClicked() {
    // This also reaches Hide through the subscription made in Init, which closes the screen and
    // restores the banner.
    m_events->BonusLevelFinished.Raise();
    m_events->CurrentGameEvents->OnHideLevel.Raise();
    m_events->HeaderPanelEvents->BackButtonVisible.Raise(HasBackButton());
}

void BonusLevelUiController::OnLoseItClicked() {
    m_events->BonusLevelFinished.Raise();
    m_events->CurrentGameEvents->OnHideLevel.Raise();
}

void BonusLevelUiController::OnClickBack() { m_events->ShowHome.Raise(); }

void BonusLevelUiController::Hide() {
    BaseUiController::Hide();
    SetCanvasGroupValue(false, m_buttons);
    // Hide answers both BonusLevelFinished and EndedGameMode, so it can run twice for one level;
    // this check restores the banner only once per offer.
    if (!openOffered) return;
    if (m_tallo) m_tallo->ShowBanner();
    openOffered = false;
}

void BonusLevelUiController::VisitFields(engine::FieldVisitor& v) {
    BaseUiController::VisitFields(v);
    v("m_openButton", m_openButton)("m_loseItButton", m_loseItButton)("m_buttons", m_buttons);
    // The hint button and its delay live in the rewards helper, but are read from this screen's
    // own fields.
    rewards.button.Read(v, "m_hintButton");
    v("m_hintAppearDelay", rewards.appearDelay);
}

} // namespace UI
