#include "game/ui/SocialConfig.h"

#include "engine/Log.h"

void SocialConfig::VisitFields(engine::FieldVisitor& v) {
    v("m_facebookPage", m_facebookPage)("m_instagramPage", m_instagramPage)("m_marketPage", m_marketPage);
    // Only web addresses open; anything else is no page at all, and its button stays hidden.
    for (auto* page : {&m_facebookPage, &m_instagramPage, &m_marketPage}) {
        if (page->empty() || page->rfind("https://", 0) == 0 || page->rfind("http://", 0) == 0) continue;
        engine::Log::Warning("Social page address '" + *page + "' is not a web address; it is left out.");
        page->clear();
    }
}
