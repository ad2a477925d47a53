#pragma once
// Swaps the materials of a freshly started level for the game's own instances of
// the same names (by default only for the first level of a run).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ConfigStore.h"
#include "engine/Container.h"
#include "engine/Event.h"
#include "engine/Material.h"

class EventManager;
class DataManager;

class MaterialFix : public engine::Trackable, public engine::Injectable {
public:
    EventManager* m_events = nullptr;
    DataManager* m_data = nullptr;
    std::vector<std::shared_ptr<const engine::Material>> m_materials;
    bool m_replaceOnce = true;
    std::map<std::string, std::shared_ptr<const engine::Material>> materialsByName;

    void VisitFields(engine::FieldVisitor& v);
    // Its references are the installed managers of the container.
    void Inject(engine::Container& c) override;
    void Init();
    void FixLevel();
    void Unsubscribe();
};
