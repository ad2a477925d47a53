/*
 * Arms a rate prompt for one level: Init listens for level starts, the matching level adds two
 * more handlers, and either the first good line or the end of the level removes both. Init uses
 * the event manager unchecked, so the references must be set before it runs.
 */
#include "game/levels/RateUsManager.h"

#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameEvents.h"
#include "game/publisher/TalloController.h"

void RateUsManager::VisitFields(engine::FieldVisitor& v) {
    v("m_events", m_events)("m_data", m_data)("m_talloController", m_talloController);
    v("m_rateUsLevel", m_rateUsLevel);
}

void RateUsManager::Init() {
    m_events->NormalGameEvents->OnLevelStarted.Subscribe(this, &RateUsManager::OnLevelStarted);
}

void RateUsManager::OnLevelStarted() {
    // Tested for equality: with the default of 4, levels 3 and 5 arm nothing.
    if (m_data->LevelShownNumber() != m_rateUsLevel) return;
    // A replay of the level arms it again; never twice at once.
    Unsubscribe();
    m_events->NormalGameEvents->OnLineGood.Subscribe(this, &RateUsManager::ShowRateUs);
    m_events->NormalGameEvents->BeforeLevelFinished.Subscribe(this, &RateUsManager::Unsubscribe);
    armed = true;
}

void RateUsManager::ShowRateUs() {
    // Without a controller no prompt comes, yet the handlers still go, so the next try is the next
    // start of this level.
    if (m_talloController) m_talloController->ShowRateUsPopup();
    Unsubscribe();
}

void RateUsManager::Unsubscribe() {
    m_events->NormalGameEvents->OnLineGood.Unsubscribe(this, &RateUsManager::ShowRateUs);
    m_events->NormalGameEvents->BeforeLevelFinished.Unsubscribe(this, &RateUsManager::Unsubscribe);
    armed = false;
}

void RateUsManager::Inject(engine::Container& c) {
    m_events = c.Resolve<EventManager>();
    m_data = c.Resolve<DataManager>();
    m_talloController = c.Resolve<TalloController>();
}
