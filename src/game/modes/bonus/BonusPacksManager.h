#pragma once
// Whether the package screen is due after a level. It has no done flag: the
// after-level flow asks it only when no challenge and no bonus level applies.
#include "engine/ConfigStore.h"

class ConfigManager;
class EventManager;
class DataManager;

class BonusPacksManager {
public:
    ConfigManager* m_config = nullptr;
    EventManager* m_eventManager = nullptr;
    DataManager* m_data = nullptr;

    void VisitFields(engine::FieldVisitor& v);

    int BonusPacksPeriod() const;
    int FirstPacksAppearance() const;
    bool ShouldUnlock(int levelNum) const;
};
