/*
 * Loads the package screen's settings and draws its skins. PickSkins works on a copy of the
 * colours and removes each one drawn, so no entry is used twice and the settings stay unchanged.
 */
#include "game/modes/bonus/BonusPacksConfig.h"

#include "engine/Log.h"
#include "engine/Random.h"

// The upper bound is exclusive, as the index draw in PickSkins also requires: 0 gives the dots, 1
// the strips.
int BonusPacksConfig::SkinColor::Pick() const { return engine::Random::Range(0, 2) == 1 ? stripSkin : dotsSkin; }

std::vector<int> BonusPacksConfig::PickSkins(int number) const {
    std::vector<SkinColor> colours = m_packSkins;
    if (number > static_cast<int>(colours.size())) {
        engine::Log::Warning("More packages than package colours: " + std::to_string(number) + " asked, " +
                             std::to_string(colours.size()) + " colours.");
        // Capped so that the draws cannot run out of colours: 5 asked of 3 gives 3 skins.
        number = static_cast<int>(colours.size());
    }
    std::vector<int> skins;
    for (int i = 0; i < number; ++i) {
        const int pick = engine::Random::Range(0, static_cast<int>(colours.size()));
        skins.push_back(colours[static_cast<size_t>(pick)].Pick());
        colours.erase(colours.begin() + pick);
    }
    return skins;
}

void BonusPacksConfig::VisitFields(engine::FieldVisitor& v) {
    m_packSkins.clear();
    v("m_packSkins", m_packSkins)("firstPacksAppearance", firstPacksAppearance);
    v("bonusPacksPeriod", bonusPacksPeriod);
    v("m_skipDelay", m_skipDelay)("m_openDelay", m_openDelay);
}
