/*
 * Visits the two debug fields, with the project's store set for the level asset.
 */
#include "game/debug/CustomDebug.h"

#include "engine/Template.h"
#include "game/levels/LevelConfig.h"
#include "game/ui/UiRefs.h"

DRAWFIX_REGISTER_COMPONENT(CustomDebug);

void CustomDebug::VisitFields(engine::FieldVisitor& v) {
    v.SetStore(&ProjectContext::Store());
    std::shared_ptr<Level::LocalLevelConfig> level;
    v("imageIndex", imageIndex)("debugLevel", level);
    // With no level, debugLevel keeps its earlier value.
    if (level) debugLevel = level;
}
