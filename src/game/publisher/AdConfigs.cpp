#include "game/publisher/AdConfigs.h"

using engine::ReadField;

void AdConfigs::Load(const engine::Json& j, engine::ConfigStore&) {
    ReadField(j, "levelWithAds", levelWithAds);
    ReadField(j, "adsPeriod", adsPeriod);
}
