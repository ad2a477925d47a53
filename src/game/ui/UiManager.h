#pragma once
// Creates every screen at start-up from the screen settings' templates, in order:
// the ones always there, then the challenge screens when the challenge mode is
// available, then the coin screens when the soft currency is on. Each screen is
// initialised right after it is made; then its canvas is set to draw through the
// main camera and the language's text styles are applied to all its labels.
#include <vector>

#include "engine/ConfigStore.h"
#include "engine/Container.h"
#include "game/ui/UiConfig.h"

namespace engine {
class PointerInputModule;
class SceneObject;
} // namespace engine
class ConfigManager;
class EventManager;
namespace UI {
class BaseUiController;
}

class UiManager : public engine::Injectable {
public:
    engine::Container* m_container = nullptr;
    EventManager* events = nullptr;
    ConfigManager* config = nullptr;
    engine::PointerInputModule* inputSystem = nullptr;

    void VisitFields(engine::FieldVisitor&) {}
    void Inject(engine::Container& container) override { m_container = &container; }

    void Init(EventManager* eventManager, ConfigManager* configManager);
    void AddPrefabs(const UiConfig::TemplateList& prefabs);

    // Every screen made so far, in creation order.
    const std::vector<UI::BaseUiController*>& Screens() const { return m_screens; }

private:
    void CreateInputSystem(const UiConfig& ui);
    std::vector<UI::BaseUiController*> m_screens;
};
