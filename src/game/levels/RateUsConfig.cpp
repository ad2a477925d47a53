#include "game/levels/RateUsConfig.h"

using engine::ReadField;

void RateUsConfig::Load(const engine::Json& j, engine::ConfigStore&) {
    ReadField(j, "rateUsImage", rateUsImage);
    ReadField(j, "rateUsLevel", rateUsLevel);
    ReadField(j, "m_delayAfterLineGood", m_delayAfterLineGood);
}
