/*
 * Turns good lines of the normal mode into rate prompts while the component is enabled. Inject
 * supplies the managers, OnEnable and OnDisable add and remove one handler, and that handler reads
 * the delay and hands the request to the controller.
 */
#include "game/levels/RateUsLevel.h"

#include "engine/Engine.h"
#include "engine/Template.h"
#include "game/core/ConfigManager.h"
#include "game/core/EventManager.h"
#include "game/levels/RateUsConfig.h"
#include "game/core/GameEvents.h"
#include "game/publisher/TalloController.h"

DRAWFIX_REGISTER_COMPONENT(RateUsLevel);

void RateUsLevel::Inject(engine::Container& container) {
    // A reference that is already set is kept; the container only fills the gaps.
    if (!m_events) m_events = container.Resolve<EventManager>();
    if (!m_configs) m_configs = container.Resolve<ConfigManager>();
    if (!m_talloController) m_talloController = container.Resolve<TalloController>();
}

void RateUsLevel::OnEnable() {
    // The flag keeps subscribing and unsubscribing paired when enabling repeats.
    if (!m_events || subscribed) return;
    m_events->NormalGameEvents->OnLineGood.Subscribe(this, &RateUsLevel::CallRateUs);
    subscribed = true;
}

void RateUsLevel::OnDisable() {
    if (!m_events || !subscribed) return;
    m_events->NormalGameEvents->OnLineGood.Unsubscribe(this, &RateUsLevel::CallRateUs);
    subscribed = false;
}

void RateUsLevel::CallRateUs() {
    // Missing settings count as a delay of 0, which asks at once.
    const float delay = m_configs && m_configs->m_rateUsConfig ? m_configs->m_rateUsConfig->Delay() : 0.f;
    if (!m_talloController) return;
    auto ask = [controller = m_talloController] { controller->ShowRateUsPopup(); };
    // Owned by the controller, not the level: the prompt comes even if the level is gone by then.
    if (delay > 0)
        engine::Engine::Get().Delay(*m_talloController, delay, ask);
    else
        ask();
}
