#pragma once
// Timing of the button animations.
#include "engine/ConfigStore.h"

class ButtonConfig {
public:
    float TimeButtonShow = 0.2f; // seconds
    float TimeButtonHide = 0.15f;
    void VisitFields(engine::FieldVisitor& v);
};
