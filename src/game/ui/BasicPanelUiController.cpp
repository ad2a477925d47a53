/*
 * Runs the top bar by collecting back actions from screens and sending coin flights to the
 * counter. Screens reach it through the header events subscribed in Init: one says whether the
 * back button is wanted, another registers the action. Candidate picks the screen that a click
 * would act on, and showing the button, hiding it in Update and handling the click all ask it
 * afresh, so no choice is stored that could go stale. PlayCoinEffect is separate and builds a
 * flight from a template for each call.
 */
#include "game/ui/BasicPanelUiController.h"

#include <climits>
#include <vector>

#include "engine/Log.h"
#include "engine/Template.h"
#include "engine/ui/Canvas.h"
#include "game/core/ConfigManager.h"
#include "game/core/EventManager.h"
#include "game/core/HeaderEvents.h"
#include "game/economy/CoinsController.h"
#include "game/effects/EffectConfig.h"
#include "game/effects/FlightEffect.h"
#include "game/ui/ButtonController.h"
#include "game/ui/UiRefs.h"

DRAWFIX_REGISTER_COMPONENT(BasicPanelUiController);

namespace {

// The sorting order that decides a back click: the screen's own canvas, else the one it is drawn in.
int BackOrderOf(const UI::BaseUiController& screen) {
    const auto* canvas = engine::Canvas::Of(screen.Object());
    // A screen without a canvas ranks lowest, yet can still be chosen when no other is shown.
    return canvas ? canvas->SortingOrder() : INT_MIN;
}

} // namespace

void BasicPanelUiController::Awake() {
    BaseUiController::Awake();
    if (m_backButton) m_backButton->OnClicked.Subscribe(this, &BasicPanelUiController::OnButtonClicked);
}

void BasicPanelUiController::Init() {
    // Undoes the hiding done by the base Awake. Show is not used, so there is no fade and IsShowed
    // is not set.
    SetInstantlyVisible(true);
    // The back button comes up when a screen that has a back action asks for it.
    SetButtonVisibleState(false);
    if (!m_events || !m_events->HeaderPanelEvents) return;
    auto& header = *m_events->HeaderPanelEvents;
    header.BackButtonVisible.Subscribe(this, &BasicPanelUiController::SetButtonVisibleState);
    header.SetBackButtonLogic.Subscribe(this, &BasicPanelUiController::SetButtonLogic);
    header.PlayCoinsFlightEffect.Subscribe(this, &BasicPanelUiController::PlayCoinEffect);
}

void BasicPanelUiController::ShowBackIfWanted() {
    if (m_backButton && m_backWanted && Candidate()) m_backButton->ShowHideButtonInstant(true);
}

// Polled each frame, since a screen being hidden does not tell the bar. m_backWanted stays set, so
// a later registration can bring the button up again.
void BasicPanelUiController::Update() {
    // The screen it would act on may have gone (hidden, destroyed) since it came up.
    if (m_backButton && m_backButton->Visible() && !Candidate()) m_backButton->ShowHideButtonInstant(false);
}

void BasicPanelUiController::SetButtonVisibleState(bool value) {
    m_backWanted = value;
    if (!value) {
        if (m_backButton) m_backButton->ShowHideButtonInstant(false);
        return;
    }
    ShowBackIfWanted();
}

// Leaves m_backWanted alone and does not ask for a candidate, so Update takes the button down
// again if no shown screen has registered.
void BasicPanelUiController::SetButtonVisibleStateAnim(bool value) {
    if (m_backButton) m_backButton->ShowHideButton(value);
}

void BasicPanelUiController::SetButtonLogic(UI::BaseUiController* screen, std::function<void()> onClickBack) {
    if (!screen) return;
    // A destroyed screen's entry goes, so a new screen made at its address is not taken for it.
    std::erase_if(m_backFuncOfPanels, [](const BackEntry& e) { return !e.screen; });
    for (auto& entry : m_backFuncOfPanels) {
        if (!entry.screen.Is(screen)) continue;
        // Registering again replaces the action but keeps the entry's place in the list, which is
        // what decides between equal orders.
        entry.onClickBack = std::move(onClickBack);
        ShowBackIfWanted();
        return;
    }
    m_backFuncOfPanels.push_back({screen, std::move(onClickBack)});
    ShowBackIfWanted();
}

// With shown screens at orders 10, 20 and 20, the last of the two at 20 in the list is chosen. The
// pointer leads into the vector, so it is only good until the list changes.
const BasicPanelUiController::BackEntry* BasicPanelUiController::Candidate() const {
    const BackEntry* chosen = nullptr;
    int chosenOrder = INT_MIN;
    for (const auto& entry : m_backFuncOfPanels) {
        if (!entry.screen || !entry.screen->IsShowed()) continue;
        int order = BackOrderOf(*entry.screen);
        // On equal orders the later registration wins.
        if (!chosen || order >= chosenOrder) {
            chosen = &entry;
            chosenOrder = order;
        }
    }
    return chosen;
}

void BasicPanelUiController::OnButtonClicked() {
    const BackEntry* chosen = Candidate();
    if (!chosen) {
        engine::Log::Error("Not found candidate for back click");
        return;
    }
    if (chosen->onClickBack) {
        auto action = chosen->onClickBack; // the action may register logic and grow the list
        action();
    }
}

void BasicPanelUiController::PlayCoinEffect(engine::SceneObject* startTransform, int count) {
    if (!m_effects || m_effects->FlyCoinPrefab.empty()) {
        engine::Log::Warning("No coin flight template; the coins arrive without a flight.");
        return;
    }
    auto flight = engine::Template::Load(m_effects->FlyCoinPrefab);
    if (!flight) return;
    auto* object = flight->Instantiate(Object().GetScene(), nullptr, m_container);
    auto* effect = object->GetComponent<FlightEffect>();
    if (!effect) {
        engine::Log::Error("The coin flight template '" + m_effects->FlyCoinPrefab +
                           "' has no FlightEffect.");
        object->Destroy();
        return;
    }
    m_flightEffect = effect;
    if (startTransform) effect->PlaceAt(*startTransform);
    effect->SetTargetTransform(m_targetEffectPosition);
    // The callbacks below capture these pointers instead of this, so they do not depend on the bar
    // still existing when coins land.
    auto* events = m_events;
    auto* coins = m_coins;
    auto firstArrived = [events] {
        if (events && events->HeaderPanelEvents) events->HeaderPanelEvents->CoinsEndCollect.Raise();
    };
    FlightEffect::CoinCallback perCoin;
    // Without a counter perCoin stays empty. The token lets a share that lands after the counter
    // is destroyed be dropped.
    if (coins)
        perCoin = [coins, alive = coins->AliveToken()](int share) {
            if (!alive.expired()) coins->CollectCoinsEffect(share);
        };
    effect->MoveToward(count, nullptr, nullptr, firstArrived, perCoin);
}

void BasicPanelUiController::VisitFields(engine::FieldVisitor& v) {
    // Must come first, because the fallback for m_effects below reads the m_configs it resolves.
    BaseUiController::VisitFields(v);
    m_container = v.GetContainer();
    v("m_backButton", m_backButton)("m_coins", m_coins)("m_targetEffectPosition", m_targetEffectPosition);
    v("m_effects", m_effects);
    if (!m_effects && m_configs) m_effects = m_configs->m_effects;
}
