/*
 * Registers the otherwise empty CoroutineOwner component with the engine.
 */
#include "game/core/CoroutineOwner.h"

#include "engine/Template.h"

DRAWFIX_REGISTER_COMPONENT(CoroutineOwner);
