/*
 * Lets one dot react to the pen once per attempt. HintController hands over the settings and
 * events through UpdateHintParam; OnEnable then listens to the current mode's set, and does
 * nothing if no events have been given yet. m_showCheckAnim is the latch: reaching the dot sets
 * it, and a bad line clears it and fades the dot in again if it was hidden.
 */
#include "game/drawing/HintComponent.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/Template.h"
#include "game/core/EventManager.h"
#include "game/core/GameEvents.h"
#include "game/drawing/HintConfig.h"
#include "game/effects/pool/EffectManager.h"

DRAWFIX_REGISTER_COMPONENT(HintComponent);

void HintComponent::UpdateHintParam(const HintConfig& config, EventManager* eventManager) {
    m_eventManager = eventManager;
    m_hintConfig = &config;
    // The reciprocal of the current world scale: a dot of local scale 1 ends at world scale 1.
    engine::Vec2 world = Object().LossyScale();
    // A world scale of 4 gives a local scale of 0.25. An axis of scale 0 takes 1 instead, which
    // avoids a division by zero.
    Object().SetLocalScale({world.x != 0 ? 1 / world.x : 1, world.y != 0 ? 1 / world.y : 1, 1});
    m_hintRenderer = Object().GetComponent<engine::SpriteRenderer>();
    m_animator = Object().GetComponent<engine::Animator>();
}

void HintComponent::OnEnable() {
    if (!m_eventManager) return;
    m_subscribedSet = m_eventManager->CurrentGameEvents;
    m_subscribedSet->OnPenChange.Subscribe(this, &HintComponent::CheckInTransform);
    m_subscribedSet->OnLineBad.Subscribe(this, &HintComponent::ResetAnim);
}

void HintComponent::OnDisable() {
    // Disabling keeps the subscriptions; only the dot's own fade stops.
    if (m_eventManager && m_coroutine) StopRoutine(m_coroutine);
}

void HintComponent::UnsubscripteHintsAnim() {
    if (!m_subscribedSet) return;
    m_subscribedSet->OnPenChange.Unsubscribe(this, &HintComponent::CheckInTransform);
    m_subscribedSet->OnLineBad.Unsubscribe(this, &HintComponent::ResetAnim);
}

void HintComponent::CheckInTransform(engine::Vec2 globalPosition) {
    if (!Object().ActiveInHierarchy() || m_showCheckAnim || !m_hintConfig) return;
    engine::Vec2 dot = Object().Position().xy();
    const float r = m_hintConfig->CheckRadiusHint;
    // Tests a square, not a circle: with a radius of 0.2, a pen 0.19 away on both axes counts,
    // though its distance is about 0.27.
    if (std::fabs(dot.x - globalPosition.x) < r && std::fabs(dot.y - globalPosition.y) < r) {
        // Must come before the latch is set, because ShowEffect returns at once when it finds the
        // latch already set.
        ShowEffect();
        m_eventManager->HintSound.Raise();
        m_showCheckAnim = true;
    }
}

void HintComponent::ShowEffect() {
    if (!Object().ActiveSelf() || m_showCheckAnim) return;
    if (m_effectManager && m_hintConfig)
        m_effectManager->PlayEffect(m_hintConfig->EffectName, PoolEffects::GamePlace::Game, &Object(), 0);
    m_showCheckAnim = true;
}

void HintComponent::ResetAnim() {
    if (!Object().ActiveInHierarchy()) return;
    m_showCheckAnim = false;
    // Stops the earlier fade first, or two routines would write the alpha in turn.
    if (m_coroutine) StopRoutine(m_coroutine);
    m_coroutine = StartRoutine(ShowHideHint(true));
}

void HintComponent::PlayIdleFromRandomTime() {
    // A random start point keeps the dots from animating in step.
    if (m_animator) m_animator->Play(IdleState, engine::Random::Value());
}

engine::Coroutine HintComponent::ShowHideHint(bool isShow) {
    if (isShow) PlayIdleFromRandomTime();
    if (!m_hintRenderer) co_return;
    float alpha = m_hintRenderer->Alpha();
    // A dot already at the wanted alpha is left alone, so it does not blink after each bad line.
    if ((isShow && engine::Approximately(alpha, 1)) || (!isShow && engine::Approximately(alpha, 0))) co_return;
    const float total = m_hintConfig ? m_hintConfig->ShowHideHintTime : 0.f;
    for (float elapsed = 0; elapsed <= total;) {
        // A fade of no length is complete at once (no division by zero).
        float share = total > 0 ? elapsed / total : 1.f;
        // The fade starts from its own end value, not from the current alpha: a half-visible dot
        // that fades in begins again at 0.
        m_hintRenderer->SetAlpha(isShow ? share : 1 - share);
        co_await engine::NextFrame{};
        elapsed += engine::Engine::Get().Time().DeltaTime();
    }
    // Frame steps rarely land exactly on the total time, so the final alpha is set outright.
    m_hintRenderer->SetAlpha(isShow ? 1.f : 0.f);
}

void HintComponent::ResetHint() {
    if (m_hintRenderer && !engine::Approximately(m_hintRenderer->Alpha(), 1)) m_hintRenderer->SetAlpha(1);
}

void HintComponent::VisitFields(engine::FieldVisitor& v) {
    m_effectManager = v.Resolve<PoolEffects::EffectManager>();
}
