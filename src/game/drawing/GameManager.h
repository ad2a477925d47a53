#pragma once
// The judge in the game: takes the canvas's pixels as the brush marks them and,
// when the finger is lifted, has the line judged (game/judge/LineJudge.h does the
// counting) and announces it good, with its stars, or bad.
#include <memory>

#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/Texture.h"
#include "game/judge/LineJudge.h"

class EventManager;
class DataManager;
class ConfigManager;
class TalloController;
class Drawable;
class HintController;

class GameManager : public engine::Component, public LineJudge {
public:
    std::shared_ptr<engine::Texture> userImage;
    int canvasPenWidth = 0; // the canvas's authored brush, for levels that bring none
    int drawAttempts = 0;
    bool levelEnd = false;
    std::vector<engine::Vec2> hintPositionsForDebug;
    EventManager* m_eventManager = nullptr;
    DataManager* m_dataManager = nullptr;
    ConfigManager* m_configManager = nullptr;
    TalloController* m_tallo = nullptr;
    Drawable* drawable = nullptr;
    std::shared_ptr<engine::Template> m_trail;
    HintController* m_hint = nullptr;

    void Init();
    void ObserveLine();
    void GetLevelData();
    void HidePiece();
    void ShowPiece();
    void SetTargetImage(const engine::Image* targetImage);
    void Compare();
    void Clear();
    void CheckAttemtsNum();
    void ResetAttemtps() { drawAttempts = 0; }

    // The trail object created by Init.
    engine::SceneObject* TrailObject() const { return m_trailObject; }

    void VisitFields(engine::FieldVisitor& v) override;

private:
    engine::SceneObject* m_trailObject = nullptr;
    engine::Container* m_container = nullptr;
};
