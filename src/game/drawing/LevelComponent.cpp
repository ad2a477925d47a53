#include "game/drawing/LevelComponent.h"

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Template.h"
#include "engine/TemplateLimits.h"
#include "game/core/ConfigManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameEvents.h"
#include "game/drawing/HintComponent.h"

DRAWFIX_REGISTER_COMPONENT(LevelComponent);
// As the canvas's pen; 0 keeps the canvas's own, and so does a pen outside the limits.
DRAWFIX_REGISTER_FIELD_LIMIT(LevelComponent, m_penWidth, 1, 64, 0.0, 0.0);

float LevelComponent::HintRadius() const { return m_hintRadius * ConfigManager::Remote().gameplay_stars_coef; }

void LevelComponent::Init(EventManager* eventManager) {
    m_eventManager = eventManager;
    if (!m_eventManager) return;
    // Bound to the set of the mode in play; the level never outlives that set being current.
    m_subscribedSet = m_eventManager->CurrentGameEvents;
    m_subscribedSet->OnLineGood.Subscribe(this, &LevelComponent::HideHints);
    m_subscribedSet->OnLevelFinished.Subscribe(this, &LevelComponent::HideHints);
    m_subscribedSet->OnAskPointsHint.Subscribe(this, &LevelComponent::ShowHints);
    m_showCoroutine = StartRoutine(ShowMainSprite(Show_Sprite_Time));
    // The loader has taken the cursor path from the active dots by now; the dots stay
    // hidden, and unsubscribed, until the points hint activates them again.
    if (m_hintParent) m_hintParent->SetActive(false);
}

void LevelComponent::UnsubscribeEvents() {
    if (!m_eventManager || !m_subscribedSet) return;
    m_subscribedSet->OnLineGood.Unsubscribe(this, &LevelComponent::HideHints);
    m_subscribedSet->OnLevelFinished.Unsubscribe(this, &LevelComponent::HideHints);
    m_subscribedSet->OnAskPointsHint.Unsubscribe(this, &LevelComponent::ShowHints);
}

engine::Coroutine LevelComponent::ShowMainSprite(float time) {
    if (!m_mainRenderer) co_return;
    for (float elapsed = 0; elapsed < time; elapsed += engine::Engine::Get().Time().DeltaTime()) {
        m_mainRenderer->SetAlpha(elapsed / time);
        co_await engine::NextFrame{};
    }
    m_mainRenderer->SetAlpha(1);
}

void LevelComponent::ShowHints() {
    ClearCoroutines(m_showHintsCoroutines);
    if (m_hintParent) m_hintParent->SetActive(true); // the dots enable and subscribe
    for (auto* dot : m_hints) m_showHintsCoroutines.push_back(StartRoutine(dot->ShowHideHint(true)));
}

void LevelComponent::HideHints() {
    if (m_hintParent && m_hintParent->ActiveInHierarchy()) StartRoutine(HideHintsCoroutine());
}

engine::Coroutine LevelComponent::HideHintsCoroutine() {
    m_hideHintsCoroutines.clear();
    for (auto* dot : m_hints) m_hideHintsCoroutines.push_back(StartRoutine(dot->ShowHideHint(false)));
    // A copy: the list may be cleared while this waits.
    const auto fades = m_hideHintsCoroutines;
    for (const auto& fade : fades)
        while (fade.Running()) co_await engine::NextFrame{};
    if (m_hintParent) m_hintParent->SetActive(false);
}

void LevelComponent::ResetHints() {
    for (auto* dot : m_hints) dot->ResetHint();
}

void LevelComponent::ClearCoroutines(std::vector<engine::RoutineHandle>& coroutines) {
    for (auto& handle : coroutines)
        if (handle) StopRoutine(handle);
    coroutines.clear();
}

void LevelComponent::OnDestroy() {
    ClearCoroutines(m_showHintsCoroutines);
    ClearCoroutines(m_hideHintsCoroutines);
    if (m_showCoroutine) StopRoutine(m_showCoroutine);
}

void LevelComponent::SetParts(std::vector<HintComponent*> hints, engine::SceneObject* hintParent,
                              engine::SpriteRenderer* main, engine::SpriteRenderer* piece,
                              engine::SpriteRenderer* target, engine::SpriteRenderer* hardTarget) {
    m_hints = std::move(hints);
    m_hintParent = hintParent;
    m_mainRenderer = main;
    m_pieceRenderer = piece;
    m_targetRenderer = target;
    m_hardTargetRenderer = hardTarget;
}

void LevelComponent::VisitFields(engine::FieldVisitor& v) {
    v("m_hintRadius", m_hintRadius)("m_penWidth", m_penWidth, engine::Within{0, 512})("m_hints", m_hints);
    v("m_hintParent", m_hintParent)("m_mainRenderer", m_mainRenderer)("m_pieceRenderer", m_pieceRenderer);
    v("m_targetRenderer", m_targetRenderer)("m_hardTargetRenderer", m_hardTargetRenderer);
    // The level compiler's own records, read from the template by the demo scene and the tools.
    v.Known({"m_hintPixels", "m_hintRadiusPixels", "m_title", "m_specialLogic"});
}
