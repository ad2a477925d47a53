/*
 * Offers a row of packages, gives one away for a rewarded video and then lets the flow go on. Show
 * deals out the skins, hides the banner and starts the wait for the skip button. A rewarded click
 * raises PackageRewarded, and this screen stays up until PackageCollected comes back. Both that
 * path and declining end in Hide and OnForkFinished, while packageWon keeps the two from mixing.
 */
#include "game/ui/modes/BonusPackageUIController.h"

#include "engine/ui/Selectable.h"
#include "game/core/ConfigManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/core/HeaderEvents.h"
#include "game/economy/CoinsPool.h"
#include "game/modes/bonus/BonusPacksConfig.h"
#include "game/publisher/TalloController.h"
#include "game/ui/ButtonController.h"
#include "game/ui/UiRefs.h"
#include "game/ui/modes/PackageItem.h"

namespace UI {

DRAWFIX_REGISTER_COMPONENT(BonusPackageUIController);

void BonusPackageUIController::Init() {
    m_events->ShowPacks.Subscribe(this, &BonusPackageUIController::Show);
    if (m_skipButton) m_skipButton->OnClicked.Subscribe(this, &BonusPackageUIController::NoThanks);
    // Each handler captures an index and looks the package up at click time, so it sees the Skin
    // that the latest Show dealt. The list must therefore not shrink after Init.
    for (size_t i = 0; i < m_packages.size(); ++i)
        if (auto* button = m_packages[i].Button())
            button->OnClick.Subscribe(*this, [this, i] { OnPackClicked(m_packages[i]); });
    hiddenBanner = false;
    SetInstantlyVisible(false);
}

void BonusPackageUIController::Show() {
    BaseUiController::Show();
    packageWon = false;
    if (!hiddenBanner && m_tallo) {
        m_tallo->HideBanner();
        hiddenBanner = true;
    }
    m_events->HeaderPanelEvents->BackButtonVisible.Raise(false);
    const auto* settings = m_configs->m_bonusPacksConfigs.get();
    const auto skins = settings ? settings->PickSkins(static_cast<int>(m_packages.size())) : std::vector<int>{};
    // Stops at the shorter of the two lists. With three packages and two skins the third keeps the
    // Skin it had, and without settings the skin list is empty and every package does.
    for (size_t i = 0; i < m_packages.size() && i < skins.size(); ++i) {
        m_packages[i].Skin = skins[i];
        if (auto* item = m_packages[i].Item()) item->SetSkinIndex(skins[i]);
    }
    if (m_skipButton) m_skipButton->ShowHideButtonInstant(false);
    if (Object().ActiveInHierarchy())
        Object().StartRoutine(SkipAfterDelay(settings ? float(settings->m_skipDelay) : 0, ++m_showing));
}

engine::Coroutine BonusPackageUIController::SkipAfterDelay(float delay, unsigned showing) {
    co_await engine::RealSeconds{delay};
    // If showing 1 is closed and the screen reopens before the delay ends, m_showing is 2 and the
    // first wait does nothing; the button then appears only after the second showing's own delay.
    if (showing == m_showing && IsShowed() && m_skipButton) m_skipButton->ShowHideButton(true);
}

void BonusPackageUIController::OnPackClicked(PackageButton& package) {
    // A won package is being opened in front: the choice is made.
    if (!m_tallo || packageWon || !IsShowed()) return;
    const int skin = package.Skin;
    // The video can outlast the screen, so alive is tested before any member is touched, and the
    // skin is copied instead of keeping the package reference. The repeated packageWon test lets
    // only the first successful video of a showing award a package.
    m_tallo->ShowReward(TalloReward::THREE_PACKS, [this, skin, alive = AliveToken()](bool success) {
        if (alive.expired() || !success || packageWon) return;
        packageWon = true;
        // Must be stored before PackageRewarded is raised, because the opening screen reads it
        // while handling that event.
        m_data->CurrentPackageSkin = skin;
        const auto* pool = m_configs->BonusCoins();
        // Without a pool the package still opens, with 0 coins.
        const int amount = pool ? pool->PickRandom() : 0;
        // One subscription however often a package is won before the opening ends.
        m_events->PackageCollected.Unsubscribe(this, &BonusPackageUIController::OnPackageCollected);
        m_events->PackageCollected.Subscribe(this, &BonusPackageUIController::OnPackageCollected);
        m_events->PackageRewarded.Raise(amount, false);
    }, 0);
}

void BonusPackageUIController::OnPackageCollected() {
    m_events->PackageCollected.Unsubscribe(this, &BonusPackageUIController::OnPackageCollected);
    Hide();
    m_events->OnForkFinished.Raise();
}

void BonusPackageUIController::NoThanks() {
    if (packageWon || !IsShowed()) return; // the opening screen leads on
    m_events->OnForkFinished.Raise();
    Hide();
}

void BonusPackageUIController::Hide() {
    BaseUiController::Hide();
    // The flag pairs each ShowBanner with an earlier HideBanner of this screen, so hiding twice,
    // or hiding before any Show, leaves the banner alone.
    if (!hiddenBanner) return;
    if (m_tallo) m_tallo->ShowBanner();
    hiddenBanner = false;
}

void BonusPackageUIController::VisitFields(engine::FieldVisitor& v) {
    BaseUiController::VisitFields(v);
    v("m_skipButton", m_skipButton);
    // A missing or non-array value leaves the list untouched, while an array replaces it whole.
    // Entries that are not objects are skipped, so later packages move up one index.
    if (const auto* list = v.Custom("m_packages"); list && list->is_array()) {
        m_packages.clear();
        for (const auto& entry : *list) {
            if (!entry.is_object()) continue;
            PackageButton package;
            engine::FieldVisitor fields = v.Nested(entry, "m_packages");
            fields("m_item", package.m_item)("m_button", package.m_button);
            fields.ReportUnknownKeys();
            m_packages.push_back(package);
        }
    }
}

} // namespace UI
