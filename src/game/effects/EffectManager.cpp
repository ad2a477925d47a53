/*
 * Moves and scales the current level's picture and plays the win effect in answer to game events.
 * Init builds four property animations on one owner object and subscribes to both the normal and
 * the challenge event set. ShowLevel sets the values that depend on the picture, so HideLevel
 * relies on a ShowLevel before it. When the shrinking ends, OnLevelHidden finishes the level,
 * unless another level or mode has taken over.
 */
#include "game/effects/EffectManager.h"

#include "engine/Engine.h"
#include "game/core/DataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameEvents.h"
#include "game/effects/DrawingFeedback.h"
#include "game/effects/EffectConfig.h"
#include "game/effects/pool/EffectManager.h"

namespace {
// Stands in for a missing animation setting: the change happens at once.
const Animations::AnimationConfig kInstant{};
} // namespace

void EffectManager::Inject(engine::Container& container) {
    m_effectManager = container.Resolve<PoolEffects::EffectManager>();
}

std::unique_ptr<Animations::PropertyAnimation>
EffectManager::MakeAnimation(const Animations::AnimationConfig* animationConfig, void (EffectManager::*setter)(float)) {
    // The callback captures this manager, so no animation may run once the manager is gone.
    // kInstant lives as long as the program, so its pointer stays valid.
    return std::make_unique<Animations::PropertyAnimation>(&coroutineOwner->Object(),
                                                           animationConfig ? animationConfig : &kInstant,
                                                           [this, setter](float v) { (this->*setter)(v); });
}

void EffectManager::Init(EventManager* eventManager, DataManager* dataManager, const EffectConfig* effectConfig) {
    events = eventManager;
    data = dataManager;
    config = effectConfig;
    m_camera = engine::Camera::Main();
    auto& scene = engine::Engine::Get().ActiveScene();
    auto& owner = scene.CreateObject("");
    coroutineOwner = &owner.AddComponent<CoroutineOwner>();
    levelShowAnimation = MakeAnimation(config ? config->m_levelShowAnimation.get() : nullptr, &EffectManager::SetLevelScale);
    // Only the fixed ends are set here: growing starts at 0 and shrinking ends at 0. The other
    // ends depend on the level and are set in ShowLevel.
    levelShowAnimation->StartValue = 0;
    levelHideAnimation = MakeAnimation(config ? config->m_levelHideAnimation.get() : nullptr, &EffectManager::SetLevelScale);
    levelHideAnimation->EndValue = 0;
    slideInAnimation = MakeAnimation(config ? config->m_slideInConfig.get() : nullptr, &EffectManager::UpdateXPosition);
    slideOutAnimation = MakeAnimation(config ? config->m_slideOutConfig.get() : nullptr, &EffectManager::UpdateXPosition);
    for (auto* set : {events->NormalGameEvents.get(), events->ChallengeGameEvents.get()}) {
        set->OnLevelStarted.Subscribe(this, &EffectManager::ShowLevel);
        set->OnLineGood.Subscribe(this, &EffectManager::OnWin);
        set->OnHideLevel.Subscribe(this, &EffectManager::HideLevel);
        set->OnLevelFinished.Subscribe(this, &EffectManager::EndEffects);
    }
    drawingFeedback = &scene.CreateObject("Drawing Feedback").AddComponent<DrawingFeedback>();
    drawingFeedback->m_events = events;
    drawingFeedback->m_data = data;
}

engine::SceneObject* EffectManager::Picture() const {
    if (!data) return nullptr;
    // Looked up on every call instead of being kept, so a running animation acts on the picture of
    // whichever level is current at that moment.
    LevelData level = data->CurrentLevel();
    return level.IsEmpty() ? nullptr : level.baseImage.Get();
}

void EffectManager::ShowLevel() {
    // Counted before the early return below, so a pending hide of the previous level is outdated
    // even if the new level has no picture.
    ++m_levelsStarted;
    // A level that was still sliding away is gone: the new one is neither shrunk nor finished.
    if (levelHideAnimation->Running() || slideOutAnimation->Running()) {
        levelHideAnimation->Cancel();
        slideOutAnimation->Cancel();
    }
    auto* picture = Picture();
    if (!picture) return;
    float s = data->CurrentLevel().OriginalScale;
    levelHideAnimation->StartValue = s;
    levelShowAnimation->EndValue = s;
    levelShowAnimation->Start();
    auto* camera = m_camera ? m_camera : engine::Camera::Main();
    // The visible width, as orthographicSize is half the height: an aspect of 0.5 and a size of 5
    // give 0.5 * 5 * 2 = 5. The picture then enters from x = 5 and leaves towards x = -5. Without
    // a camera the width is 0.
    float d = camera ? camera->Aspect() * camera->orthographicSize * 2 : 0.f;
    slideOutDistance = d;
    slideInAnimation->StartValue = d;
    slideOutAnimation->EndValue = -d;
    // The resting place is read before the slide-in starts to move the picture. Sliding in ends
    // there and sliding out begins there.
    float x = picture->Position().x;
    slideOutAnimation->StartValue = x;
    slideInAnimation->EndValue = x;
    slideInAnimation->Start();
}

void EffectManager::HideLevel() {
    // Level and mode are noted before the animations start, because the end callback compares
    // against them.
    m_hidingLevel = m_levelsStarted;
    m_hidingMode = events->CurrentGameEvents;
    slideOutAnimation->Start();
    // Only the shrinking carries the end callback, so the level finishes once, and a longer
    // slide-out does not delay it.
    levelHideAnimation->Start([this] { OnLevelHidden(); });
}

void EffectManager::OnLevelHidden() {
    // If level 3 is being hidden and ShowLevel runs again, m_levelsStarted is 4 while
    // m_hidingLevel is still 3, and the late end is ignored.
    if (m_hidingLevel != m_levelsStarted || m_hidingMode != events->CurrentGameEvents) return;
    events->FinishLevel();
}

void EffectManager::OnWin() {
    if (!m_effectManager) return;
    // Kept so that EndEffects can stop the effect when the level finishes.
    m_winEffect = m_effectManager->PlayEffect(WinParticles, PoolEffects::GamePlace::Game, nullptr, 0);
}

void EffectManager::EndEffects() {
    if (!m_winEffect) return;
    m_winEffect->Stop();
}

void EffectManager::SetLevelScale(float scale) {
    if (auto* picture = Picture()) picture->SetLocalScale({scale, scale, scale});
}

void EffectManager::UpdateXPosition(float x) {
    auto* picture = Picture();
    if (!picture) return;
    // y and z are read back, so the slide changes nothing but x.
    auto p = picture->Position();
    picture->SetPosition({x, p.y, p.z});
}
