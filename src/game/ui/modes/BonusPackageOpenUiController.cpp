/*
 * Presents one won package and turns its opening into a coin payment. PackageRewarded brings the
 * amount, which is kept in coins until the open button is pressed; after a pause in real time
 * CoinsRewarded pays it. CoinsCollected then closes the screen, and PackageCollected tells the
 * screen that awarded the package that it can move on.
 */
#include "game/ui/modes/BonusPackageOpenUiController.h"

#include "game/core/ConfigManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/core/HeaderEvents.h"
#include "game/ui/ButtonController.h"
#include "game/ui/UiRefs.h"
#include "game/ui/modes/PackageItem.h"

namespace UI {

DRAWFIX_REGISTER_COMPONENT(BonusPackageOpenUiController);

void BonusPackageOpenUiController::Init() {
    if (m_openButton) m_openButton->OnClicked.Subscribe(this, &BonusPackageOpenUiController::Open);
    SetInstantlyVisible(false);
    // Without soft currency nothing is subscribed, so a PackageRewarded event does not bring this
    // screen up.
    if (m_configs->IsSoftCurrencyEnabled())
        m_events->PackageRewarded.Subscribe(this, static_cast<void (BonusPackageOpenUiController::*)(int, bool)>(
                                                      &BonusPackageOpenUiController::Show));
}

void BonusPackageOpenUiController::Show(int coinsCount, bool showFly) {
    BaseUiController::Show();
    m_events->HeaderPanelEvents->BackButtonVisible.Raise(false);
    coins = coinsCount;
    if (m_package) {
        // The skin is not part of the event: whoever raises PackageRewarded must store
        // CurrentPackageSkin first.
        m_package->SetSkinIndex(m_data->CurrentPackageSkin);
        if (showFly)
            m_package->Show();
        else
            m_package->ShowAvailable();
    }
    if (m_openButton) m_openButton->ShowHideButton(true);
}

void BonusPackageOpenUiController::Open() {
    if (m_package) m_package->Open();
    if (m_openButton) m_openButton->ShowHideButton(false);
    if (Object().ActiveInHierarchy()) Object().StartRoutine(PayAfterDelay(m_coinsDelay));
}

engine::Coroutine BonusPackageOpenUiController::PayAfterDelay(float delay) {
    co_await engine::RealSeconds{delay};
    // Subscribed before the payment, so a coins screen that collects at once still ends this one.
    m_events->CoinsCollected.Unsubscribe(this, &BonusPackageOpenUiController::EndScreen);
    m_events->CoinsCollected.Subscribe(this, &BonusPackageOpenUiController::EndScreen);
    m_events->CoinsRewarded.Raise(coins, true);
}

void BonusPackageOpenUiController::EndScreen() {
    Hide();
    // CoinsCollected is a shared event, so the subscription lasts for one payment only; left in
    // place, coins collected later would end this screen again and raise a second
    // PackageCollected.
    m_events->CoinsCollected.Unsubscribe(this, &BonusPackageOpenUiController::EndScreen);
    m_events->PackageCollected.Raise();
}

void BonusPackageOpenUiController::Hide() {
    BaseUiController::Hide();
    if (m_package) m_package->Clear();
}

void BonusPackageOpenUiController::VisitFields(engine::FieldVisitor& v) {
    BaseUiController::VisitFields(v);
    v("m_package", m_package)("m_openButton", m_openButton)("m_coinsDelay", m_coinsDelay);
}

} // namespace UI
