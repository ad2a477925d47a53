#pragma once
// An empty component whose object hosts a manager's routines.
#include "engine/SceneObject.h"

class CoroutineOwner : public engine::Component {};
