#pragma once
// The special logic of a bonus level: when the line is good the picture gives
// way to a closed gift; when the player has been rewarded it opens, and the end
// of the opening is announced with BonusOpened exactly once.
//
// Template fields: "m_animatedObject" ("@path" of the gift), "m_animator" ("@path"
// of the object with the gift's Animator), "m_openDuration" (seconds).
#include <memory>

#include "engine/Animator.h"
#include "engine/Coroutine.h"
#include "game/core/Routine.h"
#include "game/drawing/SpecialLogic.h"

class LevelComponent;

namespace Level {

class BonusLevelLogic : public SpecialLogic {
public:
    // Bool parameters of the gift's animator.
    static constexpr const char* AnimatorSetAvailable = "SetAvailable";
    static constexpr const char* AnimatorSetOpen = "SetOpen";

    engine::SceneObject* m_animatedObject = nullptr;
    engine::Animator* m_animator = nullptr;
    float m_openDuration = 1.f;

    using SpecialLogic::Init;
    void Init() override;
    void Subscribe() override;
    void Unsubscribe() override;

    void HideLevel();
    void ShowAvailable();
    void ShowOpen();
    engine::Coroutine OpenCoroutine();
    void OnOpenFinished();

    bool IsOpening() const { return opening; }
    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnDisable() override;

private:
    void SetAnimatorBool(const char* name, bool value);

    LevelComponent* levelComponent = nullptr;
    std::unique_ptr<Animations::Routine> openAnimationRoutime;
    bool opening = false;
    bool subscribed = false;
};

} // namespace Level
