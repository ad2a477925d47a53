#pragma once
// Which levels show an interstitial, and how often.
#include <vector>

#include "engine/ConfigStore.h"

class AdConfigs {
public:
    std::vector<int> levelWithAds;
    int adsPeriod = 0;
    void VisitFields(engine::FieldVisitor& v);
};
