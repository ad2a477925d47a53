#pragma once
// When the rate prompt may first appear, and how long after a good line.
#include <string>

#include "engine/ConfigStore.h"

class RateUsConfig {
public:
    std::string rateUsImage; // nothing reads it
    int rateUsLevel = 0;
    float m_delayAfterLineGood = 0;
    float Delay() const { return m_delayAfterLineGood; }
    void VisitFields(engine::FieldVisitor& v);
};
