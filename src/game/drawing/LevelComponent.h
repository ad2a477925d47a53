#pragma once
// The root of a level object: its renderers (picture, piece, the two masks), its
// hint dots and hint radius; fades the picture in and shows or hides the dots.
//
// Template fields: "m_hints" (list of "@path" references to the dots, in path
// order), "m_hintParent", "m_mainRenderer", "m_pieceRenderer", "m_targetRenderer",
// "m_hardTargetRenderer" ("@path" references to objects with a sprite),
// "m_hintRadius" (world units), "m_penWidth" (the brush's half-size in canvas pixels
// for this level; 0 keeps the canvas's own).
#include <vector>

#include "engine/Coroutine.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"

class ConfigManager;
class EventManager;
class GameEvents;
class HintComponent;

class LevelComponent : public engine::Component {
public:
    static constexpr float Show_Sprite_Time = 0.07f;

    float m_hintRadius = 0.2f;
    float m_penWidth = 0.f;

    const std::vector<HintComponent*>& Hints() const { return m_hints; }
    engine::SpriteRenderer* PieceRenderer() const { return m_pieceRenderer; }
    engine::SpriteRenderer* MainRenderer() const { return m_mainRenderer; }
    engine::SpriteRenderer* TargetRenderer() const { return m_targetRenderer; }
    engine::SpriteRenderer* HardTargetRenderer() const { return m_hardTargetRenderer; }
    engine::SceneObject* HintParent() const { return m_hintParent; }
    // The level's radius scaled by the remote stars coefficient.
    float HintRadius() const;

    void Init(EventManager* eventManager);
    void ShowHints();
    void HideHints();
    void ResetHints();
    void UnsubscribeEvents();
    void ClearCoroutines(std::vector<engine::RoutineHandle>& coroutines);
    engine::Coroutine ShowMainSprite(float time);
    engine::Coroutine HideHintsCoroutine();

    // For levels built in code.
    void SetParts(std::vector<HintComponent*> hints, engine::SceneObject* hintParent, engine::SpriteRenderer* main,
                  engine::SpriteRenderer* piece, engine::SpriteRenderer* target, engine::SpriteRenderer* hardTarget);

    void OnDestroy() override;
    void VisitFields(engine::FieldVisitor& v) override;

private:
    std::vector<HintComponent*> m_hints;
    engine::SceneObject* m_hintParent = nullptr;
    engine::SpriteRenderer* m_mainRenderer = nullptr;
    engine::SpriteRenderer* m_pieceRenderer = nullptr;
    engine::SpriteRenderer* m_targetRenderer = nullptr;
    engine::SpriteRenderer* m_hardTargetRenderer = nullptr;
    std::vector<engine::RoutineHandle> m_showHintsCoroutines;
    std::vector<engine::RoutineHandle> m_hideHintsCoroutines;
    EventManager* m_eventManager = nullptr;
    engine::RoutineHandle m_showCoroutine;
    GameEvents* m_subscribedSet = nullptr;
};
