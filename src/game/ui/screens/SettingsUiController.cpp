/*
 * Decides once, in Init, whether this screen is up. The panel's own Hide is subscribed directly to
 * the normal mode's event, so the controller needs no handler for it.
 */
#include "game/ui/screens/SettingsUiController.h"

#include "engine/Template.h"
#include "game/core/ConfigManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameEvents.h"
#include "game/ui/screens/SettingsPanel.h"

namespace UI {

DRAWFIX_REGISTER_COMPONENT(SettingsUiController);

void SettingsUiController::Init() {
    // A missing ConfigManager counts as no challenge mode, so the screen shows.
    bool visible = !(m_configs && m_configs->CanChallenge());
    SetInstantlyVisible(visible);
    SetIsShowed(visible);
    if (m_events && m_settingsPanel)
        m_events->NormalGameEvents->BeforeLevelFinished.Subscribe(m_settingsPanel,
                                                                  &Elements::SettingsPanel::Hide);
}

void SettingsUiController::VisitFields(engine::FieldVisitor& v) {
    BaseUiController::VisitFields(v);
    // May create the panel during field reading, or give null, which Init checks for.
    m_settingsPanel = Elements::SettingsPanel::FromField(v, "m_settingsPanel");
}

} // namespace UI
