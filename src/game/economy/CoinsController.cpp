/*
 * Keeps the coin counter in step with the purse. The game start event sets the number directly,
 * and later updates either count up in a routine or jump to the new value. The subscriptions are
 * made in Awake, so Inject must have supplied the managers by then.
 */
#include "game/economy/CoinsController.h"

#include "engine/Engine.h"
#include "engine/Template.h"
#include "game/core/ConfigManager.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/effects/AnimConfigPlayer.h"
#include "game/ui/HeaderController.h"
#include "game/ui/UiRefs.h"

DRAWFIX_REGISTER_COMPONENT(CoinsController);

void CoinsController::SetStartValue() {
    if (m_text && m_dataManager) m_text->SetOnlyValue(m_dataManager->Coins());
}

// Only a gain on an active widget is animated; a spend or an unchanged value shows at once.
void CoinsController::UpdateCoins(int oldValue, int newValue) {
    // An inactive widget (no economy) runs no routines; it just keeps the number current.
    if (oldValue < newValue && Object().ActiveInHierarchy())
        StartRoutine(ChangeCoinsCount(oldValue, newValue));
    else if (m_text)
        m_text->SetOnlyValue(newValue);
}

engine::Coroutine CoinsController::ChangeCoinsCount(int oldValue, int newValue) {
    co_await engine::Seconds{m_timeCoonCollectDelay};
    auto& time = engine::Engine::Get().Time();
    for (float elapsed = 0; elapsed < m_coinCollectTime;) {
        // From 100 to 150 coins, half the collect time shows 125. A collect time of zero skips the
        // loop, and with it the division.
        float shown = engine::Lerp(static_cast<float>(oldValue), static_cast<float>(newValue),
                                   elapsed / m_coinCollectTime);
        if (m_text) m_text->SetOnlyValue(shown);
        elapsed += time.DeltaTime();
        co_await engine::NextFrame{};
    }
    // The loop stops short of the full time, so the exact total is written here.
    if (m_text) m_text->SetOnlyValue(newValue);
}

void CoinsController::CollectCoinsEffect(int) {
    if (m_coinAnim) m_coinAnim->PlayCurrClip();
}

void CoinsController::Inject(engine::Container& container) {
    m_eventManager = container.Resolve<EventManager>();
    m_configManager = container.Resolve<ConfigManager>();
    m_dataManager = container.Resolve<DataManager>();
}

void CoinsController::Awake() {
    // The flag keeps a repeated Awake from subscribing twice and handling each update double.
    if (!m_eventManager || m_subscribed) return;
    m_subscribed = true;
    m_eventManager->OnGameStarted.Subscribe(this, &CoinsController::SetStartValue);
    m_eventManager->OnCoinsUpdated.Subscribe(this, &CoinsController::UpdateCoins);
}

void CoinsController::Start() {
    // Hidden here rather than in Awake: deactivating an object while it is being activated would
    // leave the rest of it half woken.
    if (m_configManager && !m_configManager->IsSoftCurrencyEnabled()) Object().SetActive(false);
}

void CoinsController::VisitFields(engine::FieldVisitor& v) {
    v("m_text", m_text, engine::OrOwn{})("m_coinAnim", m_coinAnim)("m_coinCollectTime", m_coinCollectTime);
    v("m_timeCoonCollectDelay", m_timeCoonCollectDelay);
}
