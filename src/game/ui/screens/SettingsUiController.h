#pragma once
// The screen that carries the settings panel when there is no home screen (the
// challenge mode is off); the group folds shut when a level is won.
//
// Template fields (besides the screen's): "m_settingsPanel" (see SettingsPanel::FromField).
#include "game/ui/BaseUiController.h"

namespace UI {
namespace Elements {
class SettingsPanel;
}

class SettingsUiController : public BaseUiController {
public:
    Elements::SettingsPanel* m_settingsPanel = nullptr;

    void Init() override;
    void VisitFields(engine::FieldVisitor& v) override;
};

} // namespace UI
