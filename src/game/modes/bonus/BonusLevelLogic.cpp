/*
 * Drives the gift of a bonus level by two events: a good line hides the picture and shows the
 * closed gift, and the reward starts the opening routine. Init has to run before the reward, since
 * it creates that routine. The coroutine and OnDisable share the opening flag, so whichever ends
 * the opening first announces it and the other does nothing.
 */
#include "game/modes/bonus/BonusLevelLogic.h"

#include <nlohmann/json.hpp>

#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "game/core/EventManager.h"
#include "game/core/GameEvents.h"
#include "game/drawing/LevelComponent.h"

// Registered under its plain class name, as templates name it.
using Level::BonusLevelLogic;
DRAWFIX_REGISTER_COMPONENT(BonusLevelLogic);

namespace Level {

void BonusLevelLogic::VisitFields(engine::FieldVisitor& v) {
    v("m_animatedObject", m_animatedObject)("m_animator", m_animator)("m_openDuration", m_openDuration);
}

void BonusLevelLogic::Init() {
    levelComponent = Object().GetComponent<LevelComponent>();
    openAnimationRoutime = std::make_unique<Animations::Routine>(&Object());
    opening = false;
    // The gift starts hidden and closed, whatever state the template gives it.
    if (m_animatedObject) m_animatedObject->SetActive(false);
    SetAnimatorBool(AnimatorSetAvailable, false);
    SetAnimatorBool(AnimatorSetOpen, false);
}

void BonusLevelLogic::Subscribe() {
    if (!events) return;
    events->NormalGameEvents->OnLineGood.Subscribe(this, &BonusLevelLogic::ShowAvailable);
    events->BonusRewarded.Subscribe(this, &BonusLevelLogic::ShowOpen);
    subscribed = true;
}

void BonusLevelLogic::Unsubscribe() {
    // The level destroyer calls this also for a logic that was never set up.
    if (!events || !subscribed) return;
    events->NormalGameEvents->OnLineGood.Unsubscribe(this, &BonusLevelLogic::ShowAvailable);
    events->BonusRewarded.Unsubscribe(this, &BonusLevelLogic::ShowOpen);
    subscribed = false;
}

void BonusLevelLogic::HideLevel() {
    // Without a level component nothing is hidden, but ShowAvailable still shows the gift.
    if (!levelComponent) return;
    if (auto* main = levelComponent->MainRenderer()) main->SetEnabled(false);
    if (auto* piece = levelComponent->PieceRenderer()) piece->Object().SetActive(false);
}

void BonusLevelLogic::ShowAvailable() {
    HideLevel();
    if (m_animatedObject) m_animatedObject->SetActive(true);
    SetAnimatorBool(AnimatorSetAvailable, true);
}

void BonusLevelLogic::ShowOpen() {
    if (!openAnimationRoutime) return;
    // Set before the start, because OnOpenFinished ignores a call while the flag is false.
    opening = true;
    openAnimationRoutime->Start(OpenCoroutine());
}

engine::Coroutine BonusLevelLogic::OpenCoroutine() {
    SetAnimatorBool(AnimatorSetOpen, true);
    // A fixed wait, not tied to the animator: m_openDuration must be kept in step with the length
    // of the animation.
    co_await engine::Seconds{m_openDuration};
    OnOpenFinished();
}

void BonusLevelLogic::OnOpenFinished() {
    if (!opening) return; // announced once per opening
    // Cleared before the event is raised, so a handler that disables this object does not cause a
    // second announcement.
    opening = false;
    if (events) events->BonusOpened.Raise();
}

void BonusLevelLogic::OnDisable() {
    // Disabling stops the routine; the opening still ends, at once.
    if (!opening) return;
    if (openAnimationRoutime) openAnimationRoutime->Stop();
    OnOpenFinished();
}

void BonusLevelLogic::SetAnimatorBool(const char* name, bool value) {
    if (m_animator) m_animator->SetBool(name, value);
}

} // namespace Level
