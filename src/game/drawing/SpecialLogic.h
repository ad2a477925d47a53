#pragma once
// The base through which a level adds behaviour of its own. The level loader
// hands it the managers, and subscribes and unsubscribes it with the level.
#include "engine/SceneObject.h"

class EventManager;
class DataManager;
class ConfigManager;

namespace Level {

class SpecialLogic : public engine::Component {
public:
    EventManager* events = nullptr;
    DataManager* data = nullptr;
    ConfigManager* configs = nullptr;

    void Init(EventManager* eventManager, DataManager* dataManager, ConfigManager* configManager) {
        events = eventManager;
        data = dataManager;
        configs = configManager;
        Init();
        Subscribe();
    }
    virtual void Init() = 0; // prepare
    virtual void Subscribe() = 0;
    virtual void Unsubscribe() = 0;
};

} // namespace Level
