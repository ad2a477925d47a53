/*
 * Makes HintVisualizer known to the template system under its class name.
 */
#include "game/drawing/HintVisualizer.h"

#include "engine/Template.h"

DRAWFIX_REGISTER_COMPONENT(HintVisualizer);
