#pragma once
// Whether the package screen is due after a level. It has no done flag: the
// after-level flow asks it only when no challenge and no bonus level applies.
#include "engine/ConfigStore.h"
#include "engine/Container.h"

class ConfigManager;
class EventManager;
class DataManager;

class BonusPacksManager : public engine::Injectable {
public:
    ConfigManager* m_config = nullptr;
    EventManager* m_eventManager = nullptr;
    DataManager* m_data = nullptr;

    void VisitFields(engine::FieldVisitor& v);
    // Its references are the installed managers of the container.
    void Inject(engine::Container& c) override;

    int BonusPacksPeriod() const;
    int FirstPacksAppearance() const;
    bool ShouldUnlock(int levelNum) const;
};
