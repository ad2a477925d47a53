#pragma once
// The game's own effects: the level picture grows and slides in when a level
// starts, slides out and shrinks when it is hidden (and the level finishes once
// the shrinking is done), and the win particles play on a good line.
#include <memory>

#include "engine/Camera.h"
#include "engine/Container.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "game/core/CoroutineOwner.h"
#include "game/core/PropertyAnimation.h"

class EventManager;
class DataManager;
class EffectConfig;
class DrawingFeedback;
namespace PoolEffects {
class EffectManager;
namespace Player {
class EffectPlayer;
}
} // namespace PoolEffects

class EffectManager : public engine::Trackable, public engine::Injectable {
public:
    static constexpr const char* WinParticles = "WinParticles";

    PoolEffects::EffectManager* m_effectManager = nullptr; // injected
    const EffectConfig* config = nullptr;
    EventManager* events = nullptr;
    DataManager* data = nullptr;
    CoroutineOwner* coroutineOwner = nullptr;
    std::unique_ptr<Animations::PropertyAnimation> levelHideAnimation;
    std::unique_ptr<Animations::PropertyAnimation> levelShowAnimation;
    std::unique_ptr<Animations::PropertyAnimation> slideInAnimation;
    std::unique_ptr<Animations::PropertyAnimation> slideOutAnimation;
    float slideOutDistance = 0; // world units: the visible width
    engine::Ref<PoolEffects::Player::EffectPlayer> m_winEffect;
    engine::Camera* m_camera = nullptr;
    // Raises the pen's sound and drawing events while the player draws.
    DrawingFeedback* drawingFeedback = nullptr;

    void Inject(engine::Container& container) override;
    // effectConfig may be empty: the animations are then instant.
    void Init(EventManager* eventManager, DataManager* dataManager, const EffectConfig* effectConfig);

    void ShowLevel();
    void HideLevel();
    void OnLevelHidden();
    void OnWin();
    void EndEffects();
    void SetLevelScale(float scale);
    void UpdateXPosition(float x);

private:
    engine::SceneObject* Picture() const;
    std::unique_ptr<Animations::PropertyAnimation> MakeAnimation(const Animations::AnimationConfig* animationConfig,
                                                                 void (EffectManager::*setter)(float));
    // The level sliding away: only its own end finishes it, not once the player has left
    // its mode or another level has started meanwhile.
    unsigned m_levelsStarted = 0;
    unsigned m_hidingLevel = 0;
    const void* m_hidingMode = nullptr;
};
