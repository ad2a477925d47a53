#pragma once
// The new-levels offer: at a trigger level the player may unlock the next batch
// of levels for a rewarded video. The offer screen is created per offer and
// destroyed when its unlock animation is done.
#include "engine/ConfigStore.h"
#include "engine/Container.h"
#include "engine/Event.h"
#include "engine/SceneObject.h"

class ConfigManager;
class EventManager;
class DataManager;
class LevelManager;
class NewLevelsOffer;
class OpenNewLevelsConfig;

class OpenNewLevelsManager : public engine::Trackable, public engine::Injectable {
public:
    ConfigManager* config = nullptr;
    EventManager* eventManager = nullptr;
    DataManager* m_dataManager = nullptr;
    LevelManager* m_levelManager = nullptr;
    engine::Container* container = nullptr;

    void VisitFields(engine::FieldVisitor& v);
    // Its references are the installed managers of the container.
    void Inject(engine::Container& c) override;
    void Init();

    int OpenNewLevelsPeriod() const;
    // Whether an offer is made at this shown level number.
    bool Allowed(int levelNumber) const;
    // Levels the offer at this trigger level unlocks; the rest of the sequence after the last trigger.
    int LevelsCount(int levelNumber) const;
    // The shown number of the level the next offer is about (the stored level is
    // already past it); without it, the shown number of the stored level.
    void SetOfferedLevel(int shownLevel) { offeredLevel = shownLevel; }
    int OfferedLevel() const;
    void OfferToOpenLevels();
    void CompleteOpen();
    void DestroyPrefab();
    void OnOfferDeclined();

    engine::SceneObject* OfferScreen() const { return openLevelsPrefab; }

private:
    const OpenNewLevelsConfig* Settings() const;

    int offeredLevel = 0;
    engine::SceneObject* openLevelsPrefab = nullptr;
    NewLevelsOffer* openNewLevelsUiController = nullptr;
};
