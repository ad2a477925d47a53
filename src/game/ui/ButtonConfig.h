#pragma once
// Timing of the button animations.
#include "engine/ConfigStore.h"

class ButtonConfig {
public:
    float TimeButtonShow = 0.2f; // seconds
    float TimeButtonHide = 0.15f;
    void Load(const engine::Json& j, engine::ConfigStore& store);
};
