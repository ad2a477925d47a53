/*
 * Builds the interface from templates. Init stores its two collaborators, settles which pointer
 * module to use, then hands up to three template lists to AddPrefabs, which instantiates them in
 * the active scene. Inject has to come before Init, because the container it stores is passed to
 * each Instantiate.
 */
#include "game/ui/UiManager.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/UiText.h"
#include "game/core/ConfigManager.h"
#include "game/ui/BaseUiController.h"
#include "game/ui/LocalizationConfig.h"

void UiManager::Init(EventManager* eventManager, ConfigManager* configManager) {
    events = eventManager;
    config = configManager;
    if (!config || !config->m_ui) {
        engine::Log::Error("UiManager: there are no screen settings; no screen is created.");
        return;
    }
    const UiConfig& ui = *config->m_ui;
    CreateInputSystem(ui);
    AddPrefabs(ui.m_uiPrefabs);
    if (config->CanChallenge()) AddPrefabs(ui.m_challengeUiPrefabs);
    if (config->IsSoftCurrencyEnabled()) AddPrefabs(ui.m_coinsUiPrefabs);
}

void UiManager::CreateInputSystem(const UiConfig& ui) {
    auto& scene = engine::Engine::Get().ActiveScene();
    // One module routes the pointer; a second would deliver every click twice.
    if (auto* current = engine::PointerInputModule::Current();
        current && &current->Object().GetScene() == &scene) {
        // A module already in the active scene is reused; one that belongs to another scene does
        // not count, and the template is used instead.
        inputSystem = current;
    } else if (ui.m_inputSystemPrefab) {
        auto* object = ui.m_inputSystemPrefab->Instantiate(scene, nullptr, m_container);
        inputSystem = object->GetComponentInChildren<engine::PointerInputModule>();
    }
    if (inputSystem && inputSystem->ShouldActivateModule()) inputSystem->ActivateModule();
}

void UiManager::AddPrefabs(const UiConfig::TemplateList& prefabs) {
    auto& scene = engine::Engine::Get().ActiveScene();
    engine::Camera* camera = engine::Camera::Main();
    // AddPrefabs is public and may run before Init, while config is still null; labels then keep
    // their template styles.
    LocalizationConfig* localization = config ? config->Localization() : nullptr;
    for (const auto& prefab : prefabs) {
        if (!prefab) continue;
        auto* root = prefab->Instantiate(scene, nullptr, m_container);
        auto* screen = root->GetComponent<UI::BaseUiController>();
        // A root without a controller is reported and left out of Screens(), but it stays in the
        // scene and its canvas and labels are still set up.
        if (!screen) {
            engine::Log::Error("Screen template '" + root->Name() +
                               "' has no screen controller on its root.");
        } else {
            m_screens.push_back(screen);
            screen->Init();
        }
        if (auto* canvas = root->GetComponent<engine::Canvas>()) {
            canvas->SetRenderMode(engine::Canvas::RenderMode::Camera);
            canvas->SetWorldCamera(camera);
        }
        if (localization) {
            // Labels are gathered after the controller's Init, so text objects that Init adds
            // under the root are styled too.
            std::vector<engine::UiText*> labels;
            root->GetComponentsInChildren(labels); // inactive objects included
            localization->ApplyStyle(labels);
        }
    }
}
