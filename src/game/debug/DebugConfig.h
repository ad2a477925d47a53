#pragma once
// Authored looks of the debug panel's two level buttons. Nothing reads them yet;
// they are kept so the panel's buttons can be restyled without a code change.
#include <memory>

#include "engine/ConfigStore.h"

class ButtonConfig;

class DebugConfig {
public:
    std::shared_ptr<ButtonConfig> m_prevButton;
    std::shared_ptr<ButtonConfig> m_nextButton;

    // "m_prevButton", "m_nextButton": ButtonConfig asset paths.
    void VisitFields(engine::FieldVisitor& v);
};
