/*
 * Holds three page strings, open to a field visitor through VisitFields; the accessors return
 * references into this object, valid while it lives.
 */
#pragma once
// The web pages the social buttons open.
#include <string>

#include "engine/ConfigStore.h"

class SocialConfig {
public:
    std::string m_facebookPage, m_instagramPage, m_marketPage;
    const std::string& FacebookPage() const { return m_facebookPage; }
    const std::string& InstagramPage() const { return m_instagramPage; }
    const std::string& MarketPage() const { return m_marketPage; }
    void VisitFields(engine::FieldVisitor& v);
};
