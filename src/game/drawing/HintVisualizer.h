#pragma once
// Marks the object whose children are drawn as hint dots in the level editor; no behaviour.
#include "engine/SceneObject.h"

class HintVisualizer : public engine::Component {};
