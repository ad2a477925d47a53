#include "game/modes/bonus/PackagesConfig.h"

using engine::ReadField;

void PackagesConfig::Load(const engine::Json& j, engine::ConfigStore&) {
    m_skins.clear();
    if (auto it = j.find("m_skins"); it != j.end() && it->is_array()) {
        for (const auto& entry : *it) {
            Skin skin;
            ReadField(entry, "m_leftPart", skin.m_leftPart);
            ReadField(entry, "m_rightPart", skin.m_rightPart);
            ReadField(entry, "m_full", skin.m_full);
            m_skins.push_back(std::move(skin));
        }
    }
}
