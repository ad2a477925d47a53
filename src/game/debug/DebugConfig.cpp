#include "game/debug/DebugConfig.h"

#include "game/ui/ButtonConfig.h"

void DebugConfig::Load(const engine::Json& j, engine::ConfigStore& store) {
    m_prevButton = store.Ref<ButtonConfig>(j, "m_prevButton");
    m_nextButton = store.Ref<ButtonConfig>(j, "m_nextButton");
}
