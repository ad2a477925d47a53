/*
 * Names the two ad settings under their keys for the visitor.
 */
#include "game/publisher/AdConfigs.h"

void AdConfigs::VisitFields(engine::FieldVisitor& v) {
    v("levelWithAds", levelWithAds)("adsPeriod", adsPeriod);
}
