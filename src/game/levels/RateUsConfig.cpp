/*
 * Reads the rate prompt's settings, each stored under its member's own name.
 */
#include "game/levels/RateUsConfig.h"

void RateUsConfig::VisitFields(engine::FieldVisitor& v) {
    v("rateUsImage", rateUsImage)("rateUsLevel", rateUsLevel)("m_delayAfterLineGood", m_delayAfterLineGood);
}
