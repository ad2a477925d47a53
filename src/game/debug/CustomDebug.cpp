#include "game/debug/CustomDebug.h"

#include "engine/Template.h"
#include "game/levels/LevelConfig.h"
#include "game/ui/UiRefs.h"

DRAWFIX_REGISTER_COMPONENT(CustomDebug);

void CustomDebug::Deserialize(const nlohmann::json& j, engine::TemplateContext&) {
    engine::ReadField(j, "imageIndex", imageIndex);
    debugLevel = UI::ConfigRef<Level::LocalLevelConfig>(j, "debugLevel");
}
