#pragma once
// The cursor hint: a cursor that fades in at the start of the level's hint path,
// glides along it with one easing over the whole path and fades out; it plays by
// itself on tutorial levels. Also prepares the hint dots of every starting level.
//
// Template fields: "m_config" (the HintConfig asset path). The cursor is the
// sprite renderer on this object.
#include <memory>
#include <vector>

#include "engine/Coroutine.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"

class EventManager;
class DataManager;
class HintConfig;

class HintController : public engine::Component {
public:
    std::shared_ptr<const HintConfig> m_config;
    DataManager* m_data = nullptr;
    engine::SpriteRenderer* cursorSprite = nullptr;
    EventManager* events = nullptr;
    bool cursorActive = false;
    engine::RoutineHandle moveRoutine;
    // The hint path of the current level: the hint parent, then its active descendants.
    // The path's objects belong to the level, which may go while the cursor runs.
    std::vector<engine::Ref<engine::SceneObject>> hintPoints;
    float moveSpeed = 1; // world units per second

    void Init(EventManager* eventManager);
    void UpdateHintPoints();
    void ShowTutorial();
    void ShowCursor();
    void HideCursor();
    engine::Coroutine CursorCoroutine(std::vector<engine::Ref<engine::SceneObject>> points);
    // Moves the cursor from one dot to the next through its slice of the easing.
    engine::Coroutine MoveCoroutine(engine::SceneObject* from, engine::SceneObject* to, float addedSpeed,
                                    float startProgress, float endProgress);
    engine::Coroutine AlphaCoroutine(engine::SpriteRenderer* sprite, float value, float duration);

    // Longest wait for the picture to come to rest before the cursor starts, seconds.
    static constexpr double kMaxSettleSeconds = 3.0;
    // An ad or a popup over the level.
    bool Covered() const;

    void Awake() override;
    void Update() override;
    void VisitFields(engine::FieldVisitor& v) override;

private:
    void PlaceCursor(engine::Vec2 world);
    void OnVideoStarted() { m_videoPlaying = true; }
    void OnVideoCompleted() { m_videoPlaying = false; }
    static std::vector<engine::Vec2> PathPositions(const std::vector<engine::Ref<engine::SceneObject>>& points);
    bool m_videoPlaying = false;
    // The run was stopped by a cover and starts again when the level is uncovered.
    bool m_coveredRun = false;
};
